#pragma once
// Repair points: damaged spots at the buildings of a world, each working through a fixed series
// of repair events from the world's configuration. While an event's condition holds (enough stars
// or enough food income) a marker shows above the point; at most one marker shows per building at
// a time, and only at unlocked buildings. Tapping the marker opens the repair panel.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "game/core/Ids.h"
#include "game/core/GameSceneDataRows.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

enum class RepairLimitType : int { None = 0, Star = 1, UpgradeValue = 2, Mission = 3 };
RepairLimitType ParseRepairLimitType(const std::string& name);

class RestorePoint : public engine::Component {
 public:
  engine::Handle<engine::GameObject> showPoint, startRepairFx, endRepairFx;
  BuildingType buildingType = BuildingType::Camp;
  std::optional<RepairPointData> pointData;
  const RepairEvent* repairEvent = nullptr;
  int repairIndex = 0;
  bool isRepairFinish = false;
  std::string msgSaveKey;
  // Saved progress past every series: what an unreadable progress row reads as.
  static constexpr int kSeriesDone = 1 << 20;

  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;

  // At registration: takes the next configured point of its building type and its saved progress.
  void Init();
  void UpdateRepairPointStatus();
  void UpdateStatus();
  void FinishCurEvent();

  int GetCurLv() const { return repairIndex + 1; }
  const RepairEvent* GetRepairEvent() const { return repairEvent; }
  bool IsRepairFinish() const { return isRepairFinish; }
  bool IsShowPoint() const;
  RepairLimitType LimitType() const;
  // Events finished so far.
  int DoneCount() const;

  // The saved-progress key of a point: world, point id and "_Index".
  static std::string SaveKey(int worldId, int pointId);

 private:
  void SetMarker(bool shown);
  engine::Routine RepairShow();
  bool registered_ = false;
};

class RepairCtrl : public SingleInstance<RepairCtrl> {
 public:
  std::vector<engine::Handle<RestorePoint>> restorePoints;
  std::map<BuildingType, std::vector<engine::Handle<RestorePoint>>> buildingRepairDic;
  engine::Handle<engine::GameObject> sceneHandGuide;

  void RegisteredRestorePoint(RestorePoint* point);
  // The start-up step once the game manager is ready: Star changes re-evaluate from now on.
  void IninValue();
  bool UpdateRepairState(RepairLimitType key);
  void UpdateBuildRepairState(BuildingType buildingType);
  bool IsCanShowRepairPoint(BuildingType buildingType);
  // The first registered point whose marker shows.
  std::pair<bool, RestorePoint*> HasRestorePoint();
  void ShowHandGuide();
  void HideSceneHand();
  // Finds the showing point whose current event has the lowest id; stores nothing.
  void CheckRepairButtonTip();
  void BtnTipsOnClick(engine::GameObject* obj);
  // How often the Star amount was subscribed (once per world).
  bool watchingStars() const { return starWatches_ > 0; }
  int starWatches() const { return starWatches_; }

  // The configured points of the world, handed to scene points of a type in turn, and the events.
  bool TryGetRepairPointMsg(BuildingType buildingType, RepairPointData& repairPoint);
  bool TyyGetRepairPointMsg(int id, RepairPointData& repairPoint);
  const RepairEvent* TryGetRepairEvent(int id);

 private:
  void BuildTables();
  bool tablesBuilt_ = false;
  std::map<int, RepairPointData> idRepairPointDic_;
  std::map<BuildingType, std::vector<RepairPointData>> typeRepairPointDic_;
  std::map<int, const RepairEvent*> idRepairEventsDic_;
  int starWatches_ = 0;
};

}  // namespace driftholm
