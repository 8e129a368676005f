#pragma once
// The registry of the building scenes of the current world: finds a scene by building or unit id,
// holds the init barrier that opens once every building has its saved state, loads the level
// models one at a time, forwards level changes to the scenes and routes taps on buildings.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/buildings/BuildingTag.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class BuildSceneBase;
class BuildLock;
class BuildOffset;
class BuildUnlockTips;

// Registers the prefab builders of the buildings' level models.
void RegisterBuildingModels();


class BuildManager : public SingleInstance<BuildManager> {
 public:
  static inline const std::string modelPath = "Assets/zDriftholm/Resource/Build/Scene_";

  struct WaitingLoading {
    int id = 0;
    CallBack<int> loadFinish;
    bool guidance = false;  // the tutorial's load: model level 1, answered with loadFinish(id)
  };

  std::map<int, engine::Handle<BuildSceneBase>> buildsUnitDict;
  std::map<int, engine::Handle<BuildSceneBase>> buildsDict;
  CallBack<> initCompletedAction;
  std::map<int, engine::Handle<engine::GameObject>> dicBuildingPrefabs;
  bool init = false;
  bool isResLoading = false;
  std::deque<WaitingLoading> waitingLoading;
  // Locks waiting for a building or unit id.
  std::map<int, std::vector<engine::Handle<BuildLock>>> BuildLockDic;
  // The unlock hints that have started (the tutorial shows them all when it ends).
  std::vector<engine::Handle<BuildUnlockTips>> TipsList;
  // Offsets waiting for their levels, and the same under each id they wait for.
  std::vector<engine::Handle<BuildOffset>> buildOffsets;
  std::map<int, std::vector<engine::Handle<BuildOffset>>> buildOffsetsDict;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Registration and lookup.
  void AddBuild(BuildSceneBase* buildSceneBase);
  void AddUnit(BuildSceneBase* buildSceneBase, int unitId, const std::string& unitName);
  BuildSceneBase* GetBuild(int unitId);
  bool IsUnlockBuild(int unitId);

  // Init barrier.
  void Init() override;
  void InitCompleted();
  void AddInitCompleted(CallBack<> action);

  // Level changes from the upgrade model.
  void BuildUpGrade(int buildId, int level);
  void UnlockUnit(int unitId);
  void UnitUpGrade(int unitId, int level);
  void OtherBuildUpgrade(int buildId, int level);
  void BuildMake(int buildingId);
  void BuildMakeUnlock(int buildingId);
  void UnitMakeUnlock(int unitId);
  void InitBuildingMake(int buildingId);
  void UpradePanelShowOrHide(bool isShow);

  // Level models.
  void LoadingBuildingPrefabs(int buildingId, CallBack<int> loadFinish);
  void GuidanceLoadingBuildingPrefabs(int buildingId, CallBack<> loadFinish);
  bool IsLoadBuildingPrefab(int buildingId);
  engine::GameObject* GetBuildingPrefab(int buildingId);
  std::string GetBuildingModelPath(int buildingId, int modelLevel = -1);

  // Taps.
  void SceneClickBuilding(const BuildingTag& buildingTag);

  // Locks wait for building or unit levels; judged when the barrier opens and on level changes.
  void AddBuildLock(BuildLock* lock);
  void RemoveBuildLock(BuildLock* lock);
  void JudgeBuildLock(int UnitId);
  void JudgeAllBuildLock();
  void AddBuildOffset(BuildOffset* offset);
  void RemoveBuildOffset(BuildOffset* offset);
  void BuildOffsetUpdata(int unitId);
  void AddTips(BuildUnlockTips* tips);
  void RemoveTips(BuildUnlockTips* tips);

 private:
  void Request(WaitingLoading request);
  void OnLoaded(const std::string& key, int buildingId, engine::GameObject* model);
  void OnLoadFailed(const std::string& key, int buildingId);
  void Finish(WaitingLoading& request);
  void ServeQueue();
  void RunPending();

  std::string loadingKey_;
  WaitingLoading current_;
  std::map<int, std::string> waitingKeys_;  // the asset key each waiting model was loaded from
};

}  // namespace driftholm
