#pragma once
// A mark on an interface element or a world object that the tutorial's hand can point at. It
// joins the overlay's registry when it starts and leaves it when destroyed.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/tutorial/UINoviceFingerTag.h"

namespace driftholm {

class UINoviceFinger : public engine::Component {
 public:
  UINoviceFingerTag fingerTag = UINoviceFingerTag::None;
  // The tap is caught by the area button over the anchor instead of the full-screen one.
  bool isUseAreaClick = false;
  // The area button takes this anchor's size and offset every frame.
  bool isSetArea = false;
  float width = 100;
  float heith = 100;
  engine::Vec3 offset{0, 0, 0};
  // A caught tap presses the button on the anchor's parent.
  bool isUseParentBtn = false;
  // True: an interface element (its position is a screen point already); false: a world object
  // seen through the main camera.
  bool isUseWorldPosition = true;

  void Start() override;
  void OnDestroy() override;

  // Leaves the registry only for the task row and the map panel, which are searched again.
  void HideFinger();
  // Forwards a caught tap to the parent's button.
  void ExecuteEvent();
};

}  // namespace driftholm
