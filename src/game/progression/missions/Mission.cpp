/*
 * Turns configured missions into usable ones and keeps their progress for one world. OnAfterRead
 * and GetCurrency parse the text fields, then Init indexes the missions by id and lays the saved
 * progress over them. The dictionaries and lists hold pointers into config_, so its mission
 * vectors must not be resized afterwards. Changes go to the mission and to missionSaveData, but
 * are stored only after SaveMissions has requested a write, which WriteMissions carries out at the
 * commit or on destruction.
 */
#include "game/progression/missions/Mission.h"

#include <algorithm>
#include <charconv>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/StarLevelManager.h"

namespace driftholm {

DH_JSON_RECORD_DEFINE(Mission, id, priority, preMission, preStar, conditionType, conditionValue, dataId, reward,
                      rewardId, icon, desc)
DH_JSON_RECORD_DEFINE(WorldMission, id, order, missions)
DH_JSON_RECORD_DEFINE(MissionConfig, missionsGroup, achieveMissionGroup)

namespace {
// Accepts a number only if it fills the whole text: "12" and "-5" pass, while "", " 12", "+5",
// "12a" and values too large for an int give nullopt.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

// Bad config text is logged and does not stop loading: an unknown condition type becomes None, and
// a target that is empty or not a number stays kAnyTarget.
void Mission::OnAfterRead() {
  missionState = MissionState::NotUnLock;
  if (auto type = ConditionTypeFromName(conditionType)) {
    eType = *type;
  } else {
    engine::Log::Error("任务 " + std::to_string(id) + " 的条件类型 '" + conditionType + "' 不存在");
    eType = ConditionType::None;
  }
  GetCurrency();
  targetId = kAnyTarget;
  if (!dataId.empty()) {
    if (auto target = ParseInt(dataId)) {
      targetId = *target;
    } else {
      engine::Log::Error("任务 " + std::to_string(id) + " 的目标 '" + dataId + "' 不是数字");
    }
  }
}

// Reads "amount" or "amount/unit": "250" gives 250 without a unit, "250/b" gives 250 with unit
// "b", and anything after a second slash is ignored. An empty or unreadable amount leaves
// conditionValue1 as it was.
void Mission::GetCurrency() {
  const std::string_view text = conditionValue;
  const auto slash = text.find('/');
  // Without a slash, find returns npos and substr takes the whole text; the same holds for the
  // unit below.
  const std::string_view first = text.substr(0, slash);
  if (first.empty()) return;
  const auto number = ParseInt(first);
  if (!number) {
    engine::Log::Error("任务 " + std::to_string(id) + " 的目标数量 '" + conditionValue + "' 不是数字");
    return;
  }
  if (slash == std::string_view::npos) {
    conditionValue1 = Currency(*number);
    return;
  }
  std::string_view unit = text.substr(slash + 1);
  unit = unit.substr(0, unit.find('/'));
  conditionValue1 = Currency(*number, unit);
}

void Mission::SetData(const MissionSave& save) {
  progressValue = save.progressValue;
  missionState = save.m_missionState;
}

// ---------------------------------------------------------------- MissionData

MissionData::MissionData(MissionConfig config) : config_(std::move(config)) {
  // A frame writes the record at most once, in its commit, and only when it changed.
  commitWriter_ = engine::PrefStore::AddCommitWriter([this] { WriteMissions(); });
}

MissionData::~MissionData() {
  // The writer captures this, so it must be gone before the object is.
  engine::PrefStore::RemoveCommitWriter(commitWriter_);
  // A world closed within a frame still keeps what that frame changed.
  if (engine::PrefStore::Current()) WriteMissions();
}

// Meant to run once per object, since the lists are appended to and not cleared. Ids should be
// unique across both groups: in allMissionDic a milestone mission replaces an ordinary one with
// the same id.
void MissionData::Init(int world) {
  world_ = world;
  for (auto& group : config_.missionsGroup) idMissionDic[group.id] = &group;
  for (auto& group : config_.achieveMissionGroup) idAchieveDic[group.id] = &group;
  if (auto it = idMissionDic.find(world); it != idMissionDic.end()) {
    for (Mission& m : it->second->missions) {
      ordinaryMissionDic[m.id] = &m;
      allMissionDic[m.id] = &m;
      allMissions.push_back(&m);
      curMissionList.push_back(&m);
    }
  } else {
    engine::Log::Error("任务配置中没有世界 " + std::to_string(world) + " 的普通任务");
  }
  // Lowest priority number first, ties by id: ids 7, 3 and 5 with priorities 1, 2 and 1 come out
  // as 5, 7, 3. The id makes the order independent of the config's.
  std::sort(curMissionList.begin(), curMissionList.end(), [](const Mission* a, const Mission* b) {
    return a->priority != b->priority ? a->priority < b->priority : a->id < b->id;
  });
  if (auto it = idAchieveDic.find(world); it != idAchieveDic.end()) {
    for (Mission& m : it->second->missions) {
      achieveMissionDic[m.id] = &m;
      allMissionDic[m.id] = &m;
      allMissions.push_back(&m);
      curAchieveList.push_back(&m);
    }
  } else {
    engine::Log::Error("任务配置中没有世界 " + std::to_string(world) + " 的里程碑任务");
  }
  // Needs idMissionDic filled, because a world without a record builds one from its ordinary
  // missions.
  InitSaveMissions(world);
  for (const MissionSave& save : missionSaveData.missionSaves()) {
    // The later of two entries of one id is the one that counts.
    if (missionSaveData.Find(save.missionID) != &save) continue;
    // Saved entries whose id is in neither dictionary are passed over, and missions without an
    // entry keep their configured start.
    if (auto it = ordinaryMissionDic.find(save.missionID); it != ordinaryMissionDic.end()) {
      it->second->SetData(save);
    } else if (auto a = achieveMissionDic.find(save.missionID); a != achieveMissionDic.end()) {
      a->second->SetData(save);
    }
  }
}

const std::unordered_map<int, Mission*>* MissionData::GetMiisionDict(MissionType missionType) const {
  switch (missionType) {
    case MissionType::Ordinary: return &ordinaryMissionDic;
    case MissionType::All: return &allMissionDic;
  }
  engine::Log::Error("没有这个类型的任务字典：" + std::to_string(static_cast<int>(missionType)));
  return nullptr;
}

// Covers ordinary and milestone missions alike. An unknown id is logged and gives null, on which
// the two Modify methods change nothing.
Mission* MissionData::Find(int id) const {
  const auto it = allMissionDic.find(id);
  if (it != allMissionDic.end()) return it->second;
  engine::Log::Error("MissionMgr::ModifyMissionState-> id " + std::to_string(id) + " 任务不存在！");
  return nullptr;
}

void MissionData::ModifyMissionState(int id, MissionState missionState) {
  Mission* m = Find(id);
  if (!m) return;
  m->missionState = missionState;
  // An entry holds progress and state together, so the unchanged half is passed along too. Storing
  // it still takes a SaveMissions call.
  missionSaveData.SaveMission(id, m->progressValue, m->missionState);
}

void MissionData::ModifyMissionProgreesValue(int id, const Currency& value) {
  Mission* m = Find(id);
  if (!m) return;
  m->progressValue = value;
  missionSaveData.SaveMission(id, m->progressValue, m->missionState);
}

// Changes the record alone; the Mission in memory keeps its progress and state.
void MissionData::UpdataMission(int id, const Currency& progress, MissionState state) {
  missionSaveData.SaveMission(id, progress, state);
}

// A preMission of 0 or -1 means there is none. Otherwise that mission's reward must have been
// taken, as merely finishing it is not enough, and an id that is not found blocks the mission.
bool MissionData::IsPreMissionComplete(const Mission& mission, const MissionData& data) {
  if (mission.preMission == 0 || mission.preMission == -1) return true;
  const auto it = data.allMissionDic.find(mission.preMission);
  return it != data.allMissionDic.end() && it->second->missionState == MissionState::HasGotRewards;
}

bool MissionData::IsPreStarComplete(const Mission& mission) const {
  return StarLevelManager::CurrentStarLevel() >= mission.preStar;
}

bool MissionData::IsPreconditionComplete(const Mission& mission) const {
  return IsPreMissionComplete(mission) && IsPreStarComplete(mission);
}

// Leaves missionSaveData filled in either case: from the stored text if it can be read, else with
// the ordinary missions in their present state.
void MissionData::InitSaveMissions(int world) {
  const std::string key = MissionRecordKey(world);
  const std::string text = PlayerPrefsDictionary::GetString(key, "");
  if (!text.empty()) {
    if (auto record = ReadMissionRecord(text)) {
      missionSaveData = std::move(*record);
      return;
    }
    // The unreadable text stays on the device under its own key; the world starts afresh.
    engine::PlayerPrefs::SetString(MissionRecordBackupKey(world), text);
    engine::Log::Error("世界 " + std::to_string(world) + " 的任务存档无法读取，已另存为 " +
                       MissionRecordBackupKey(world) + "，任务从头开始");
  }
  missionSaveData = MissionSaveData();
  if (auto it = idMissionDic.find(world); it != idMissionDic.end()) {
    for (const Mission& m : it->second->missions) missionSaveData.SaveMission(m.id, m.progressValue, m.missionState);
  }
  // The request has to come first, as WriteMissions returns at once without one. Together they
  // store the fresh record right away instead of at the next commit.
  SaveMissions(world);
  WriteMissions();
}

// Only raises the flag, so many calls within a frame cost one write. The argument is ignored; the
// write goes to world_.
void MissionData::SaveMissions(int) { saveRequested_ = true; }

void MissionData::WriteMissions() {
  if (!saveRequested_) return;
  // The request is used up even if nothing changed, so a later change needs a new one. A change
  // without a request stays marked in missionSaveData until one comes.
  saveRequested_ = false;
  if (!missionSaveData.changed()) return;
  PlayerPrefsDictionary::SetString(MissionRecordKey(world_), missionSaveData.Text());
  missionSaveData.ClearChanged();
}

}  // namespace driftholm
