#pragma once
// A reusable reward bar: one marker per milestone along a bar that fills with a running total,
// with claim, doubled-claim and later buttons. It knows nothing of what the milestones are: its
// owner answers through callbacks whether a milestone is claimable or still unclaimed, and hears
// the buttons through actions. (The handbook's bar of the same idea is the class RewardProgress.)
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"
#include "game/core/ResData.h"
#include "game/ui/Icons.h"

namespace driftholm::nalo::ui::reward_progress {

// One milestone as the bar sees it.
class ProgressRewardItem {
 public:
  int id = 0;
  ResData reward;
  int target = 0;
  std::function<bool(int)> CanGetReward;
  std::function<bool(int)> HasReward;

  ProgressRewardItem(int id, ResData reward, int target) : id(id), reward(std::move(reward)), target(target) {}
  bool isCanGetReward() const { return CanGetReward && CanGetReward(id); }
  bool isHasReward() const { return HasReward && HasReward(id); }
};

// A marker on the bar.
class RewardTipBase : public engine::Component {
 public:
  engine::Handle<engine::Text> txtRewardValue, txtTargetCount;
  engine::Handle<engine::GameObject> resourceTip;
  // Child 0: the claimable mark; child 1: the claimed mark.
  engine::Handle<engine::Transform> completeStatus;
  engine::Handle<Icons> rewardIcons;
  engine::Handle<engine::GameObject> uiFx;
  bool isCanGetReward = false;
  bool isHasGotReward = false;
  engine::Handle<engine::RectTransform> rectTransform;
  ResData showReward;

  void OnCloned(const engine::CloneMap& map) override;
  void InitValue(int targetCount, const ResData& resData, int id);
  void Show();
  void FinishiGetReward();
  void FinishNotGetReward();
  void UpdateStatus();

 private:
  void Mark(int child, bool on);
};

// The bar.
class RewardProgressBase : public engine::Component {
 public:
  static constexpr float kMarkerStep = 126;

  CallBack<> ClickClaimButton, ClickDoubuleButton, ClickLaterButton;
  engine::Handle<engine::Text> txtStageValue;
  engine::Handle<engine::ScrollRect> scrollRect;
  engine::Handle<engine::Image> imgProgressBg, imgProgress;
  engine::Handle<engine::Transform> start, end;
  engine::Handle<engine::GameObject> rewardBtns;
  engine::Handle<engine::Button> btnGetReward, btnDoubleReward, btnLater;
  engine::Handle<RewardTipBase> rewardTipPrefab;

  std::vector<engine::Handle<RewardTipBase>> lstRewardTip;
  std::vector<ProgressRewardItem> lstProgressItems;
  bool isCanGetReward = false;
  int maxRewardCount = 0, getRewardCount = 0, lastCount = 0, curTotalValue = 0;

  void OnCloned(const engine::CloneMap& map) override;
  void OnDisable() override { lastCount = 0; }

  void InitValue(std::vector<ProgressRewardItem> progressRewards);
  void UpdateShow(int curValue);
  void UpdateProgress(int curValue);
  void UpdateBtnStatus(bool _enable);
  void UpdateGetReward();
  void GetRewardBtnOnClick() { ClickClaimButton.Invoke(); }
  void DoubleRewardBtnOnClick() { ClickDoubuleButton.Invoke(); }
  float GetScrollRectXValue() const;
  int GetCurHasGotRewardCount() const;
  // The fill shown now.
  float fillAmount() const;
  // The fill of a total against rising targets with `done` of them reached.
  static float Fill(const std::vector<int>& targets, int done, int curValue);

  // A bar built in code: the scroll view, the bar with its ends, one marker template and the
  // button block, under `parent`, `width` wide.
  static RewardProgressBase* Build(engine::Transform* parent, engine::Vec2 pos, float width);

 private:
  friend engine::Routine ScrollSequence(engine::Handle<RewardProgressBase> self, float delay);
  bool wired_ = false;
};

}  // namespace driftholm::nalo::ui::reward_progress
