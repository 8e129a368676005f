#pragma once
// The detail pop-up of a collected flotsam item: its name, its text, the "new" badge when just
// found, the blue or the purple style of normal and special items, and the item's showcase model,
// turned about its vertical axis by dragging across the pop-up. Also the HUD's small notices of
// newly found entries, shown one at a time.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class FlotsamPanel : public PanelBase {
 public:
  static constexpr const char* kName = "FlotsamPanel";

  engine::Handle<engine::Text> flotsamName, des;
  engine::Handle<engine::Button> closeBtn;
  engine::Handle<engine::GameObject> newObj, blueFx, purpleFx;
  engine::Handle<engine::Image> bg;
  std::string blueBg = "flotsam_bg_blue", purpleBg = "flotsam_bg_purple";
  // Where the showcase model stands in the pop-up.
  engine::Handle<engine::Transform> modelStage;

  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  static void RegisterPrefab();

 private:
  // Shows item `id` on the handbook's showcase model, made on first use.
  void ShowModel(int id);
  friend engine::Routine RaiseResPanel(engine::Handle<FlotsamPanel> self);
  bool hooked_ = false;
};

// The drag area of the pop-up: a horizontal drag turns the shown model, half a degree a pixel.
class DragImg_Collection : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  static constexpr float kDegreesPerPixel = 0.5f;

  engine::Vec2 initialPosition{};
  engine::Vec3 initialRotation{};

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override { (void)e; }
};

// Shows a turned flat model as it would look from the front: its width follows the turn.
class ShowcaseTurn : public engine::Component {
 public:
  float yaw = 0;  // degrees about the vertical axis
  void LateUpdate() override;
};

// A notice of a newly found entry on the HUD.
class TipItem : public engine::Component {
 public:
  engine::Handle<engine::Button> Btn;
  engine::Handle<engine::Image> iconImg;
  engine::Handle<engine::Text> NameText;
  float waitTime = 5;
  std::string btnType;
  int ID = 0;

  void OnCloned(const engine::CloneMap& map) override;
  void UpdateView(const std::string& type, int id);
  void Ani();
  void btnClick();

 private:
  friend engine::Routine des(engine::Handle<TipItem> self);
};

}  // namespace driftholm
