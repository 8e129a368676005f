#pragma once
// The HUD's task list: the visible missions side by side, each with its icon, description,
// progress and reward, a details button and, once finished, a claim button. A claim pays once
// through the mission manager; the others move up and the next mission slides in from the right.
// Over the tasks, a strip of segments counts the claims towards the next milestone, with the gift
// that opens the milestone pop-up.
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/missions/Mission.h"

namespace driftholm {

class MainUI;

class TaskItem : public engine::Component {
 public:
  engine::Handle<engine::Text> txtTaskDesc, txtRewardDesc, txtProgress;
  engine::Handle<engine::Image> imgProgress, imgMissionIcon, rewardIconImage;
  engine::Handle<engine::Button> btnGetRewards, btnOpenMessage;
  int curTaskID = -1;
  MissionState curState = MissionState::NotUnLock;
  // The claim button is shown.
  bool CanGetReward = false;

  void InitValue(const Mission& mission);
  void UpdateTask(const std::string& progressStr, float progress, MissionState state);
  // Opens "TaskMessage" with this item's mission.
  void OpenTaskMessage();

  // The mission's description: "**" is the abbreviated target, "$$" the last character of its
  // data id when it has one.
  static std::string Describe(const Mission& mission);
  // The reward as the item shows it: an income reward is that many seconds of wood income.
  static Currency RewardAmount(const Mission& mission);
};

class TaskListPanel : public engine::Component {
 public:
  static constexpr int kSlots = 3;
  // Where the three places rest, and where a replacement starts its slide.
  static constexpr float kSlotX[kSlots] = {127, 375, 623};
  static constexpr float kSlideFromX = 871;

  // The items in place order (place 0 on the left).
  std::vector<engine::Handle<TaskItem>> normalTaskList;
  engine::Handle<engine::Transform> itemsParent;
  // The strip: every segment's own image is its lit fill, child 1 its highlight.
  std::vector<engine::Handle<engine::GameObject>> progressParent;
  engine::Handle<engine::Transform> segmentsParent;
  engine::Handle<engine::Button> gift, giftProgress;
  engine::Handle<engine::GameObject> redot, maskGift, allFinishTask, giftPulse;
  engine::Handle<engine::Text> allFinishText;
  // The claims counted towards the current milestone, over the strip.
  engine::Handle<engine::Text> stripText;
  engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

  // No visible mission is accepted or waiting for its reward.
  bool isAllFinish = false;
  bool HaveNormalTaskFinish = false;
  int canGetRewardNum = 0;
  // The pulse's phase, 0 to 1 and back.
  float lerpTime = 0;
  // The last claim found no further mission.
  bool isFinishAllTask = false;

  // Builds the list under the HUD's "TaskPanel" and binds it to the visible missions.
  static TaskListPanel* Attach(MainUI& hud);
  // Progress texts, fills and buttons of every item.
  void UpdateTask();
  // Which mission each item shows.
  void RefreshTaskPanel();
  // The claim of the item in `place`: pays once, then the others move up and the next slides in.
  bool Claim(int place);
  // The segment strip and the gift's state.
  void RereshProgress();
  // 84 high with nothing left to do, else 235 (the HUD sizes it from `isAllFinish`).
  void UpdatePanelSize();
  // How many visible tasks wait for their claim, and whether any does.
  void CurMissionCanGetReward();
  void UpdateIconStatus();
  // The first unlit segment, 0 when all are lit.
  int IndexProgressParent() const;
  // Some visible mission has reached its target (the tutorial points at it).
  bool isHasTaskFinish() const;
  TaskItem* GetFristItem() const;
  // Every segment's highlight.
  void SetHighlights(engine::Color color);
  void SetHighlightAlpha(float alpha);
  // Lights every segment at once (a milestone is reached) or none (one was claimed).
  void SetSegmentsLit(bool lit);

  // Counts lit of a strip of `segments` for a milestone `progress` of `target`: every one when a
  // milestone waits for its claim.
  static int LitSegments(int segments, int progress, int target, bool claimable);
  // The pulse's alpha at game time `seconds`: 0 to 0.5 and back every 3 s.
  static float PulseAlpha(double seconds);

  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void MoveTaskItem();
  engine::GameObject* AddSegment();
  bool MilestoneClaimable() const;
};

}  // namespace driftholm
