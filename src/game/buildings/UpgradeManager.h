#pragma once
// The upgrade state of the current world: the saved level of every building and unit (per world,
// through the preference wrapper), one model per building and unit, the units held by upgrade
// limits, and the flows that change a level. Panels and features hear of changes through its
// callbacks.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/buildings/BuildingModel.h"
#include "game/buildings/EnoughToBuy.h"
#include "game/buildings/UnitModel.h"
#include "game/buildings/UpgradeData.h"
#include "game/core/CallBack.h"
#include "game/core/GameManager.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class UpgradeManager : public SingleInstance<UpgradeManager> {
 public:
  inline static const std::string unitSave = "Unit";
  inline static const std::string buildingSave = "Building";
  inline static const std::string sceneUpgradeDataPath = "GameData/UpgradeData/upgrade_data_";
  // Resource channels of the flows.
  inline static const std::string kUnlockUnit = "UnlockUnit";
  inline static const std::string kUpgradeUnit = "UpgradeUnit";
  inline static const std::string kUpgradeBuliding = "UpgradeBuliding";
  inline static const std::string kUnlockBuliding = "UnlockBuliding";
  inline static const std::string kUnlockDiamondUnit = "UnlockDiamondUnit";
  static constexpr int kLumenvaleDataPanel = 9;

  bool isDataComplete = false;
  CallBack<bool> UpdataUICallback;
  CallBack<int> AddSceneStarCallback;
  CallBack<int, int> UpgradeBuildingCallback;
  CallBack<int, int> UnlockUnitCallback;
  std::vector<int> lstLimitedUnit;
  UpgradeData upgradeData;
  float updateUpgradeTimer = 0;
  float updateUpgradeDelay = 0.2f;
  bool isUpgradeNotUpdate = false;
  bool upgradeTime = false;

  // Start-up.
  void LoadData();
  // The same from a given configuration (a world without a file, tests).
  void LoadData(UpgradeData data);
  void Init() override;
  void Update() override;
  // The views hear of the frame's wallet changes once, here.
  void LateUpdate() override;
  void OnDestroy() override;
  // The building loader has handed every building to the registry.
  bool IsBuildingsLoaded() const { return buildingsLoaded_; }

  // Level storage.
  static std::string SaveTag(int id, const std::string& channel, int world);
  int GetBuildingLevel(int buildingId) const;
  int GetBuildLevel(int id) const { return GetBuildingLevel(id); }
  void SetBuildingLevel(int buildingId, int level);
  int GetUnitLevel(int unitId, int world = 0) const;
  void SetUnitLevel(int unitId, int level, int world = 0);
  bool IsUnlockBuilding(int buildingId) const;

  // Models.
  BuildingModel* GetBuildingData(int buildingId) const;
  UnitModel* GetUnitData(int unitId) const;
  // Without the error line, for callers that ask about ids that may not exist.
  BuildingModel* FindBuildingData(int buildingId) const;
  UnitModel* FindUnitData(int unitId) const;
  float GetUnitValue(int unitId) const;
  const std::vector<int>* GetUnitTypeIdList(UnitType unitType) const;
  const std::vector<std::shared_ptr<BuildingModel>>& dicBuildingModel() const { return buildings_; }
  const std::vector<std::shared_ptr<UnitModel>>& dicUnitModel() const { return units_; }

  // Refreshes. UpdateResEnough checks every model against the wallet and tells the views now.
  void UpdateResEnough();
  // A wallet change of a type the models are priced in: the flags it passes are set now, the
  // views are told at the end of the frame.
  void OnWalletChange(ResourcesType changed);
  void UpdateUnitModel(int unitId, bool isClickUpgrade);
  void UpdateBuildingModel(int buildingId);
  void UpdateStarLimit();
  void InitLimitStatus();
  void UpdateLimitStatus(LimitType limitType, int id);
  bool IsUnlockLimit(const LimitData* limitData) const;
  // (title key, level text) of a limit, for the upgrade panel.
  std::pair<std::string, std::string> GetLimitedText(const LimitData* limitData) const;

  // Flows.
  void UnlockUnit(int unitId);
  void MakeUnitCompleted(int unitId);
  void UpgradeUnit(int unitId, bool isExecuteUnlock = false);
  void UpgradeBuilding(int buildingId);
  void MakeUnlockBuilding(int buildingId, CallBack<> completed = {});
  void MakeCompletedBuilding(int buildingId);
  void UpdateSceneBuildData(int buildingId, bool isInit);
  void AddUnitSceneExp(int unitId, int startLevel, int endLevel);
  void UpdateDirector(int directorId);

  // Every building and unit id of the loaded configuration (as text) with its saved level in
  // `world` (0: the current world); the headless summary shows it.
  nlohmann::json LevelsSummary(int world = 0) const;

 private:
  void InitData();
  void BuildingNextLevel(int buildingId);
  void upgradeFinish(int unitId, int startLevel, int n, bool isExecuteUnlock);
  // Pays every item or none: all are checked first (items of one type together).
  bool PayAll(const std::vector<ResData>& items, const std::string& channel);
  int World(int world) const;
  friend engine::Routine BuildingLoader(UpgradeManager* self);
  friend engine::Routine MissionReplay(UpgradeManager* self);

  // Shared so the component stays copyable as the engine requires.
  std::vector<std::shared_ptr<BuildingModel>> buildings_;
  std::vector<std::shared_ptr<UnitModel>> units_;
  std::unordered_map<int, BuildingModel*> buildingById_;
  std::unordered_map<int, UnitModel*> unitById_;
  std::vector<ResSubscription> subscriptions_;
  bool buildingsLoaded_ = false;
  EnoughToBuy enough_;
  bool viewsPending_ = false;
  bool redDotPending_ = false;
};

}  // namespace driftholm
