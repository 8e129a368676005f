#pragma once
// The missions of the world being played: loaded at start-up, accepted and finished as their
// preconditions and targets are met, three of them visible at a time in slots that survive a
// restart, advanced by every feature through one progress entry point, paid once when claimed,
// with the way to the place where a mission is done and the task arrows over the buildings.
//
// A report names a condition and a target: a unit or building id reaches only the missions with
// that target, -999 only the missions without one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"
#include "game/core/ConditionType.h"
#include "game/core/Currency.h"
#include "game/core/SingleInstance.h"
#include "game/progression/missions/Mission.h"

namespace driftholm {

class MissionManager : public SingleInstance<MissionManager> {
 public:
  static constexpr const char* missionDataPath = "GameData/mission_data";
  static constexpr int size = 3;

  int m_iWorldID = 0;
  // Bucket key (the condition and the target) -> the missions a report of that key advances.
  std::unordered_map<std::int64_t, std::vector<int>> conditionTypeCdDic;
  std::unique_ptr<MissionData> m_missionData;
  // The replacement last chosen.
  Mission* mission = nullptr;
  // The visible missions, slot 0 first.
  std::vector<Mission*> curMissionList;
  int rewardId = 0;
  bool isMissionTipsInit = false;
  // Scratch of the task arrows: building -> missions wanting a decision, in the order first met;
  // mission -> whether its arrow shows.
  std::vector<std::pair<int, std::vector<int>>> dicBuildTipsMission;
  std::unordered_map<int, bool> dicShowOrHide;
  bool isOpenNewSave = false;

  // The views over the missions, bound by each view while it lives; unbound ones are skipped.
  struct Views {
    // The task list is on screen; its rows are redrawn.
    std::function<bool()> isTaskPanelShown;
    std::function<void()> updateTaskPanel;
    // The side tips of the upgrade panel, with the visible missions a report touched.
    std::function<void(const std::vector<int>& ids)> updateMissionTips;
    // The milestone bar of "TaskProgress".
    std::function<void()> updateMilestoneProgress;
  };
  inline static Views views;

  void OnDestroy() override;

  void InitMissions(int worldId);
  // The same with the missions given rather than read (tests and tools).
  void InitMissions(int worldId, MissionConfig config);
  // The progress entry point.
  void UpdateMission(ConditionType conditionType, const Currency& value, int id);
  void UpdateMission(ConditionType conditionType, int value, int id) { UpdateMission(conditionType, Currency(value), id); }

  // The world's mission, or a placeholder that counts as rewarded.
  Mission* GetMission(int id);
  bool IsMissionGotRewards(int missionId) const;
  // Ordinary missions claimed in this world: the last milestone's progress.
  int GetMissionFinishCount() const;
  bool TryGetCurMilestoneMission(int& id) const;
  static bool IsProgressType(ConditionType conditionType);
  static bool IsHasMisssionGuide(ConditionType conditionType);
  std::string sortIdTag() const;

  // Pays an ordinary or a milestone mission whose target is reached; false (and nothing paid)
  // for any other state or an unknown id.
  bool GetNormalMissionReward(int missionId, int multiple);
  bool GetMilestoneMissionReward(int missionId, int multiple);
  Mission* GetOneMission(const std::vector<Mission*>& currentMissions);
  void MissionTipGuide(int missionId);
  void UpdateTips();
  void GMFinishCurMission();

  // The claim of a visible mission as the task list makes it: paid once, the others moved up and
  // the next mission put last (the slots saved), one claim counted towards the milestones, the HUD
  // unlocks rechecked.
  // False when the mission is not visible or not claimable.
  bool ClaimMission(int missionId, int multiple = 1);
  // The visible mission ids in slot order, and the ids whose reward waits or was claimed.
  std::vector<int> VisibleIds() const;
  std::vector<int> ClaimableIds() const;
  std::vector<int> ClaimedIds() const;

  // The bucket key of a condition and a target.
  static std::int64_t BucketKey(ConditionType type, int targetId) {
    return (static_cast<std::int64_t>(type) << 32) | static_cast<std::uint32_t>(targetId);
  }

 private:
  friend engine::Routine TaskArrowLoop(engine::Handle<MissionManager> self);
  void MissionUnlockUpdate(bool save);
  void BuildVisibleList();
  void UpdateMissionProgress(ConditionType type, const Currency& amount, int id);
  bool IsVisible(int missionId) const;
  bool NeedsViewRefresh(ConditionType type, int id) const;
  void DecideArrow(const Mission& m, bool finished);
  void Seed(Mission* m);
  bool PayMission(int missionId, int multiple);
  void SaveSlots();

  Mission placeholder_;
};

}  // namespace driftholm
