#pragma once
// The frame rate in a corner of the screen, counted over half a second of real time, so a
// changed game speed does not change it. It is made only when the developer settings ask.
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace driftholm {

class FPSCounter : public engine::Component {
 public:
  static constexpr double kPeriod = 0.5;

  // Makes the counter under the interface's root canvas; null unless developer.showFps.
  static FPSCounter* Create();

  void Start() override;
  void Update() override;
  void Show();
  void Hide();
  int frameRate() const { return frameRate_; }

 private:
  void StartPeriod();

  int frames_ = 0;
  double periodEnd_ = 0;
  int frameRate_ = 0;
  engine::Handle<engine::Text> text_;
};

}  // namespace driftholm
