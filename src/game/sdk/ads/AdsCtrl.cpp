/*
 * Gathers the HUD's boost buttons, ties them to their panels and shares out the places in which
 * they may appear. InIt fills the lists, asks for the panels and adds Time to the per-second
 * action; each panel's callback raises a flag, and Time leaves a panel alone until its flag is up.
 * Time then moves data ids from the waiting lists to the show lists and calls AdsData::BtnShow.
 * AdsData takes an id out of its show list when the display time ends, which frees the place for
 * the next one.
 */
#include "game/sdk/ads/AdsCtrl.h"

#include <algorithm>

#include "engine/PrefStore.h"
#include "engine/StaticState.h"
#include "engine/Tween.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/buildings/BuildingSeams.h"
#include "game/buildings/kitchen/KitchenWorkSeat.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/ads/AdsDouble.h"
#include "game/sdk/AdsEfficient.h"
#include "game/sdk/ads/AdsSceneResourcePanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "platform/Haptics.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kAdsCtrlReset = engine::StaticState::Register("AdsCtrl", [] { AdsCtrl::ResetStatics(); });

// An unset link counts as a finished guide, so the boosts run where no guide is connected.
bool CtrlGuideFinished() { return !Links().isGuideFinished || Links().isGuideFinished(); }
AdsData* CtrlData() { return AdsData::Instance(); }
bool CtrlContains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }
}  // namespace

void AdsCtrl::ResetStatics() {
  Instance = nullptr;
  IsADSDouble = false;
}

void AdsCtrl::Awake() {
  // A new controller takes over from the one before.
  if (Instance && Instance != this) engine::Destroy(Instance);
  // Set at once, even if the old controller's OnDestroy has yet to run; the comparison there keeps
  // it from clearing this new value.
  Instance = this;
}

void AdsCtrl::OnDestroy() {
  // Clears the pointer only if it is still this controller, since a newer one may have taken over
  // already.
  if (Instance == this) Instance = nullptr;
}

AdsTagbutton* AdsCtrl::Button(int dataId) const {
  // Gives null both for an id without a button and for a button that has been destroyed, so
  // callers must check the result.
  auto it = adsTagbuttonsDic.find(dataId);
  return it == adsTagbuttonsDic.end() ? nullptr : it->second.get();
}

AdsEffectTime* AdsCtrl::EffectTime(int dataId) const {
  auto it = adsEffectsTimeDic.find(dataId);
  return it == adsEffectsTimeDic.end() ? nullptr : it->second.get();
}

BedroomSeam* AdsCtrl::GetBedroom() {
  // The handle tells whether the building still lives; the raw seam pointer beside it may be used
  // only while it does. Once the building is gone, or if none was found, the next call searches
  // again.
  if (bedroom_) return bedroomSeam_;
  BuildSceneBase* b = BuildManager::Instance()->GetBuild(IdBuildUnit::Bedroom);
  // The cast gives null for a missing building and for one that is no BedroomSeam. The handle then
  // stays empty too, so the pair agrees.
  bedroomSeam_ = dynamic_cast<BedroomSeam*>(b);
  bedroom_ = bedroomSeam_ ? engine::Handle<BuildSceneBase>(b) : engine::Handle<BuildSceneBase>();
  return bedroomSeam_;
}

// The buttons are collected before the panels are requested, because the panel callbacks read
// adsDoubleIncome and adsEfficients. The lists are appended to and listeners are added without
// clearing the old ones, so the method counts on one run per controller.
void AdsCtrl::InIt(MainUI& hud) {
  // The HUD's boost buttons and effect timers, sorted by kind.
  for (AdsTagbutton* b : hud.gameObject()->GetComponentsInChildren<AdsTagbutton>(true)) {
    // A tag that does not parse becomes None: the button still enters the common list and the id
    // map, but it gets no kind list and no click action.
    const auto tag = ParseADSTag(b->aDSTag).value_or(ADSTag::None);
    engine::Handle<AdsTagbutton> h(b);
    adsTagbuttons.push_back(h);
    // The handle is empty if the object has no engine button; the wiring further down checks for
    // that.
    engine::Handle<engine::Button> click(b->gameObject()->GetComponent<engine::Button>());
    switch (tag) {
      case ADSTag::Ads_SpeedCook: adsEfficients.push_back(h); CookSpeedAdsBtn = click; break;
      case ADSTag::Ads_SpeedSleep: adsEfficients.push_back(h); SleepSpeedAdsBtn = click; break;
      case ADSTag::Ads_Double:
        adsDoubleIncome = h;
        DoubleAdsBtn = click;
        ads_double_fillmount = b->Progress;
        // The ring and its text are optional; without them ads_double_time stays empty.
        if (engine::Transform* ringRoot = b->transform()->Find("DoubleRing")) {
          if (engine::Transform* t = ringRoot->Find("DoubleAdBtnText")) ads_double_time = engine::Handle<engine::Text>(t->GetComponent<engine::Text>());
        }
        break;
      case ADSTag::Ads_SceneMoney: adsSceneInteractions.push_back(h); MoneyAdsButton = click; break;
      case ADSTag::Ads_SceneCoin: adsSceneInteractions.push_back(h); CoinAdsButton = click; break;
      case ADSTag::Ads_SceneDiamond: adsSceneInteractions.push_back(h); DiamondAdsButton = click; break;
      case ADSTag::Ads_SceneFood: adsSceneInteractions.push_back(h); FoodAdsButton = click; break;
      case ADSTag::None: break;
    }
  }
  for (AdsEffectTime* e : hud.gameObject()->GetComponentsInChildren<AdsEffectTime>(true)) {
    adsEffectsTime.emplace_back(e);
  }
  if (AdsTagbutton* d = adsDoubleIncome.get()) {
    // WipeUp and SlideDown move this parent, and with it the whole group of buttons.
    adsParent = engine::Handle<engine::GameObject>(d->transform()->parent() ? d->transform()->parent()->gameObject() : nullptr);
  }

  // The panel callbacks hold a handle rather than this, so one that runs after the controller is
  // gone finds null and does nothing.
  engine::Handle<AdsCtrl> self(this);
  UIManager* ui = UIManager::Instance();
  // 1-3: the three boost panels.
  ui->CreatePanel(AdsSceneResourcePanel::kName, CallBack<PanelBase*>([self](PanelBase*) {
                    if (AdsCtrl* c = self.get()) c->initPanelSuccess_AdsSceneResourcePanel = true;
                  }));
  ui->CreatePanel(AdsDouble::kName, CallBack<PanelBase*>([self](PanelBase* p) {
                    AdsCtrl* c = self.get();
                    auto* panel = dynamic_cast<AdsDouble*>(p);
                    // A panel of the wrong type leaves the flag down, and Time then skips this
                    // panel.
                    if (!c || !panel) return;
                    if (AdsTagbutton* d = c->adsDoubleIncome.get()) {
                      panel->adsButtonObj = engine::Handle<engine::GameObject>(d->gameObject());
                      panel->InitStatus(d->dataId);
                    }
                    c->initPanelSuccess_AdsDouble = true;
                  }));
  ui->CreatePanel(AdsEfficient::kName, CallBack<PanelBase*>([self](PanelBase* p) {
                    AdsCtrl* c = self.get();
                    auto* panel = dynamic_cast<AdsEfficient*>(p);
                    if (!c || !panel) return;
                    // Passes on each cook and sleep button's data id before the flag goes up, so
                    // the panel has its status set before Time first updates it.
                    for (const auto& b : c->adsEfficients) {
                      if (AdsTagbutton* t = b.get()) panel->InitStatus(t->dataId);
                    }
                    c->initPanelSuccess_AdsEfficient = true;
                  }));
  // 4: by data id; a later one replaces an earlier.
  for (const auto& b : adsTagbuttons) {
    if (AdsTagbutton* t = b.get()) adsTagbuttonsDic[t->dataId] = b;
  }
  for (const auto& e : adsEffectsTime) {
    if (AdsEffectTime* t = e.get()) adsEffectsTimeDic[t->dataId] = e;
  }
  // 5: the buttons open their panels.
  auto scene = [](engine::Handle<engine::Button>& button, ADSTag tag) {
    engine::Button* b = button.get();
    if (!b) return;
    AdsTagbutton* item = b->gameObject()->GetComponent<AdsTagbutton>();
    // The id is read once, here, and copied into the click action; a later change of the button's
    // dataId does not reach it.
    const int id = item ? item->dataId : 0;
    b->onClick.Add([tag, id] { UIManager::Instance()->ShowPopUI(AdsSceneResourcePanel::kName, {tag, id}); }, b);
  };
  scene(MoneyAdsButton, ADSTag::Ads_SceneMoney);
  scene(DiamondAdsButton, ADSTag::Ads_SceneDiamond);
  scene(CoinAdsButton, ADSTag::Ads_SceneCoin);
  scene(FoodAdsButton, ADSTag::Ads_SceneFood);
  if (engine::Button* b = DoubleAdsBtn.get()) {
    b->onClick.Add(
        [self] {
          // The number comes first here and the tag second, the reverse of the scene panel's
          // arguments. The 4, like the 1 and 2 below, is fixed in the code and not read from the
          // button's dataId.
          UIManager::Instance()->ShowPopUI(AdsDouble::kName, {4, ADSTag::Ads_Double});
          if (AdsCtrl* c = self.get()) {
            // Opening the panel hides the hint and starts its full delay again.
            if (engine::Transform* tips = c->doubleAdsTips.get()) tips->gameObject()->SetActive(false);
            c->doubleAdsTipsTimer = 0;
          }
        },
        b);
  }
  if (engine::Button* b = CookSpeedAdsBtn.get()) {
    b->onClick.Add([] { UIManager::Instance()->ShowPopUI(AdsEfficient::kName, {1, ADSTag::Ads_SpeedCook}); }, b);
  }
  if (engine::Button* b = SleepSpeedAdsBtn.get()) {
    b->onClick.Add([] { UIManager::Instance()->ShowPopUI(AdsEfficient::kName, {2, ADSTag::Ads_SpeedSleep}); }, b);
  }
  // 6: the scheduler.
  GameManager::perSecondUpdataAction.Add([this] { Time(); }, this);
  // 7, 8: where the group rests, and the hint.
  if (engine::GameObject* parent = adsParent.get(); parent && parent->rectTransform()) {
    // Kept before WipeUp can move the group, so that SlideDown knows the height to return to.
    const engine::Vec2 at = parent->rectTransform()->anchoredPosition();
    startAdsPosition = {at.x, at.y, 0};
  }
  if (engine::Button* b = DoubleAdsBtn.get()) {
    // Both names must be found; otherwise doubleAdsTips stays empty and Time skips the hint.
    if (engine::Transform* notMask = b->transform()->Find("NotMask")) {
      if (engine::Transform* girl = notMask->Find("Girl_Guide")) doubleAdsTips = engine::Handle<engine::Transform>(girl);
    }
  }
}

// Each call counts as one second, so calling it more often would speed up the hint and the panels'
// steps. Before the guide ends nothing here advances. The panels are updated before the places are
// shared out, so a place given up during those updates can be filled in the same second.
void AdsCtrl::Time() {
  if (!CtrlGuideFinished()) return;
  AdsData* data = CtrlData();
  if (initPanelSuccess_AdsEfficient) {
    // The panel can be missing although its flag is up, so it is fetched and checked each time.
    if (auto* panel = UIManager::Instance()->GetPanel<AdsEfficient>(AdsEfficient::kName)) {
      for (const auto& b : adsEfficients) {
        if (AdsTagbutton* t = b.get()) panel->AdsUpdate(t->dataId);
      }
    }
  }
  if (initPanelSuccess_AdsSceneResourcePanel) {
    if (auto* panel = UIManager::Instance()->GetPanel<AdsSceneResourcePanel>(AdsSceneResourcePanel::kName)) {
      for (const auto& b : adsSceneInteractions) {
        if (AdsTagbutton* t = b.get()) panel->AdsUpdate(t->dataId);
      }
    }
  }
  // The double boost takes no place in the show lists; it is updated each second while its flag
  // and its panel are ready.
  if (X2BtnProgressComplete && initPanelSuccess_AdsDouble) {
    auto* panel = UIManager::Instance()->GetPanel<AdsDouble>(AdsDouble::kName);
    if (AdsTagbutton* d = adsDoubleIncome.get(); panel && d) {
      panel->ShowBtn(d->dataId);
      panel->AdsUpdate(d->dataId);
    }
  }
  // The efficiency places.
  const int free = MaxShowAdNumber - static_cast<int>(ShowItemList.size());
  if (!WaitShowItemList.empty() && free > 0) {
    std::size_t k = 0;
    int used = 0;
    // With two free places and [2, 1] waiting, where 2 is a sleep boost and nobody sleeps, 2 stays
    // in the list but uses up one place, and 1 takes the other if it does not collide. With one
    // free place, 1 would have to wait as well.
    while (used < free && k < WaitShowItemList.size()) {
      const int id = WaitShowItemList[k];
      const AdsEntry* e = data->Entry(id);
      if (JudgeIsCollision(id)) {
        // A colliding boost keeps its position in the queue and uses no place, so the ones behind
        // it get their chance.
        ++k;
      } else if (e && e->aDSTag == ADSTag::Ads_SpeedSleep && !(GetBedroom() && GetBedroom()->AnyoneSleeping())) {
        // Nobody to wake: it waits, but holds its place for this second.
        ++k;
        ++used;
      } else {
        // k is not advanced after the erase, because the next waiting id has moved into this
        // position.
        WaitShowItemList.erase(WaitShowItemList.begin() + static_cast<std::ptrdiff_t>(k));
        ShowItemList.push_back(id);
        data->BtnShow(id);
        ++used;
      }
    }
  }
  // The scene place.
  while (MaxShowAdNumber_SceneRes - static_cast<int>(ShowItemList_SceneRes.size()) > 0 && !WaitShowItemList_SceneRes.empty()) {
    // Scene boosts are served in the order they were queued, with no collision check.
    const int id = WaitShowItemList_SceneRes.front();
    WaitShowItemList_SceneRes.erase(WaitShowItemList_SceneRes.begin());
    ShowItemList_SceneRes.push_back(id);
    data->BtnShow(id);
  }
  // The hint on the double boost's button.
  if (engine::Transform* tips = doubleAdsTips.get()) {
    engine::Transform* parent = tips->parent();
    if (!parent || !parent->gameObject()->activeSelf()) {
      // While the button's NotMask part is hidden the timer is held at zero, so the full delay
      // runs once it shows again.
      doubleAdsTipsTimer = 0;
      tips->gameObject()->SetActive(false);
    } else {
      // One timer serves both the wait and the display, so it is zeroed at each switch. With a
      // delay of 20 and a duration of 10, the hint appears on the 21st second and goes on the 11th
      // after that.
      doubleAdsTipsTimer += 1;
      const bool shown = tips->gameObject()->activeSelf();
      if (shown && doubleAdsTipsTimer > doubleAdsTipsDuration) {
        doubleAdsTipsTimer = 0;
        tips->gameObject()->SetActive(false);
      } else if (!shown && doubleAdsTipsTimer > doubleAdsTipsDelay) {
        doubleAdsTipsTimer = 0;
        tips->gameObject()->SetActive(true);
      }
    }
  }
}

bool AdsCtrl::JudgeIsCollision(int dataId) {
  AdsData* data = CtrlData();
  const AdsEntry* e = data->Entry(dataId);
  // An id that is not configured collides with nothing.
  if (!e) return false;
  // A boost that is itself running or in use also counts as a collision, so it is not offered
  // again meanwhile.
  if (e->IsEffective || e->OnUse) return true;
  // Only the list of the boost being asked about is read. For two boosts to keep each other out,
  // each must name the other in its CollisionList.
  for (int other : e->cfg.CollisionList) {
    if (CtrlContains(ShowItemList, other)) return true;
    // A listed boost that is off display still blocks while it runs, but this is checked only for
    // those with a cook or sleep button.
    for (const auto& b : adsEfficients) {
      const AdsTagbutton* t = b.get();
      if (!t || t->dataId != other) continue;
      if (const AdsEntry* o = data->Entry(other); o && (o->IsEffective || o->OnUse)) return true;
    }
  }
  return false;
}

// Here tag is the data id and aDSTag the kind. The cook, sleep and scene boosts unlock if a
// gathered button carries the id; the double boost goes by its kind alone.
void AdsCtrl::UnlockAdsItemByAdsTag(int tag, ADSTag aDSTag) {
  AdsEntry* e = CtrlData()->Entry(tag);
  if (!e) {
    engine::Log::Error("AdsCtrl: the HUD unlocks ad boost " + std::to_string(tag) + ", which the world does not configure");
    return;
  }
  auto has = [tag](const std::vector<engine::Handle<AdsTagbutton>>& list) {
    // Handles to destroyed buttons are empty and are passed over.
    return std::any_of(list.begin(), list.end(), [tag](const auto& b) { return b && b->dataId == tag; });
  };
  if (has(adsEfficients) || has(adsSceneInteractions)) e->isUnlock = true;
  if (aDSTag == ADSTag::Ads_Double) {
    e->isUnlock = true;
    X2ButtonShow();
  }
}

void AdsCtrl::X2ButtonShow() {
  if (AdsTagbutton* d = adsDoubleIncome.get()) d->gameObject()->SetActive(true);
  // Raised even when the button is missing; Time checks the button again before it uses it.
  X2BtnProgressComplete = true;
}

// The scale argument is the button's resting size: with 1.2 it shrinks to 0.96 and returns to 1.2,
// in 0.1 s each way. Passing another value would leave the button at that size.
void AdsCtrl::BTNPerform(engine::Transform* btn, float scale) {
  if (!btn) return;
  engine::Sequence s = engine::Tween::NewSequence(btn);
  s.Append(engine::Tween::DOScale(btn, 0.8f * scale, 0.1f).SetEase(engine::Ease::Linear));
  s.Append(engine::Tween::DOScale(btn, scale, 0.1f).SetEase(engine::Ease::Linear));
  // Haptics count as switched on until the player's setting says otherwise.
  if (PlayerPrefsDictionary::GetInt("Haptics", 1) == 1) platform::Haptics::Play(platform::HapticEffect::Selection);
}

void AdsCtrl::ADSUIaniTrue(engine::Transform* panel, engine::Button* adGainBtn, engine::Button* noGainBtn) {
  if (!panel) return;
  // Hidden while the body is set to zero size, so the panel does not appear at full size before it
  // grows. The body is the second child; a panel with fewer children just appears.
  panel->gameObject()->SetActive(false);
  if (panel->childCount() > 1) {
    engine::Transform* body = panel->GetChild(1);
    body->SetLocalScale({0, 0, 0});
    engine::Tween::DOScale(body, 1.0f, 0.2f);
  }
  panel->gameObject()->SetActive(true);
  // The steps run one after another: the ad button swells and settles in 0.4 s, then the other
  // button goes to full size. That last step is visible only if the caller made the button smaller
  // beforehand.
  engine::Sequence s = engine::Tween::NewSequence(panel);
  if (adGainBtn) {
    s.Append(engine::Tween::DOScale(adGainBtn->transform(), 1.2f, 0.2f));
    s.Append(engine::Tween::DOScale(adGainBtn->transform(), 1.0f, 0.2f));
  }
  if (noGainBtn) s.Append(engine::Tween::DOScale(noGainBtn->transform(), 1.0f, 0.2f));
}

void AdsCtrl::ADSUIaniFalse(engine::Transform* panel) {
  if (!panel) return;
  if (panel->childCount() <= 1) {
    // Without a body there is nothing to shrink, so the panel is hidden at once.
    panel->gameObject()->SetActive(false);
    return;
  }
  // The panel may be destroyed during the 0.2 s of shrinking, so the end action holds a handle and
  // checks it.
  engine::Handle<engine::GameObject> obj(panel->gameObject());
  engine::Tween::DOScale(panel->GetChild(1), 0.0f, 0.2f).OnComplete([obj] {
    if (engine::GameObject* o = obj.get()) o->SetActive(false);
  });
}

void AdsCtrl::WipeUp() {
  if (engine::GameObject* p = adsParent.get(); p && p->rectTransform()) {
    engine::Tween::DOAnchorPos(p->rectTransform(), {0, -103}, 0.3f);
  }
}

void AdsCtrl::SlideDown() {
  if (engine::GameObject* p = adsParent.get(); p && p->rectTransform()) {
    // Returns to the height InIt saved; x ends at 0, as it does in WipeUp.
    engine::Tween::DOAnchorPos(p->rectTransform(), {0, startAdsPosition.y}, 0.3f);
  }
}

// Sets the stored watch counts of the scene, cook and sleep boosts to zero, which also takes the
// added time per watch out of their next cooldown. An entry without a pref name gets one first,
// since WatchCount reads nothing while the name is empty.
void AdsCtrl::ResetAdsNumber() {
  for (auto& [id, e] : CtrlData()->adsMessageDic) {
    if (IsSceneTag(e.aDSTag)) {
      if (e.AdsNumberString.empty()) e.AdsNumberString = std::string(ToName(e.aDSTag)) + "_SceneInteraction_AdsNumber";
    } else if (e.aDSTag == ADSTag::Ads_SpeedCook || e.aDSTag == ADSTag::Ads_SpeedSleep) {
      // For the cook boost this gives "Ads_SpeedCook_Efficient_AdsNumber". The name holds neither
      // world nor data id, so entries of the same kind that are named here share one count.
      if (e.AdsNumberString.empty()) e.AdsNumberString = std::string(ToName(e.aDSTag)) + "_Efficient_AdsNumber";
    } else {
      // The double boost and None keep no count here.
      continue;
    }
    engine::PlayerPrefs::SetInt(e.AdsNumberString, 0);
  }
}

}  // namespace driftholm
