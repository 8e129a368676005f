#pragma once
// A playing ad on the screen: it covers everything with the seconds left and a close button.
// Closing before the end is closing early, and the ad pays nothing.
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm {

namespace platform {
class AdNetwork;
}

class AdOverlay : public engine::Component {
 public:
  // Builds the overlay, hidden, under `parent`.
  static AdOverlay* Build(engine::Transform* parent);

  engine::Handle<engine::Text> txtTitle;
  engine::Handle<engine::Text> txtCountdown;
  engine::Handle<engine::Button> btnClose;
  platform::AdNetwork* network = nullptr;

  void Show(platform::AdNetwork* showing);
  void Hide();
  void Update() override;
  // The countdown as shown: whole seconds left, rounded up.
  static int SecondsShown(float secondsLeft);
};

}  // namespace driftholm
