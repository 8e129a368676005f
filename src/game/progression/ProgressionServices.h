#pragma once
// Stand-ins for missions, star levels, collection, chests, exploration and rewards.
#include <string>
#include <vector>

#include "game/core/ConditionType.h"
#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

struct MissionProgress {
  ConditionType type;
  std::string amount;
  int targetId;
};

class MissionManager : public SingleInstance<MissionManager> {
 public:
  void InitMissions(int worldId) { StandInCall("MissionManager.InitMissions"); }
  void UpdateMission(ConditionType type, const Currency& amount, int targetId) {
    progress.push_back({type, amount.GetValueNumber(), targetId});
  }
  void UpdateMission(ConditionType type, int amount, int targetId) { UpdateMission(type, Currency(amount), targetId); }
  std::vector<MissionProgress> progress;  // what features reported, newest last
  // No mission is complete until the missions land.
  int GetMissionFinishCount() const { return 0; }
  bool IsMissionGotRewards(int missionId) const {
    StandInCall("MissionManager.IsMissionGotRewards " + std::to_string(missionId));
    return false;
  }
  void MissionTipGuide(int missionId) { StandInCall("MissionManager.MissionTipGuide " + std::to_string(missionId)); }
};

// Until the star levels land the level is the world's Star amount, and the experience bar reads
// the StarEXP amount against the level's row of the world configuration.
class StarLevelManager : public SingleInstance<StarLevelManager> {
 public:
  void Init() override;
  int GetStarLevel() const;
  Currency GetCurMaxExp() const;
  float GetSceneProgress() const;
  // Raised with the new level when it changes.
  CallBack<int> starAct;

 private:
  int shownLevel_ = -1;
};

class MunicipalManager : public SingleInstance<MunicipalManager> {
 public:
  void Init() override { StandInCall("MunicipalManager.Init"); }
};

class CustomConditionManager : public SingleInstance<CustomConditionManager> {
 public:
  void Init() override { StandInCall("CustomConditionManager.Init"); }
};

class CollectionManager : public SingleInstance<CollectionManager> {
 public:
  void Init() override { StandInCall("CollectionManager.Init"); }
};

class ExploreMgr : public SingleInstance<ExploreMgr> {
 public:
  void Init() override { StandInCall("ExploreMgr.Init"); }
};

class ChestManager : public SingleInstance<ChestManager> {
 public:
  void Init() override { StandInCall("ChestManager.Init"); }
};

class DailyLoginManager {
 public:
  static void Init() { StandInCall("DailyLoginManager.Init"); }
};

class DropCtrl : public engine::Component {
 public:
  void InitItemDrop() { StandInCall("DropCtrl.InitItemDrop"); }
  void Unlock() { isUnlock = true; }
  bool isUnlock = false;
};

}  // namespace driftholm
