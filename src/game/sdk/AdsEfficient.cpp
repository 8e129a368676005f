#include "game/sdk/AdsEfficient.h"

#include "engine/StaticState.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingDelay.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/core/AdGate.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kAdsEfficientReset =
    engine::StaticState::Register("AdsEfficient", [] { CookSpeedAd::IsADSSpeedCook = false; });

engine::RoutineId endTimer = 0;

float EffectiveTime(const char* placement) {
  if (const auto* gsd = G::dc().gsd.get()) {
    for (const auto& [id, row] : gsd->adsmessageDict) {
      if (row.AdsType == placement && row.EffectiveTime > 0) return static_cast<float>(row.EffectiveTime);
    }
  }
  return 300;
}

Kitchen* TheKitchen() { return dynamic_cast<Kitchen*>(BuildManager::Instance()->GetBuild(14)); }
}  // namespace

void AdsEfficient::RequestCookSpeed() {
  PlayAd(kCookPlacement, CallBack<>([] { StartCookSpeed(EffectiveTime(kCookPlacement)); }));
}

void AdsEfficient::StartCookSpeed(float seconds) {
  Kitchen* kitchen = TheKitchen();
  if (!kitchen) return;
  if (CookSpeedAd::IsADSSpeedCook && endTimer) kitchen->StopCoroutine(endTimer);
  CookSpeedAd::IsADSSpeedCook = true;
  kitchen->RefreshCookSpeedADSStatus(true);
  const auto* gsd = G::dc().gsd.get();
  const float add = gsd ? gsd->adsratiomsg.CookSpeedAdd : 1.0f;
  auto* attrs = BuildAttributeMgr::Instance();
  for (UnitType type : {UnitType::KitchenCooker, UnitType::KitchenStove}) {
    attrs->UpdateAttributeValue(type, CookBonusName(), add, BonusType::DoublingAndAdd);
  }
  endTimer = Later(kitchen, seconds, [] {
    endTimer = 0;
    EndCookSpeed();
  });
}

void AdsEfficient::EndCookSpeed() {
  CookSpeedAd::IsADSSpeedCook = false;
  if (Kitchen* kitchen = TheKitchen()) kitchen->RefreshCookSpeedADSStatus(false);
  auto* attrs = BuildAttributeMgr::Instance();
  for (UnitType type : {UnitType::KitchenCooker, UnitType::KitchenStove})
    attrs->RemoveAttributeValue(type, CookBonusName());
}

bool AdsEfficient::RequestSleepSpeed() {
  auto* bedroom = dynamic_cast<Bedroom*>(BuildManager::Instance()->GetBuild(15));
  if (!bedroom || !bedroom->hasSurvivorIsSleeping) {
    if (Links().showToast) Links().showToast(LinkText("Ads_NoOneisSleeping"), 1);
    return false;
  }
  PlayAd(kSleepPlacement, CallBack<>([] {
           if (auto* b = dynamic_cast<Bedroom*>(BuildManager::Instance()->GetBuild(15))) b->EndSleep();
         }));
  return true;
}

}  // namespace driftholm
