/*
 * Gives one HUD element its show, hide, unlock and slide behaviour. The tag caches the element's
 * graphic components, and its resting position is taken on waking; later slides return to that
 * position. Plain showing and hiding goes through the unlock flag, whereas the slide and the bulk
 * activation set objects active without consulting it. Unlocking can spread: the tag calls back
 * into the HUD for further elements, or out through optional hooks that are tested before use.
 */
#include "game/ui/MainUITag.h"

#include "engine/Log.h"
#include "game/core/CoreLinks.h"
#include "game/ui/ExtendImage.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/MainUI.h"

namespace driftholm {

void MainUITag::Awake() {
  LookUp();
  SelfRectTransform = gameObject()->rectTransform();
  if (SelfRectTransform) StartPos = SelfRectTransform->anchoredPosition();
}

// References are remapped so the copy drives its own objects. The rect and the tween are dropped
// instead, since they belong to the source; code needing the rect falls back to the game object's
// own.
void MainUITag::OnCloned(const engine::CloneMap& map) {
  MainUITagObj = map.Remap(MainUITagObj);
  PanelShowObj = map.Remap(PanelShowObj);
  PanelObj = map.Remap(PanelObj);
  UIText = map.Remap(UIText);
  UIButton = map.Remap(UIButton);
  UIImage = map.Remap(UIImage);
  ExUIImage = map.Remap(ExUIImage);
  SelfRectTransform = nullptr;
  MoveTween = {};
  NowTpos = kIdlePos;
}

// Fills only empty handles, so references already assigned are kept and repeated calls do no harm.
void MainUITag::LookUp() {
  if (!UIText) UIText = engine::Handle<engine::TextGraphic>(gameObject()->GetComponent<engine::TextGraphic>());
  if (!UIButton) UIButton = engine::Handle<engine::Button>(gameObject()->GetComponent<engine::Button>());
  if (!ExUIImage) ExUIImage = engine::Handle<ExtendUI::ExtendImage>(gameObject()->GetComponent<ExtendUI::ExtendImage>());
  if (!UIImage) UIImage = engine::Handle<engine::Image>(gameObject()->GetComponent<engine::Image>());
}

engine::GameObject* MainUITag::MainObj() const {
  engine::GameObject* o = MainUITagObj.get();
  return o ? o : gameObject();
}

MainUI* MainUITag::Hud() const { return gameObject()->GetComponentInParent<MainUI>(); }

void MainUITag::SetMainObjActive(bool IsActive) {
  // A locked element that is not a panel stays hidden even when asked to show; panels ignore the
  // lock.
  if (!IsUnlock && !IsPanel) IsActive = false;
  MainObj()->SetActive(IsActive);
}

void MainUITag::Unlock() {
  // Must be set before SetMainObjActive below, which would otherwise turn the request to show into
  // a hide.
  IsUnlock = true;
  auto& out = HudOutlets::Get();
  if (IsAds) {
    // The ad controller decides when an ad button shows.
    if (auto* ads = gameObject()->GetComponent<AdsTagbutton>()) {
      if (out.unlockAdsItem) out.unlockAdsItem(ads->dataId, ads->aDSTag);
    }
    return;
  }
  SetMainObjActive(true);
  const std::string& name = gameObject()->name();
  MainUI* hud = Hud();
  if (name == "collectionBtn") {
    if (out.unlockDrops) out.unlockDrops();
  } else if (name == "SurvivorButton") {
    if (out.unlockSurvivors) out.unlockSurvivors();
  } else if (name == "ShopBtn") {
    if (hud) {
      for (const char* add : {"CoinAddButton", "FoodAddButton", "DiamondAddButton", "WoodAddButton"}) hud->UnlockMainUI(add);
    }
  } else if (name == "FishingBtn") {
    if (hud) hud->UnlockMainUI("GearAddButton");
  } else if (name == "NoviceGiftButton") {
    // The offer is refreshed before it is queried. The button, already shown above, is hidden
    // again if a hook is absent or either answer is false.
    if (out.runOfferUpdate) out.runOfferUpdate(HudOffer::NoviceGift);
    const bool show = out.offerShowUI && out.hasOffer && out.hasOffer(HudOffer::NoviceGift) &&
                      out.offerShowUI(HudOffer::NoviceGift);
    SetMainObjActive(show);
  }
}

void MainUITag::ChangeText(const std::string& text) {
  if (engine::TextGraphic* t = UIText.get()) t->text = text;
}

void MainUITag::ChangeImage(const std::string& sprite) {
  if (engine::Image* image = UIImage.get()) image->sprite = sprite;
}

void MainUITag::AddButtonClickAction(std::function<void()> action) {
  // Covers wiring done before Awake has filled the handle; with no button on the object the action
  // is dropped.
  if (!UIButton) LookUp();
  if (engine::Button* b = UIButton.get()) b->onClick.Add(std::move(action), this);
}

// Slides the element to its resting place or off it. Hiding never deactivates the object, and a
// missing guide hook counts as a finished guide.
void MainUITag::SetMainObjActiveAnim_Panel(bool IsActive) {
  const bool guideFinished = !Links().isGuideFinished || Links().isGuideFinished();
  if (guideFinished) MainObj()->SetActive(true);
  MoveTween.Kill();
  engine::RectTransform* rect = SelfRectTransform ? SelfRectTransform : gameObject()->rectTransform();
  if (!rect) return;
  engine::Vec2 target = StartPos;
  if (!IsActive) {
    const engine::Vec2 size = rect->size();
    // Targets are absolute, not offsets from StartPos: a Right element 100 wide goes to x = 200, a
    // Left one to -200, with y unchanged.
    switch (animationType) {
      case MainUIAnimationType::Top: target = {StartPos.x, 2 * size.y}; break;
      case MainUIAnimationType::Right: target = {2 * size.x, StartPos.y}; break;
      case MainUIAnimationType::Left: target = {-2 * size.x, StartPos.y}; break;
      case MainUIAnimationType::Bottom: target = {StartPos.x, -2 * size.y}; break;
    }
  }
  NowTpos = target;
  // The tween may outlive the tag, so the callback holds a handle and checks it.
  engine::Handle<MainUITag> self(this);
  MoveTween = engine::Tween::DOAnchorPos(rect, target, 0.5f);
  MoveTween.OnComplete([self] {
    if (MainUITag* t = self.get()) {
      t->MoveTween = {};
      t->NowTpos = kIdlePos;
    }
  });
}

void MainUITag::MoveToStarPosImmediately() {
  MoveTween.Kill();
  MoveTween = {};
  NowTpos = kIdlePos;
  if (engine::RectTransform* rect = SelfRectTransform ? SelfRectTransform : gameObject()->rectTransform()) {
    rect->SetAnchoredPosition(StartPos);
  }
}

// The search starts at the tag's own object, so a panel finds itself; otherwise the nearest panel
// ancestor wins.
void MainUITag::FindPanelObj() {
  for (engine::Transform* t = transform(); t; t = t->parent()) {
    if (auto* tag = t->gameObject()->GetComponent<MainUITag>(); tag && tag->IsPanel) {
      PanelObj = engine::Handle<engine::GameObject>(t->gameObject());
      return;
    }
  }
  PanelObj = {};
  engine::Log::Warning("当前不在面板里，打包和游戏中会隐藏");
}

namespace {
// Also turns on descendants that were individually hidden.
void ActivateSubtree(engine::GameObject* o) {
  o->SetActive(true);
  for (engine::Transform* child : o->transform()->children()) ActivateSubtree(child->gameObject());
}
}  // namespace

void MainUITag::ActiveAll() {
  if (!IsPanel && !PanelObj) {
    engine::Log::Warning("当前不在面板里，" + gameObject()->name() + "隐藏");
    return;
  }
  if (IsShowChildren) {
    ActivateSubtree(MainObj());
  } else {
    MainObj()->SetActive(true);
  }
  // Only the children are activated; PanelShowObj's own active state is left alone.
  if (engine::GameObject* extra = PanelShowObj.get()) {
    for (engine::Transform* child : extra->transform()->children()) ActivateSubtree(child->gameObject());
  }
}

}  // namespace driftholm
