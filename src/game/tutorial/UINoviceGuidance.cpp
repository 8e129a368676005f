/*
 * Points the tutorial's hand at registered anchors and catches the player's tap for the running
 * step. Anchors join a class-level registry by tag; ShowFinger names the tag it wants, and
 * ShowFingerStatus raises the hand and a catcher button, either at once or when the anchor
 * registers later. LateUpdate keeps the hand on its anchor, and a tap goes through AllBtnOnClick,
 * which runs the step's callbacks in a fixed order. The masks and the main interface's own finger
 * are handled separately from that flow.
 */
#include "game/tutorial/UINoviceGuidance.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/core/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/core/MonoHelper.h"
#include "game/progression/missions/TaskList.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIWindown.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
// The variable exists only so that the reset is registered while the program's statics are set up.
[[maybe_unused]] const bool kUINoviceGuidanceReset =
    engine::StaticState::Register("UINoviceGuidance", &UINoviceGuidance::ResetStatics);

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kMaskDim = 0.3f;

// Null before the game manager exists, so callers check the result.
MainUI* OverlayHud() {
  if (GameManager::IsNull()) return nullptr;
  return GameManager::Instance()->mainUI;
}

// Adds the CanvasGroup on first use, so callers need not prepare the object; null is ignored.
void SetBlocking(GameObject* o, bool block) {
  if (!o) return;
  auto* group = o->GetComponent<engine::CanvasGroup>();
  if (!group) group = o->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = block;
}

// Switches the game's input and the camera's control together.
void SetWorldInput(bool on) {
  if (!GameManager::IsNull()) GameManager::Instance()->isUserInput = on;
  if (!CameraManager::IsNull()) CameraManager::Instance()->isCanNoviceControl = on;
}
}  // namespace

UINoviceGuidance* UINoviceGuidance::Build(engine::Transform* parent) {
  using namespace uibuild;
  GameObject* root = Stretch(parent, "UINoviceGuidance");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  // Over every panel and popup; the toast stays readable above it.
  canvas->sortingOrder = UIWindown::normalLayaer + 1;
  root->AddComponent<engine::GraphicRaycaster>();

  GameObject* mask = Stretch(root->transform(), "Mask");
  // Starts clear and not blocking; ShowMask turns on both the dimming and the blocking.
  AddImage(mask, "", Color(0, 0, 0, 0), true);
  SetBlocking(mask, false);
  GameObject* mask2 = Stretch(root->transform(), "Mask2");
  SetBlocking(mask2, false);
  GameObject* top = Rect(mask2->transform(), "Mask2Top", {0, 1}, {1, 1}, {0, 0}, {0, 0});
  // The bars are pinned to the top and bottom edges by their pivots, so ShowMask2 only has to set
  // a height for each to grow inwards.
  top->rectTransform()->SetPivot({0.5f, 1});
  AddImage(top, "", Color(0, 0, 0, 0.55f), true);
  GameObject* bottom = Rect(mask2->transform(), "Mask2Bottom", {0, 0}, {1, 0}, {0, 0}, {0, 0});
  bottom->rectTransform()->SetPivot({0.5f, 0});
  AddImage(bottom, "", Color(0, 0, 0, 0.55f), true);
  // Has no picture: it marks the gap between the bars, and ShowMask2 uses it to turn a position
  // into canvas units.
  GameObject* strip = At(mask2->transform(), "Mask2Size", {0.5f, 0.5f}, {0, 0}, {100, 100});
  mask2->SetActive(false);

  GameObject* click = Stretch(root->transform(), "BtnClick");
  auto* btnClick = AddButton(click, "", Color(0, 0, 0, 0));
  click->SetActive(false);
  GameObject* area = At(root->transform(), "BtnArea", {0, 0}, {0, 0}, {100, 100});
  auto* btnArea = AddButton(area, "", Color(0, 0, 0, 0));
  area->SetActive(false);

  PlayerTallGuide* tall = PlayerTallGuide::Build(root->transform());

  // The hand is placed by its fingertip, so a player tapping where it points taps the anchor.
  constexpr engine::Vec2 kFingertip{0.48f, 0.95f};
  GameObject* hand = At(root->transform(), "HandGuide", {0, 0}, {0, 0}, {120, 140});
  hand->rectTransform()->SetPivot(kFingertip);
  AddImage(hand, "finger", Color::white(), false);
  GameObject* handMove = At(root->transform(), "HandMoveRect", {0.5f, 0.5f}, {0, 0}, {120, 140});
  handMove->rectTransform()->SetPivot(kFingertip);
  AddImage(handMove, "finger", Color::white(), false);
  handMove->SetActive(false);

  GameObject* skip = At(root->transform(), "SkipBtn", {1, 1}, {-90, -150}, {150, 64});
  auto* skipBtn = AddButton(skip, "btn_grey", Color::white());
  KeyLabel(skip, "Text", "Guide_Skip", 28);
  skip->SetActive(false);

  auto* ov = root->AddComponent<UINoviceGuidance>();
  ov->btnClick = btnClick;
  ov->btnArea = btnArea;
  ov->SkipBtn = skipBtn;
  ov->handGuide = hand;
  ov->HandMoveRect = handMove;
  ov->mask = mask;
  ov->mask2 = mask2;
  ov->Mask2Top = top->rectTransform();
  ov->Mask2Bottom = bottom->rectTransform();
  ov->Mask2Size = strip->rectTransform();
  ov->canvas = root->rectTransform();
  ov->TallGuide = tall;
  ov->Awake();
  return ov;
}

void UINoviceGuidance::Awake() {
  if (!btnClick) return;  // made by Build, which wires the parts first
  if (bound_) return;
  bound_ = true;
  uINovice = this;
  if (GameObject* hand = handGuide.get()) {
    hand->SetActive(false);
    // Parked far away, so that the hand cannot flash at an old place before its first
    // SetFingerPos.
    hand->transform()->SetPosition({0, 10000, 0});
  }
  btnClick->onClick.Add([this] { AllBtnOnClick(); }, this);
  btnArea->onClick.Add([this] { AllBtnOnClick(); }, this);
  SkipBtn->onClick.Add([this] {
    if (onSkip) onSkip();
  }, this);
}

void UINoviceGuidance::OnDestroy() {
  // A world reloaded leaves nothing of this overlay behind in the class-level state.
  if (uINovice.get() == this || !uINovice) {
    uINovice = nullptr;
    tempTag = UINoviceFingerTag::None;
    curDelay = 0;
    showFinger = nullptr;
    hideFinger = nullptr;
  }
  dicUIFingerAction.clear();
  clickAction = nullptr;
  onSkip = nullptr;
}

// Unlike OnDestroy this also empties the anchor registry; there the anchors take themselves out as
// they are destroyed.
void UINoviceGuidance::ResetStatics() {
  uINovice = nullptr;
  dicUINoviceFinger.clear();
  tempTag = UINoviceFingerTag::None;
  curDelay = 0;
  showFinger = nullptr;
  hideFinger = nullptr;
}

// Looks up a tag and erases an entry whose anchor has been destroyed, so a stale one counts as not
// registered.
UINoviceFinger* UINoviceGuidance::Anchor(UINoviceFingerTag tag) {
  auto it = dicUINoviceFinger.find(tag);
  if (it == dicUINoviceFinger.end()) return nullptr;
  UINoviceFinger* a = it->second.get();
  if (!a) dicUINoviceFinger.erase(it);
  return a;
}

void UINoviceGuidance::AddUIFinger(UINoviceFinger* anchor) {
  if (!anchor) return;
  const UINoviceFingerTag tag = anchor->fingerTag;
  // The latest anchor with a tag replaces the earlier one.
  dicUINoviceFinger[tag] = anchor;
  // ShowFinger may have asked for this tag before its anchor existed, and the finger appears now.
  // TaskFinish is left out because FindTaskFinishAnchor registers the chosen row and then shows it
  // itself; otherwise it would be shown twice.
  if (tempTag == tag && tag != UINoviceFingerTag::None && tag != UINoviceFingerTag::TaskFinish) {
    if (UINoviceGuidance* ov = uINovice.get()) ov->ShowFingerStatus(anchor, curDelay);
  }
}

void UINoviceGuidance::RemoveFinger(UINoviceFinger* anchor) {
  if (!anchor) return;
  auto it = dicUINoviceFinger.find(anchor->fingerTag);
  // Erases the entry only if it is this anchor's own or dead, so an old panel's late removal does
  // not take out a newer anchor with the same tag.
  if (it != dicUINoviceFinger.end() && (it->second.get() == anchor || !it->second)) dicUINoviceFinger.erase(it);
}

void UINoviceGuidance::ShowFinger(UINoviceFingerTag fingerTag, Action showCallback, Action hideCallback, float delayClick,
                                  bool NeedHandMove) {
  showFinger = std::move(showCallback);
  hideFinger = std::move(hideCallback);
  curDelay = delayClick;
  SetBlocking(gameObject(), true);
  curShowFingerTag = fingerTag;
  tempTag = fingerTag;
  // The real hand is placed first because the moving one copies its rotation and scale and flies
  // to its position.
  SetFingerPos();
  if (!NeedHandMove || !HandMoveRect || !handGuide) {
    RunShowStep();
    return;
  }
  engine::Transform* move = HandMoveRect->transform();
  engine::Transform* hand = handGuide->transform();
  HandMoveRect->rectTransform()->SetAnchoredPosition({0, 0});
  move->SetLocalScale({0, 0, 0});
  move->SetLocalRotation(hand->localRotation());
  HandMoveRect->SetActive(true);
  engine::Tween::Kill(move);
  const Vec3 scale = hand->localScale();
  engine::Handle<UINoviceGuidance> self(this);
  engine::Tween::DOScale(move, scale, 0.5f).SetEase(engine::Ease::InOutExpo).OnComplete([self, move, hand] {
    // `move` and `hand` belong to the overlay's own children, so this check covers the raw
    // pointers too.
    if (!self) return;
    engine::Tween::DOMove(move, hand->position(), 0.2f).SetEase(engine::Ease::Linear).OnComplete([self] {
      if (UINoviceGuidance* ov = self.get()) {
        ov->HandMoveRect->SetActive(false);
        ov->RunShowStep();
      }
    });
  });
}

// When no anchor is found, nothing happens yet; tempTag stays set and AddUIFinger shows the finger
// once the anchor registers.
void UINoviceGuidance::RunShowStep() {
  if (UINoviceFinger* anchor = Anchor(curShowFingerTag)) {
    ShowFingerStatus(anchor, curDelay);
    return;
  }
  if (curShowFingerTag == UINoviceFingerTag::TaskFinish) FindTaskFinishAnchor();
}

// Picks the first task row whose reward can be claimed and that carries a TaskFinish mark,
// searching inactive children too. Returns false when the panel or such a row is missing.
bool UINoviceGuidance::FindTaskFinishAnchor() {
  MainUI* hud = OverlayHud();
  MainUITag* tag = hud ? hud->GetTag("TaskPanel") : nullptr;
  TaskListPanel* list = tag ? tag->gameObject()->GetComponentInChildren<TaskListPanel>(true) : nullptr;
  if (!list) return false;
  for (const auto& row : list->normalTaskList) {
    TaskItem* item = row.get();
    if (!item || !item->CanGetReward) continue;
    // The row's own claim mark; a row may carry other marks too (the first task's).
    UINoviceFinger* anchor = nullptr;
    for (UINoviceFinger* a : item->gameObject()->GetComponentsInChildren<UINoviceFinger>(true)) {
      if (a->fingerTag == UINoviceFingerTag::TaskFinish) {
        anchor = a;
        break;
      }
    }
    if (!anchor) continue;
    // Registered before it is shown, since SetFingerPos finds its anchor through the registry.
    AddUIFinger(anchor);
    ShowFingerStatus(anchor, curDelay);
    return true;
  }
  return false;
}

void UINoviceGuidance::ShowFingerStatus(UINoviceFinger* anchor, float delay) {
  if (!anchor) return;
  // While the two bars are up no catcher is raised, so the gap between them stays uncovered.
  if (!mask2 || !mask2->activeSelf()) {
    if (anchor->isUseAreaClick) {
      curUseBtn = btnArea;
      btnArea->transform()->SetPosition(anchor->transform()->position());
      btnArea->gameObject()->SetActive(true);
    } else {
      curUseBtn = btnClick;
      btnClick->gameObject()->SetActive(true);
    }
  }
  if (handGuide) handGuide->SetActive(true);
  // Placed again now that curUseBtn is chosen, because the area button takes its size and offset
  // from the anchor there.
  SetFingerPos();
  if (showFinger) {
    // Moved out and cleared before it runs, so it runs once and may itself call ShowFinger with a
    // new callback.
    Action run = std::move(showFinger);
    showFinger = nullptr;
    run();
  }
  if (engine::Button* btn = curUseBtn.get()) {
    // With a delay of 1.5 the catcher is already up but ignores taps for 1.5 s; with 0 it works at
    // once.
    btn->SetEnabled(delay == 0);
    if (delay > 0) {
      // The button may be destroyed during the delay, hence a handle and not the pointer.
      engine::Handle<engine::Button> handle(btn);
      MonoHelper::DelayAction(delay, [handle] {
        if (engine::Button* b = handle.get()) b->SetEnabled(true);
      });
    }
  }
}

// Gives the screen point and turn for the hand. An interface element's position is used as it is;
// a world object is projected through the main camera, its depth dropped and its turn ignored.
// Returns false without an anchor or, for a world object, without a camera.
bool UINoviceGuidance::AnchorTarget(UINoviceFinger* anchor, Vec3& pos, engine::Quat& rot) const {
  if (!anchor) return false;
  if (anchor->isUseWorldPosition) {
    pos = anchor->transform()->position();
    rot = anchor->transform()->rotation();
    return true;
  }
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  Vec3 screen = cam->WorldToScreenPoint(anchor->transform()->position());
  pos = {screen.x, screen.y, 0};
  rot = engine::Quat::identity();
  return true;
}

void UINoviceGuidance::SetFingerPos() {
  UINoviceFinger* anchor = Anchor(curShowFingerTag);
  Vec3 pos;
  engine::Quat rot;
  if (!anchor || !handGuide || !AnchorTarget(anchor, pos, rot)) return;
  engine::Transform* hand = handGuide->transform();
  // The anchor stays put most frames: with the parent's placement up to date the hand keeps the
  // answer it had for the same point instead of working it out through every parent again.
  if (engine::Transform* up = hand->parent()) up->position();
  hand->SetPosition(pos);
  TurnHand(hand, rot);
  // The anchor's own local scale sets the size of the hand.
  hand->SetLocalScale(anchor->transform()->localScale());
  engine::Button* btn = curUseBtn.get();
  if (btn && anchor->isSetArea && anchor->isUseAreaClick) {
    btn->gameObject()->rectTransform()->SetSizeDelta({anchor->width, anchor->heith});
    btn->transform()->SetPosition(pos + anchor->offset);
  }
}

// Skips the work when nothing has changed. Comparing the hand's current local rotation as well
// notices a turn made elsewhere since the last call.
void UINoviceGuidance::TurnHand(engine::Transform* hand, engine::Quat rot) {
  const engine::Transform* up = hand->parent();
  const engine::Quat parentTurn = up ? up->rotation() : engine::Quat::identity();
  // The same turn under the same parent turn stores what it stored before.
  if (handTurn_ && handTurn_->parent == up && engine::SameBits(handTurn_->asked, rot) && engine::SameBits(handTurn_->parentTurn, parentTurn) &&
      engine::SameBits(handTurn_->local, hand->localRotation())) {
    return;
  }
  hand->SetRotation(rot);
  handTurn_ = HandTurn{up, rot, parentTurn, hand->localRotation()};
}

// Runs after the frame's updates, so the hand follows an anchor that moved in the same frame.
// Before a first catcher has been chosen there is nothing to follow.
void UINoviceGuidance::LateUpdate() {
  if (curShowFingerTag != UINoviceFingerTag::None && curUseBtn && Anchor(curShowFingerTag)) SetFingerPos();
  if (IsShowMainUIFinger) ShowMainUIFinger(curMainShowFingerTag);
}

bool UINoviceGuidance::IsFingerShown() const {
  return curShowFingerTag != UINoviceFingerTag::None && handGuide && handGuide->activeInHierarchy() &&
         Anchor(curShowFingerTag) != nullptr;
}

// The hand's pivot is its fingertip, so its position is the very point to tap.
Vec2 UINoviceGuidance::HandScreenPoint() const {
  if (!handGuide) return {0, 0};
  const Vec3 p = handGuide->transform()->position();
  return {p.x, p.y};
}

// Shows the finger that belongs to the main interface. LateUpdate repeats the call until
// HideMainUIFinger, so an anchor that registers later is picked up too.
void UINoviceGuidance::ShowMainUIFinger(UINoviceFingerTag fingerTag) {
  curMainShowFingerTag = fingerTag;
  IsShowMainUIFinger = true;
  MainUI* hud = OverlayHud();
  GameObject* finger = hud ? hud->finger.get() : nullptr;
  if (!finger) return;
  finger->SetActive(true);
  UINoviceFinger* anchor = Anchor(fingerTag);
  Vec3 pos;
  engine::Quat rot;
  if (!anchor || !AnchorTarget(anchor, pos, rot)) return;
  const Vec3 d = pos - lastpos;
  // Squared distance: a move of less than 0.00001 counts as standing still, and then scale and
  // turn are left alone too.
  if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) return;
  lastpos = pos;
  finger->transform()->SetPosition(pos);
  finger->transform()->SetLocalScale(anchor->transform()->localScale());
  finger->transform()->SetRotation(rot);
}

void UINoviceGuidance::HideMainUIFinger(UINoviceFingerTag) {
  IsShowMainUIFinger = false;
  MainUI* hud = OverlayHud();
  if (GameObject* finger = hud ? hud->finger.get() : nullptr) finger->SetActive(false);
}

// Handles a tap on either catcher. With an anchor the order is the parent's button, the tag's
// action, then the hide callback. Without a tag only a waiting clickAction runs, and a tag whose
// anchor is gone swallows the tap.
void UINoviceGuidance::AllBtnOnClick() {
  if (UINoviceFinger* anchor = Anchor(curShowFingerTag)) {
    anchor->ExecuteEvent();
    // The overlay's own step: the tag's action, then the tag is done.
    auto it = dicUIFingerAction.find(curShowFingerTag);
    if (it != dicUIFingerAction.end() && it->second) {
      // Copied, not moved, so the action stays registered for the next time this tag is shown.
      clickAction = it->second;
      HideFinger(curShowFingerTag);
    }
    // Cleared before the action runs, because the action may call ShowFinger for the next step,
    // and clearing afterwards would wipe the new tag.
    curShowFingerTag = UINoviceFingerTag::None;
    tempTag = UINoviceFingerTag::None;
    if (clickAction) {
      Action run = std::move(clickAction);
      clickAction = nullptr;
      run();
    }
    // Read after the action: a hide callback that the action stored with a new finger runs now,
    // within this tap. The scripted steps rely on that order.
    if (hideFinger) {
      Action run = std::move(hideFinger);
      hideFinger = nullptr;
      run();
    }
    return;
  }
  if (curShowFingerTag == UINoviceFingerTag::None && clickAction) {
    Action run = std::move(clickAction);
    clickAction = nullptr;
    run();
  }
}

// Clears tempTag so that an anchor registering later does not bring the hand back.
// curShowFingerTag is left as it is; AllBtnOnClick clears that itself.
void UINoviceGuidance::HideFinger(UINoviceFingerTag fingerTag) {
  if (UINoviceFinger* anchor = Anchor(fingerTag)) anchor->HideFinger();
  tempTag = UINoviceFingerTag::None;
  if (handGuide) handGuide->SetActive(false);
  if (engine::Button* btn = curUseBtn.get()) btn->gameObject()->SetActive(false);
}

// A second action for the same tag replaces the first.
void UINoviceGuidance::AddFingerAction(UINoviceFingerTag fingerTag, Action action) {
  dicUIFingerAction[fingerTag] = std::move(action);
}

// Takes away only the catcher; the hand stays up as a mere pointer.
void UINoviceGuidance::IgnoreClick() {
  if (engine::Button* btn = curUseBtn.get()) btn->gameObject()->SetActive(false);
}

// Dims the screen and blocks both the interface below and the world's input until HideMask.
void UINoviceGuidance::ShowMask() {
  engine::Log::Info("Show");
  SetBlocking(mask.get(), true);
  SetBlocking(mask2.get(), true);
  if (auto* img = mask ? mask->GetComponent<engine::Image>() : nullptr) img->color = Color(0, 0, 0, kMaskDim);
  SetWorldInput(false);
}

void UINoviceGuidance::HideMask() {
  engine::Log::Info("Hide");
  SetBlocking(mask.get(), false);
  SetBlocking(mask2.get(), false);
  if (auto* img = mask ? mask->GetComponent<engine::Image>() : nullptr) img->color = Color(0, 0, 0, 0);
  SetWorldInput(true);
}

// Darkens everything above and below a strip. Only its height and vertical place shape the bars.
// On a canvas 1920 tall, a strip 300 high at anchored y = 200 gives 960 + 200 - 150 = 1010 below
// and 960 - 200 - 150 = 610 above, which with the 300 make 1920.
void UINoviceGuidance::ShowMask2(float x, float y, float width, float height) {
  if (!mask2 || !Mask2Size || !canvas) return;
  const engine::Rect r = canvas->rect();
  const Vec2 size{r.width, r.height};
  mask->SetActive(false);
  mask2->SetActive(true);
  Mask2Size->SetPosition({x, y, 0});
  Mask2Size->SetSizeDelta({width, height});
  const float h = height / 2;
  // Read after SetPosition, which puts the strip at the given point; this is its offset from the
  // canvas centre.
  const float a = Mask2Size->anchoredPosition().y;
  // A strip near an edge leaves no bar on that side rather than a negative one.
  Mask2Bottom->SetSizeDelta({0, std::max(0.0f, size.y / 2 + a - h)});
  Mask2Top->SetSizeDelta({0, std::max(0.0f, size.y / 2 - a - h)});
  // The catcher would otherwise lie over the gap.
  if (engine::Button* btn = curUseBtn.get()) btn->gameObject()->SetActive(false);
}

// Swaps the plain mask back in; a catcher that ShowMask2 put away is not raised again here.
void UINoviceGuidance::HideMask2() {
  if (mask) mask->SetActive(true);
  if (mask2) mask2->SetActive(false);
}

}  // namespace driftholm
