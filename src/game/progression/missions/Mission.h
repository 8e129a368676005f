#pragma once
// The missions of the worlds as the configuration "GameData/mission_data" gives them, one mission's
// run-time state, and the mission data of the world being played with its indexes. Every list and
// index of a world's data holds the same mission objects, so a change is seen everywhere at once.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/ConditionType.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/progression/missions/MissionSave.h"

namespace driftholm {

// Which index to use.
enum class MissionType { All = 0, Ordinary = 1 };

struct Mission {
  // In the configuration.
  int id = 0;
  int priority = 0;
  int preMission = 0;  // 0 or -1: none
  int preStar = 0;
  std::string conditionType;
  std::string conditionValue;  // "N" or "N/unit"
  std::string dataId;          // a unit or building id, or empty for any target
  ResData reward;
  int rewardId = 0;
  Currency conditionValue1;  // the target, from conditionValue
  std::string icon;
  std::string desc;

  // Run-time.
  MissionState missionState = MissionState::NotUnLock;
  ConditionType eType = ConditionType::None;
  Currency progressValue;
  // The target id reports name to reach this mission: dataId's number, kAnyTarget when empty.
  int targetId = kAnyTarget;

  void OnAfterRead();
  // Sets the target from conditionValue; a text without a first number leaves it.
  void GetCurrency();
  void SetData(const MissionSave& save);
  bool IsConditionComplete() const { return progressValue >= conditionValue1; }
};

struct WorldMission {
  int id = 0;  // the world
  std::vector<int> order;
  std::vector<Mission> missions;
};

// The file as read.
struct MissionConfig {
  std::vector<WorldMission> missionsGroup;
  std::vector<WorldMission> achieveMissionGroup;
};

DH_JSON_RECORD_DECLARE(Mission)
DH_JSON_RECORD_DECLARE(WorldMission)
DH_JSON_RECORD_DECLARE(MissionConfig)

// The mission data of one world, built once per world start.
class MissionData {
 public:
  explicit MissionData(MissionConfig config);
  ~MissionData();
  MissionData(const MissionData&) = delete;
  MissionData& operator=(const MissionData&) = delete;

  // Builds the indexes and lists of the world and applies its saved record.
  void Init(int world);

  std::map<int, WorldMission*> idMissionDic, idAchieveDic;
  // The world's ordinary missions by priority, then id; its milestones in configuration order.
  std::vector<Mission*> curMissionList, curAchieveList;
  // Id -> mission; the "All" index is walked ordinary missions first, both in configuration order.
  std::vector<Mission*> allMissions;
  std::unordered_map<int, Mission*> allMissionDic, ordinaryMissionDic, achieveMissionDic;
  MissionSaveData missionSaveData;

  const std::unordered_map<int, Mission*>* GetMiisionDict(MissionType missionType) const;
  // Sets the state (or the progress) of a mission and writes both into the record.
  void ModifyMissionState(int id, MissionState missionState);
  void ModifyMissionProgreesValue(int id, const Currency& value);
  // Writes the values into the record only.
  void UpdataMission(int id, const Currency& progress, MissionState state);

  static bool IsPreMissionComplete(const Mission& mission, const MissionData& data);
  bool IsPreMissionComplete(const Mission& mission) const { return IsPreMissionComplete(mission, *this); }
  bool IsPreStarComplete(const Mission& mission) const;
  bool IsPreconditionComplete(const Mission& mission) const;

  // The record of the world: loaded or made at the start, written when it changed.
  void InitSaveMissions(int world);
  // Asks for the record to be written (once, at the frame's commit, and only if it changed).
  void SaveMissions(int world);
  // Writes the record now when it changed.
  void WriteMissions();
  int world() const { return world_; }

 private:
  Mission* Find(int id) const;

  MissionConfig config_;
  int world_ = 0;
  bool saveRequested_ = false;
  int commitWriter_ = 0;
};

}  // namespace driftholm
