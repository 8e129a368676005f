/*
 * Runs the two ad boosts, faster cooking and ending sleep, from the panel that offers them to the
 * end of their effect. InitStatus restores a boost's saved timers, ShowPanel offers the ad,
 * StartAds plays it, and Reward applies the effect and adds to its time. AdsUpdate then counts
 * down and removes the cooking bonus at the end. The state lives in the shared AdsEntry and in
 * PlayerPrefs, not in the panel, so a boost goes on while the panel is closed.
 */
#include "game/sdk/AdsEfficient.h"

#include <cmath>

#include "engine/AssetsPrefabs.h"
#include "engine/Format.h"
#include "engine/PrefStore.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingSeams.h"
#include "game/core/Ids.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/panels/PanelWidgets.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/AdsPanelParts.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
// Yields null when the kitchen is absent or does not offer the boost interface, so callers test
// the result.
KitchenBoostSeam* EfficientKitchen() {
  return dynamic_cast<KitchenBoostSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen));
}
BedroomSeam* EfficientBedroom() {
  return dynamic_cast<BedroomSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Bedroom));
}
float EfficientCookSpeedAdd() {
  const GameSceneData* gsd = G::dc().gsd.get();
  return gsd ? gsd->adsratiomsg.CookSpeedAdd : 1.0f;
}
void EfficientToast(const char* key) {
  if (Links().showToast) Links().showToast(LinkText(key), 1);
}
}  // namespace

// Turns a factor on cooking time into a gain in speed: at 0.5 a dish takes half the time, so (1 -
// 0.5) / 0.5 gives 100 percent. A factor of 1, the fallback without scene data, gives 0.
int AdsEfficient::CookPercent(float add) {
  if (add <= 0) return 0;
  const float percent = (1.0f - add) / add * 100.0f;
  return static_cast<int>(std::floor(percent));
}

// Only the sleep boost has a condition: with nobody asleep it would have nothing to end, so the
// player gets a message instead of an ad.
bool AdsEfficient::CanStart(ADSTag tag) {
  if (tag != ADSTag::Ads_SpeedSleep) return true;
  BedroomSeam* bedroom = EfficientBedroom();
  if (bedroom && bedroom->AnyoneSleeping()) return true;
  EfficientToast("Ads_NoOneisSleeping");
  return false;
}

void AdsEfficient::ApplyEffect(ADSTag tag) {
  if (tag == ADSTag::Ads_SpeedCook) {
    if (KitchenBoostSeam* kitchen = EfficientKitchen()) kitchen->RefreshCookSpeedADSStatus(true);
    // The bonus is stored under a shared name for both kinds of cooking unit. RemoveEffect uses
    // the same name and the same two types, so a type added here must be added there.
    for (UnitType type : {UnitType::KitchenCooker, UnitType::KitchenStove}) {
      BuildAttributeMgr::Instance()->UpdateAttributeValue(type, CookBonusName(), EfficientCookSpeedAdd(), BonusType::DoublingAndAdd);
    }
  } else if (tag == ADSTag::Ads_SpeedSleep) {
    if (BedroomSeam* b = EfficientBedroom()) b->EndSleep();
  }
}

void AdsEfficient::RemoveEffect(ADSTag tag) {
  // Ending sleep happens once and leaves nothing to undo, so only the cooking boost is taken back.
  if (tag != ADSTag::Ads_SpeedCook) return;
  if (KitchenBoostSeam* kitchen = EfficientKitchen()) kitchen->RefreshCookSpeedADSStatus(false);
  for (UnitType type : {UnitType::KitchenCooker, UnitType::KitchenStove}) {
    BuildAttributeMgr::Instance()->RemoveAttributeValue(type, CookBonusName());
  }
}

void AdsEfficient::InitStatus(int dataID) {
  AdsEntry* e = AdsData::Instance()->Entry(dataID);
  if (!e) {
    engine::Log::Error("AdsEfficient: no ad boost " + std::to_string(dataID) + " in the world's configuration");
    return;
  }
  e->IsEnable = false;
  e->AdsNumberString = std::string(ToName(e->aDSTag)) + "_Efficient_AdsNumber";
  const float saved = engine::PlayerPrefs::GetFloat(e->recordKey, 0);
  // A positive saved time means the boost was still running, so its effect is applied again here;
  // the attribute bonus is not read from the save.
  if (saved > 0) {
    e->IsEffective = true;
    e->effecttimer = saved;
    if (e->aDSTag == ADSTag::Ads_SpeedCook) AdsCtrl::IsADSSpeedCook = true;
    ApplyEffect(e->aDSTag);
  }
  e->IsEnable = true;
  // Time away does not count: the counter goes on from where it was saved.
  e->ads_timer = engine::PlayerPrefs::GetFloat(e->enableKey, 0);
  // The longest wait grows with the number of watches: with a base of 300, 60 more per watch and 2
  // watches it is 420. A saved counter above that cannot belong to a current wait and starts again
  // from 0.
  if (e->ads_timer > e->cfg.ResurrectionTimeAdd * static_cast<float>(e->WatchCount()) + static_cast<float>(e->cfg.ResurrectionTime)) {
    e->ads_timer = 0;
  }
  e->savedTimer = e->ads_timer;
  e->restime = static_cast<float>(e->cfg.FirstResurrectionTime);
}

void AdsEfficient::ShowEffectTime(int dataId, float seconds) {
  AdsEffectTime* t = AdsCtrl::Instance ? AdsCtrl::Instance->EffectTime(dataId) : nullptr;
  if (!t) return;
  // Fractions are dropped and negatives become 0, which also hides the timer. 3725.9 seconds show
  // as 01:02:05.
  const int whole = std::max(0, static_cast<int>(seconds));
  if (engine::GameObject* o = t->UI_EffectTimerObj.get()) o->SetActive(whole > 0);
  if (engine::Text* text = t->UI_EffectTimer.get()) {
    text->text = engine::Format("{0:d2}:{1:d2}:{2:d2}", whole / 3600, whole / 60 % 60, whole % 60);
  }
}

// One call takes one unit off a time shown in seconds, so it is meant to be called once a second.
void AdsEfficient::AdsUpdate(int dataID) {
  AdsData* data = AdsData::Instance();
  AdsEntry* e = data->Entry(dataID);
  // While the entry is locked or in use, both the cooldown and the running effect stand still.
  if (!e || e->unlockSwitch || !e->isUnlock || e->OnUse) return;
  data->ProgressFillAmount(dataID);
  // CooldownStep has to stay first in the condition, because it must run even when there is no
  // control object to queue the boost with.
  if (data->CooldownStep(*e) && AdsCtrl::Instance) AdsCtrl::Instance->WaitShowItemList.push_back(dataID);
  if (!e->IsEffective) return;
  e->effecttimer -= 1;
  ShowEffectTime(dataID, e->effecttimer);
  if (e->aDSTag == ADSTag::Ads_SpeedCook) AdsCtrl::IsADSSpeedCook = true;
  if (e->effecttimer <= 0) {
    ShowEffectTime(dataID, 0);
    if (e->aDSTag == ADSTag::Ads_SpeedCook) {
      AdsCtrl::IsADSSpeedCook = false;
      RemoveEffect(e->aDSTag);
    }
    e->IsEffective = false;
    e->effecttimer = 0;
    // The saved time is cleared as well, or InitStatus would bring the finished boost back at the
    // next start.
    engine::PlayerPrefs::SetFloat(e->recordKey, 0);
    e->savedEffect = 0;
  }
}

void AdsEfficient::ShowPanel(const PanelArgs& paramArray) {
  // Expects the entry's id and then its tag. With fewer arguments, or one of another type, the
  // values of the last showing stay in place.
  if (paramArray.size() >= 2) {
    if (const int* id = std::any_cast<int>(&paramArray[0])) DataId = *id;
    if (const ADSTag* tag = std::any_cast<ADSTag>(&paramArray[1])) Ads_tag = *tag;
  }
  engine::Handle<AdsEfficient> self(this);
  const int id = DataId;
  const ADSTag tag = Ads_tag;
  if (engine::Button* b = Btn_StartAds.get()) {
    // The same panel can be shown many times, so old listeners are cleared first; otherwise one
    // tap would start several ads, some for an earlier boost.
    b->onClick.Clear();
    b->onClick.Add([self, id, tag] {
      if (AdsEfficient* p = self.get()) p->StartAds(id, tag);
    }, this);
  }
  for (engine::Button* b : {Btn_close.get(), XreturnBtn.get()}) {
    if (!b) continue;
    b->onClick.Clear();
    b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  }
  std::string title, text;
  if (tag == ADSTag::Ads_SpeedCook) {
    title = LinkText("Ads_SpeedCookTitle");
    text = AdsReplaceAll(LinkText("Ads_SpeedCook"), "**", std::to_string(CookPercent(EfficientCookSpeedAdd())));
  } else if (tag == ADSTag::Ads_SpeedSleep) {
    title = LinkText("Ads_SpeedSleepTitle");
    text = AdsReplaceAll(LinkText("Ads_SpeedSleep"), "**", "无内容");
  }
  if (engine::Text* t = UI_AdsTitle.get()) t->text = title;
  if (engine::Text* t = UI_AdsExplain.get()) t->text = text;
  for (auto& [iconTag, obj] : adsIcon) {
    if (engine::GameObject* o = obj.get()) o->SetActive(iconTag == tag);
  }
  if (engine::GameObject* m = keepoutMask.get()) m->SetActive(true);
  if (AdsEntry* e = AdsData::Instance()->Entry(id)) e->isStartProgress = false;
  if (AdsCtrl* ctrl = AdsCtrl::Instance) {
    if (AdsTagbutton* b = ctrl->Button(id)) AdsCtrl::BTNPerform(b->transform(), 1);
  }
  if (engine::GameObject* ui = Ads_UI.get()) AdsCtrl::ADSUIaniTrue(ui->transform(), Btn_StartAds.get(), Btn_close.get());
}

void AdsEfficient::StartAds(int dataId, ADSTag tag) {
  AdsEntry* e = AdsData::Instance()->Entry(dataId);
  // Checked at the tap and not when the panel opens, since sleepers may wake while it is on
  // screen.
  if (e && e->aDSTag == ADSTag::Ads_SpeedSleep && !CanStart(ADSTag::Ads_SpeedSleep)) return;
  const char* placement = tag == ADSTag::Ads_SpeedCook ? kCookPlacement : tag == ADSTag::Ads_SpeedSleep ? kSleepPlacement : "";
  engine::Handle<AdsEfficient> self(this);
  GameManager::Instance()->PlayAd(placement, [self, dataId, tag] {
    // The ad ends later, so the callback goes through a handle and does nothing if the panel is
    // gone by then.
    if (AdsEfficient* p = self.get()) p->Reward(dataId, tag);
  });
}

void AdsEfficient::Reward(int dataId, ADSTag tag) {
  if (tag == ADSTag::Ads_SpeedCook) AdsCtrl::IsADSSpeedCook = true;
  if (AdsEntry* e = AdsData::Instance()->Entry(DataId ? DataId : dataId)) {
    e->onlyClosePanel = false;
    e->isOnShortCd = false;
    // Time is added, not replaced: a boost with 100 seconds left and an effect of 300 runs for
    // 400.
    e->effecttimer += static_cast<float>(e->cfg.EffectiveTime);
    ApplyEffect(e->aDSTag);
    e->IsEffective = true;
    ShowEffectTime(e->cfg.AdsID, e->effecttimer);
    // Builds the same key as InitStatus when that has not filled it in, so the watches are counted
    // in one place.
    const std::string key = e->AdsNumberString.empty() ? std::string(ToName(e->aDSTag)) + "_Efficient_AdsNumber" : e->AdsNumberString;
    engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key, 0) + 1);
  }
  UIManager::Instance()->HideUI(kName);
}

void AdsEfficient::HidePanel() {
  if (engine::GameObject* ui = Ads_UI.get()) AdsCtrl::ADSUIaniFalse(ui->transform());
  if (engine::GameObject* m = keepoutMask.get()) m->SetActive(false);
  if (AdsEntry* e = AdsData::Instance()->Entry(DataId)) AdsData::Instance()->CloseStep(*e, true);
  if (AdsCtrl* ctrl = AdsCtrl::Instance) {
    // Takes the boost off the list of shown items, which relies on DataId still being the id given
    // to ShowPanel.
    auto& shown = ctrl->ShowItemList;
    if (auto it = std::find(shown.begin(), shown.end(), DataId); it != shown.end()) shown.erase(it);
  }
}

void AdsEfficient::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    AdsPanelParts parts = BuildAdsPanel(parent, kName);
    auto* panel = parts.root->AddComponent<AdsEfficient>();
    panel->Ads_UI = engine::Handle<engine::GameObject>(parts.ui);
    panel->keepoutMask = engine::Handle<engine::GameObject>(parts.mask);
    panel->Btn_StartAds = engine::Handle<engine::Button>(parts.start);
    panel->Btn_close = engine::Handle<engine::Button>(parts.close);
    panel->XreturnBtn = engine::Handle<engine::Button>(parts.x);
    panel->UI_AdsTitle = engine::Handle<engine::Text>(parts.title);
    panel->UI_AdsExplain = engine::Handle<engine::Text>(parts.explain);
    // ShowPanel turns on the icon whose tag matches and hides the others, so a new boost needs an
    // entry here.
    panel->adsIcon = {{ADSTag::Ads_SpeedCook, engine::Handle<engine::GameObject>(AddAdsIcon(parts, "CookIcon", "ads_cook"))},
                      {ADSTag::Ads_SpeedSleep, engine::Handle<engine::GameObject>(AddAdsIcon(parts, "SleepIcon", "ads_sleep"))}};
    return parts.root;
  });
}

}  // namespace driftholm
