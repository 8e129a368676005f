/*
 * Polls the unlock state of one building or unit and switches four child objects to match it. Init
 * begins the hint for a building, Start for a unit; both go through Begin, which registers it with
 * BuildManager and waits for the upgrade data. Refresh does nothing until a model is there, and
 * takes the hint off the list once its target is unlocked.
 */
#include "game/buildings/BuildUnlockTips.h"

#include "engine/Runtime.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/UnitModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"

namespace driftholm {

namespace {
void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
  if (engine::GameObject* g = o.get()) g->SetActive(shown);
}
}  // namespace

// The clone forgets the models and started_, so it registers and waits on its own behalf.
void BuildUnlockTips::OnCloned(const engine::CloneMap& map) {
  NeedUnlockObj = map.Remap(NeedUnlockObj);
  NoMoneyObj = map.Remap(NoMoneyObj);
  UnlockObj = map.Remap(UnlockObj);
  UnlockingObj = map.Remap(UnlockingObj);
  saveModel = nullptr;
  unitModel = nullptr;
  started_ = false;
}

void BuildUnlockTips::Init(int id) {
  BuildId = id;
  Begin();
}

void BuildUnlockTips::Start() {
  if (UnitId != 0) Begin();
}

void BuildUnlockTips::Begin() {
  if (started_) return;
  started_ = true;
  BuildManager::Instance()->AddTips(this);
  // The wait has to outlast a deactivation of the object, or the model would not be fetched.
  StartCoroutine(WaitForModels(), engine::RoutinePolicy::SurviveDeactivation);
}

engine::Routine BuildUnlockTips::WaitForModels() {
  engine::WaitUntil ready{[] { return !UpgradeManager::IsNull() && UpgradeManager::Instance()->isDataComplete; }};
  co_await ready;
  UpgradeManager* upgrades = UpgradeManager::Instance();
  // A set UnitId takes precedence over BuildId, and only one of the two models is filled.
  if (UnitId != 0) {
    unitModel = upgrades->GetUnitData(UnitId);
  } else {
    saveModel = upgrades->GetBuildingData(BuildId);
  }
  if (!upgrade_outlets::GuideFinished()) gameObject()->SetActive(false);
}

void BuildUnlockTips::OnDestroy() {
  if (!BuildManager::IsNull()) BuildManager::Instance()->RemoveTips(this);
}

void BuildUnlockTips::Update() {
  time += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (time < kRefreshSeconds) return;
  time = 0;
  Refresh();
}

void BuildUnlockTips::Refresh() {
  if (!saveModel && !unitModel) return;
  ++refreshes;
  if (saveModel) {
    if (saveModel->isUnlock()) {
      gameObject()->SetActive(false);
      BuildManager::Instance()->RemoveTips(this);
      return;
    }
    if (saveModel->isUnlocking) {
      Show(NeedUnlockObj, false);
      Show(NoMoneyObj, false);
      Show(UnlockObj, false);
      Show(UnlockingObj, true);
      return;
    }
    // Exactly one object shows for a building: a limited one shows NeedUnlockObj even when the
    // resources suffice.
    const bool held = saveModel->isLimited;
    const bool pay = saveModel->IsEnoughRes();
    Show(UnlockObj, !held && pay);
    Show(NoMoneyObj, !held && !pay);
    Show(NeedUnlockObj, held);
    Show(UnlockingObj, false);
    return;
  }
  if (unitModel->isUnlock()) {
    gameObject()->SetActive(false);
    BuildManager::Instance()->RemoveTips(this);
    return;
  }
  if (unitModel->isUnlocking) {
    Show(NeedUnlockObj, false);
    Show(NoMoneyObj, false);
    Show(UnlockObj, false);
    Show(UnlockingObj, true);
    return;
  }
  // For a unit, a false JudgeIsShow turns all four objects off.
  const bool show = unitModel->JudgeIsShow();
  const bool can = unitModel->IsCanUnlock();
  const bool held = unitModel->isLimited;
  Show(UnlockObj, can && show && !held);
  Show(NoMoneyObj, show && !held && !can);
  Show(NeedUnlockObj, show && held);
  Show(UnlockingObj, false);
}

}  // namespace driftholm
