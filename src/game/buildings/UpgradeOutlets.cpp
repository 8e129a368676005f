#include "game/buildings/UpgradeOutlets.h"

#include "game/buildings/BuildingServices.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/StandIn.h"

namespace driftholm::upgrade_outlets {

namespace {
void Note(const std::string& what) { StandInCall(what); }
std::string Call(const char* what, int a) { return std::string(what) + "(" + std::to_string(a) + ")"; }
std::string Call(const char* what, int a, int b) {
  return std::string(what) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}
}  // namespace

GameManager* ExistingGameManager() {
  if (!GameManager::IsNull()) return GameManager::Instance();
  auto* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<GameManager>() : nullptr;
}

void UpdateMission(ConditionType type, int value, int targetId) {
  Note("MissionManager.UpdateMission(" + std::to_string(static_cast<int>(type)) + "," + std::to_string(value) + "," +
       std::to_string(targetId) + ")");
  ReportMissionProgress(type, Currency(value), targetId);
}

int GetStarLevel() {
  const Currency& star = G::dc().GetItems(std::string(ToName(ResourcesType::Star)));
  return star.MaxInt() ? 0 : star.GetValueInt();
}

int GetDiretorLevel(int directorId) {
  Note(Call("DirectorManager.GetDiretorLevel", directorId));
  return 0;
}

void DirectorUpdateAll() { Note("DirectorManager.UpdateAll"); }

void BeginLoading() { BuildManager::Instance()->init = false; }

void LoadingBuildingPrefabs(int buildingId, std::function<void()> done) {
  BuildManager::Instance()->LoadingBuildingPrefabs(buildingId, CallBack<int>([done](int) {
                                                     if (done) done();
                                                   }));
}

bool IsLoadBuildingPrefab(int buildingId) { return BuildManager::Instance()->IsLoadBuildingPrefab(buildingId); }

void BuildUpGrade(int buildingId, int level) { BuildManager::Instance()->BuildUpGrade(buildingId, level); }
void UnitUpGrade(int unitId, int level) { BuildManager::Instance()->UnitUpGrade(unitId, level); }
void InitBuildingMake(int buildingId) { BuildManager::Instance()->InitBuildingMake(buildingId); }
void InitCompleted() { BuildManager::Instance()->InitCompleted(); }
void UnitMakeUnlock(int unitId) { BuildManager::Instance()->UnitMakeUnlock(unitId); }
void UnlockUnit(int unitId) { BuildManager::Instance()->UnlockUnit(unitId); }
void BuildMake(int buildingId) { BuildManager::Instance()->BuildMake(buildingId); }
void BuildMakeUnlock(int buildingId) { BuildManager::Instance()->BuildMakeUnlock(buildingId); }

bool IsUpgradePanelShowing() { return false; }

void HideUpgradeUIAnimation(int targetId, std::function<void()> step) {
  Note(Call("ToolUpgradePanel.HideUpgradeUIAnimation", targetId));
  if (step) step();
}

void ShowPopUI(const std::string& name, int id) { Note("UIManager.ShowPopUI(" + name + "," + std::to_string(id) + ")"); }
void PreLoadSpriteAtlas(const std::string& name) { Note("UIManager.PreLoadSpriteAtlas(" + name + ")"); }
void UpdateRedDot(int tag) { Note(Call("RedDotMgr.UpdateRedDot", tag)); }
void ShowNoEnoughtToast(ResourcesType type) {
  Note("ToastManager.ShowNoEnoughtToast(" + std::string(ToName(type)) + ")");
}

void PlayUnlockSound() {
  if (AudioManager::instance) AudioManager::instance->Unlock();
}

void CheckSingleConditionStatus(const std::string& condition) {
  Note("CollectionManager.CheckSingleConditionStatus(" + condition + ")");
}
void UpdateRepairState() { Note("RepairCtrl.UpdateRepairState(UpgradeValue)"); }
void UnitLevelEvent(int unitId, int level) { Note(Call("SDKLog.UnitLevelEvent", unitId, level)); }
void BuildLevelEvent(int buildingId, int level) { Note(Call("SDKLog.BuildLevelEvent", buildingId, level)); }

}  // namespace driftholm::upgrade_outlets
