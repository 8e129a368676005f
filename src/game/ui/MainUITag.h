#pragma once
// A named piece of the HUD: the element's name is its object's name. Elements start locked or
// unlocked as the HUD asset says and are unlocked by name during play (never locked again); a
// locked element is hidden. Slide groups (IsPanel) are never hidden by the lock rule: they slide
// off their edge of the screen while panels are open.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm {

namespace ExtendUI {
class ExtendImage;
}
class MainUI;

enum class MainUIAnimationType : int { Top = 0, Right = 1, Left = 2, Bottom = 3 };

// The ad item an ad element of the HUD stands for; its visibility belongs to the ad controller.
class AdsTagbutton : public engine::Component {
 public:
  int dataId = 0;
  std::string aDSTag;  // an ADSTag name
  engine::Handle<engine::Image> Progress;     // the ring, drawn by its fill (its parent shows with it)
  engine::Handle<engine::Button> buttonShow;  // the part that is shown and hidden
  void OnCloned(const engine::CloneMap& map) override {
    Progress = map.Remap(Progress);
    buttonShow = map.Remap(buttonShow);
  }
};

// The effect time of a boost beside its HUD button.
class AdsEffectTime : public engine::Component {
 public:
  int dataId = 0;
  std::string aDSTag;  // an ADSTag name
  engine::Handle<engine::GameObject> UI_EffectTimerObj;
  engine::Handle<engine::Text> UI_EffectTimer;
  void OnCloned(const engine::CloneMap& map) override {
    UI_EffectTimerObj = map.Remap(UI_EffectTimerObj);
    UI_EffectTimer = map.Remap(UI_EffectTimer);
  }
};

class MainUITag : public engine::Component {
 public:
  // Where no slide runs.
  static constexpr engine::Vec2 kIdlePos{1000, -1000};

  bool IsPanel = false;
  bool IsShowChildren = false;
  engine::Handle<engine::GameObject> MainUITagObj;  // empty: the element's own object
  engine::Handle<engine::GameObject> PanelShowObj;
  engine::Handle<engine::TextGraphic> UIText;
  engine::Handle<engine::Button> UIButton;
  engine::Handle<engine::Image> UIImage;
  engine::Handle<ExtendUI::ExtendImage> ExUIImage;
  engine::Handle<engine::GameObject> PanelObj;
  bool IsUnlock = false;
  MainUIAnimationType animationType = MainUIAnimationType::Top;
  engine::RectTransform* SelfRectTransform = nullptr;
  engine::Vec2 StartPos{};
  engine::Tween MoveTween;
  engine::Vec2 NowTpos = kIdlePos;
  bool IsAds = false;

  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;

  engine::GameObject* MainObj() const;
  // Shows or hides the main object; a locked element that is not a group stays hidden.
  void SetMainObjActive(bool IsActive);
  void Unlock();
  void ChangeText(const std::string& text);
  void ChangeImage(const std::string& sprite);
  void AddButtonClickAction(std::function<void()> action);
  // Slides the group to its start position (true) or off its edge (false).
  void SetMainObjActiveAnim_Panel(bool IsActive);
  void MoveToStarPosImmediately();
  void SetStarPos(float x, float y) { StartPos = {x, y}; }
  bool IsSliding() const { return MoveTween.IsActive(); }

  // Authoring aids.
  void FindPanelObj();
  void ActiveAll();

 private:
  MainUI* Hud() const;
  void LookUp();
};

}  // namespace driftholm
