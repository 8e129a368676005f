#pragma once
// The quit panel "QuitPanel" that the back key opens when nothing else is open: yes quits the
// game (as closing the window does), no or the close button closes the dialog. The input mask
// beside it blocks taps for a while.
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class QuitPanel : public PanelBase {
 public:
  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::Button> noButton, yesbutton, closeBtn;
  engine::Handle<engine::TextGraphic> topText, briefText;

  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return "QuitPanel"; }

  void NoButtClick();
  void YesButtonClick();
  void ReloadLanguage();

 private:
  engine::GameObject* MaskBg() const;
  bool wired_ = false;
};

// Blocks taps while its image is enabled, for at most `maxHoldTime` seconds of physics steps.
class MouseMask : public engine::Component {
 public:
  engine::Handle<engine::Image> maskImage;
  float maxHoldTime = 1;
  float time = 0;

  void Start() override;
  void FixedUpdate() override;
  void ShowMouseMask(float holdTime);
};

engine::GameObject* BuildQuitPanel(engine::Transform* parent);

}  // namespace driftholm
