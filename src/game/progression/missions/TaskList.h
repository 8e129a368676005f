#pragma once
// The HUD's task list: one row per visible mission with its description, progress and reward,
// and a claim button once it is finished. A claim pays once through the mission manager; the
// mission that takes the claimed slot slides in from the right.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/missions/Mission.h"

namespace driftholm {

class MainUI;

class TaskItem : public engine::Component {
 public:
  engine::Handle<engine::Text> txtTaskDesc, txtRewardDesc, txtProgress;
  engine::Handle<engine::Image> imgProgress;
  engine::Handle<engine::Button> btnGetRewards;
  int curTaskID = -1;
  MissionState curState = MissionState::NotUnLock;
  // The claim button is shown.
  bool CanGetReward = false;

  void InitValue(const Mission& mission);
  void UpdateTask(const std::string& progressStr, float progress, MissionState state);

  // The mission's description: "**" is the abbreviated target, "$$" the last character of its
  // data id when it has one.
  static std::string Describe(const Mission& mission);
};

class TaskListPanel : public engine::Component {
 public:
  static constexpr int kSlots = 3;
  // Where a slot's row rests, and where a replacement starts its slide.
  static constexpr float kSlideFromX = 871;

  std::vector<engine::Handle<TaskItem>> normalTaskList;
  // The milestone bar over the claims, and the gift that claims a milestone reached.
  engine::Handle<engine::Image> milestoneFill;
  engine::Handle<engine::Button> gift;
  // Milestone claims in this world.
  static std::string MilestoneCountKey(int worldId) { return "mileStoneNum" + std::to_string(worldId); }

  // Builds the rows under the HUD's task list and binds them to the visible missions.
  static TaskListPanel* Attach(MainUI& hud);
  // Progress texts, fills and buttons of every row.
  void UpdateTask();
  // Which mission each row shows.
  void RefreshTaskPanel();
  // The row's claim: pays once, then the slot's new mission slides in.
  bool Claim(int slot);
  // The milestone bar's fill and the gift's state.
  void RereshProgress();
  // Pays the first milestone reached `multiple` times and counts it; false when none is reached.
  bool ClaimMilestone(int multiple);

  void OnDestroy() override;

 private:
  void Build();
};

}  // namespace driftholm
