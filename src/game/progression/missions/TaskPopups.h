#pragma once
// The task list's pop-ups: "TaskMessage" (one task's details and the way to where it is done),
// "TaskProgress" (the milestone bar with a marker per milestone, claimed once or twice after a
// rewarded ad) and "MilstoneRewardPanel" (the celebration that counts the milestone claims and
// pays the claimed milestone when it is closed).
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/progression/missions/Mission.h"
#include "game/ui/PanelBase.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace engine {
class ScrollRect;
}  // namespace engine

class TaskMessage : public PanelBase {
 public:
  static constexpr const char* kName = "TaskMessage";

  engine::Handle<engine::GameObject> taskMessagebg, mask;
  engine::Handle<engine::Text> taskDes, rewardValue, messageProgressStr, rewardTitle, messageTitle;
  engine::Handle<engine::Image> messageProgress, icon, rewardIcon;
  engine::Handle<engine::Button> taskGuide, taskMessageHideBtn;
  int missId = 0;

  void Init() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  // Fills the pop-up from the mission.
  void RereshMessage(int taskId);
  // The guide button leads to where the mission is done.
  void MissionGuideBtn();
  void ReloadLanguage();

  static void RegisterPrefab();
};

// One milestone's marker on the bar.
class RewardTip : public engine::Component {
 public:
  engine::Handle<engine::GameObject> reached, claimed;
  engine::Handle<engine::Text> targetText, rewardText;
  engine::Handle<engine::Image> iconImage, tick;
  int missionId = 0;
  ResourcesType rewardType = ResourcesType::None;
  bool isCanGetReward = false;
  bool isHasGotReward = false;

  void InitValue(const Mission& milestone);
  void Show();
  void OnCloned(const engine::CloneMap& map) override;
  void FinishiGetReward();
  // The tick pops in after `delay`; `done` runs when it has settled.
  void FinishiGetRewardAni(float delay, std::function<void()> done);
};

// The bar of the milestone pop-up.
class AchievelMission : public engine::Component {
 public:
  engine::Handle<RewardTip> rewardTip;  // the template
  engine::Handle<engine::Image> progressBg, progress;
  engine::Handle<engine::ScrollRect> scrollRect;
  engine::Handle<engine::RectTransform> content;
  std::vector<engine::Handle<RewardTip>> rewardTipList;
  std::vector<Mission*> cuAchieveMssion;
  // Takes the mission manager's milestones again when its table was reloaded since.
  void Resync();
  bool isCanGetReward = false;
  int maxRewardCount = 0, getRewardCount = 0, canRewardCount = 0;
  // A newer milestone became claimable since the pop-up was last opened.
  bool isGetRewardTips = false;
  int lastRewardIndex = -1;

  // Builds a marker per milestone.
  void InitValue(const std::vector<Mission*>& missionList);
  // States, the claimable count and the fill.
  void UpdateProgress();
  void RefreshValue(const std::vector<Mission*>& missionList);
  // The first marker that waits for its claim, or null.
  RewardTip* GetRecentReward() const;
  // The bar comes to rest with the newest claims in view.
  void UpdateShow();
  // The claim animation of the first reached milestone; `done` runs when it ends.
  void GetRewardAni(std::function<void()> done);
};

class TaskProgress : public PanelBase {
 public:
  static constexpr const char* kName = "TaskProgress";
  static constexpr const char* kDoublePlacement = "Mission_Ads_Double";

  engine::Handle<AchievelMission> achievelMission;
  engine::Handle<engine::GameObject> taskProgressbg, mask;
  engine::Handle<engine::Text> ProgressDes, rewardValueProgress, rewardTitleProgress, ProgressTitle;
  engine::Handle<engine::Image> rewardIcon;
  engine::Handle<engine::Button> taskProgressHideBtn, laterBtn, getRewardBtn, doubleRewardBtn;
  bool isCanGetReward = false;
  // The multiple of the milestone payout waiting for "MilstoneRewardPanel".
  int mutipal = 1;

  void Init() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void UpdateBtnStatus(bool enable);
  bool HasGotAllReward() const;
  // Shows the reward of milestone `taskId`.
  void RereshProgress(int taskId);
  void GetRewardBtnOnClick();
  void DoubleRewardBtnOnClick();
  void ReloadLanguage();

  static void RegisterPrefab();

 private:
  // After the marker animation: the celebration takes over and pays when it closes.
  void Claimed(int multiple);
  bool claiming_ = false;
};

class MilstoneRewardPanel : public PanelBase {
 public:
  static constexpr const char* kName = "MilstoneRewardPanel";

  engine::Handle<engine::Button> cotinueHideBtn, speedBtn;
  engine::Handle<engine::GameObject> box, rewardBg, starsParent;
  engine::Handle<engine::Text> taskRewardProgressTitle, taskRewardTitle, taskRewardContinue, rewardText;
  engine::Handle<engine::Image> starHollow, starSolid, rewardIcon;
  int getRewardCount = 0;
  // The time factor of the pop-in; the speed button lowers it.
  float ratio = 1;
  ResourcesType rewardType = ResourcesType::None;

  void Init() override;
  std::string GetName() override { return kName; }
  // The show and hide actions of the popup: counts the claim, shows the reward; pays it.
  void ShowRewardPanel();
  void HideRewardPanel();
  void ShowValue(ResourcesType type, int value, const Currency& currency);
  void SpeedUpRatio();
  void ReloadLanguage();
  void Bg();

  // Milestone claims in a world.
  static std::string CountKey(int worldId);
  static void RegisterPrefab();

 private:
  void PopIn();
};

// Registers the three pop-ups' assets.
void RegisterTaskPopups();

// The pop-up of type T once it is made, else null (asking never makes it).
template <class T>
T* FindTaskPopup() {
  if (UIManager::IsNull()) return nullptr;
  // Asked every frame by the task list.
  static PanelLookup<T> made(T::kName);
  return UIManager::Instance()->panelNameDict.Made(made);
}

}  // namespace driftholm
