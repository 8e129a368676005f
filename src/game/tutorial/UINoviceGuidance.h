#pragma once
// The tutorial's layer over the game: the pointing hand on one anchor, the click button that
// catches the player's tap and passes it on, the masks that block every other touch, the strip
// mask that leaves one band clickable, the skip button and the dialogue player.
//
// The registry of anchors, the tag waiting for its anchor and the current finger's callbacks are
// class-level, as anchors of the HUD and of panels come and go apart from the overlay; what the
// overlay stored there is put back when it is destroyed, so no callback outlives its world.
#include <functional>
#include <map>
#include <optional>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/tutorial/UINoviceFingerTag.h"

namespace driftholm {

class UINoviceFinger;
class PlayerTallGuide;
class MainUI;

class UINoviceGuidance : public engine::Component {
 public:
  using Action = std::function<void()>;

  // ---- shared by every overlay
  inline static engine::Handle<UINoviceGuidance> uINovice;
  inline static std::map<UINoviceFingerTag, engine::Handle<UINoviceFinger>> dicUINoviceFinger;
  inline static UINoviceFingerTag tempTag = UINoviceFingerTag::None;
  inline static float curDelay = 0;
  inline static Action showFinger;
  inline static Action hideFinger;

  // ---- the overlay's parts (made by Build)
  engine::Handle<engine::Button> btnClick, btnArea, SkipBtn;
  engine::Handle<engine::GameObject> handGuide, HandMoveRect, mask, mask2;
  engine::Handle<engine::RectTransform> Mask2Top, Mask2Bottom, Mask2Size, canvas;
  engine::Handle<PlayerTallGuide> TallGuide;

  std::map<UINoviceFingerTag, Action> dicUIFingerAction;
  Action clickAction;
  UINoviceFingerTag curShowFingerTag = UINoviceFingerTag::None;
  UINoviceFingerTag curMainShowFingerTag = UINoviceFingerTag::None;
  bool IsShowMainUIFinger = false;
  engine::Handle<engine::Button> curUseBtn;
  engine::Vec3 lastpos{0, 0, 0};
  // What the skip button runs (the controller binds its skip).
  Action onSkip;

  // Makes the overlay's object tree under `parent` (inactive parts, the dialogue player built in).
  static UINoviceGuidance* Build(engine::Transform* parent);

  static void AddUIFinger(UINoviceFinger* anchor);
  static void RemoveFinger(UINoviceFinger* anchor);
  // The anchor registered for the tag, or null.
  static UINoviceFinger* Anchor(UINoviceFingerTag tag);
  // Puts the class-level state back (tests; the overlay's own destruction).
  static void ResetStatics();

  void ShowFinger(UINoviceFingerTag fingerTag, Action showCallback = {}, Action hideCallback = {}, float delayClick = 0,
                  bool NeedHandMove = false);
  void HideFinger(UINoviceFingerTag fingerTag);
  void HideCurFinger() { HideFinger(curShowFingerTag); }
  void AddFingerAction(UINoviceFingerTag fingerTag, Action action);
  void IgnoreClick();
  void ShowMask();
  void HideMask();
  void ShowMask2(float x, float y, float width, float height);
  void HideMask2();
  void ShowMainUIFinger(UINoviceFingerTag fingerTag);
  void HideMainUIFinger(UINoviceFingerTag fingerTag);
  // Shows the finger on an anchor that is registered now.
  void ShowFingerStatus(UINoviceFinger* anchor, float delay);
  // The click handler of both click buttons.
  void AllBtnOnClick();

  // The finger is on show on its anchor (the hand is up).
  bool IsFingerShown() const;
  // Where the hand points, in screen pixels.
  engine::Vec2 HandScreenPoint() const;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void SetFingerPos();
  void RunShowStep();
  bool AnchorTarget(UINoviceFinger* anchor, engine::Vec3& pos, engine::Quat& rot) const;
  bool FindTaskFinishAnchor();
  void TurnHand(engine::Transform* hand, engine::Quat rot);
  bool bound_ = false;
  // The hand's last turn: the world turn asked for, the parent's turn and what that stored.
  struct HandTurn {
    const engine::Transform* parent = nullptr;
    engine::Quat asked, parentTurn, local;
  };
  std::optional<HandTurn> handTurn_;
};

}  // namespace driftholm
