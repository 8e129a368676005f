#pragma once
// The milestone bar of one handbook book: one marker per milestone along a bar that fills with the
// book's count, the milestones taken over all, a claim button and a doubled claim after an ad. A
// claim takes the first claimable milestone only.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"
#include "game/progression/MilestoneBars.h"
#include "game/ui/BtnUnlockInfo.h"

namespace driftholm {

class Condition;

class RewardProgress : public engine::Component {
 public:
  engine::Handle<engine::Text> tipText;
  engine::Handle<engine::Image> icon;
  engine::Handle<MunicipalRewardTip> rewardTip;
  std::string LightMaterial = "ButtonLight";
  engine::Handle<engine::ScrollRect> scrollRect;
  engine::Handle<engine::Image> progressBg, progress;
  engine::Handle<engine::Transform> start, end;
  engine::Handle<engine::GameObject> rewardObj;
  engine::Handle<engine::Button> getRewardBtn;
  engine::Handle<engine::GameObject> getRewardBtnTip, nextRewardBtnTip;
  engine::Handle<engine::Button> doubleRewardBtn;
  engine::Handle<engine::Text> DoubleTips;

  std::vector<engine::Handle<MunicipalRewardTip>> rewardTipList;
  std::vector<Condition*> cuAchieveMssion;
  CallBack<> OnClickBtn;
  CallBack<> StatusChange;
  bool isCanGetReward = false;
  int maxRewardCount = 0;
  int getRewardCount = 0;
  AchievelMissionType logStr = AchievelMissionType::None;
  bool isShowStatus = false;
  bool isChangeRewardInfo = false;

  void OnCloned(const engine::CloneMap& map) override;

  void InitValue(const std::vector<Condition*>& missionList, AchievelMissionType kind);
  void UpdateProgress();
  void UpdateShow();
  void RefreshValue(const std::vector<Condition*>& missionList);
  void GetRewardBtnOnClick();
  void DoubleRewardBtnOnClick();
  void UpdateBtnStatus(bool enable);
  void UpdateGetReward();
  bool HasGotAllReward() const;
  int GetCurHasGotRewardCount() const;
  float GetScrollRectXValue() const;
  void LogRewards(int id, int mul);
  static std::string GetAdLogStr(AchievelMissionType type);
  void NoviceGuidanceCallback();
  void ReloadLanguage();
  void LookAtNextItem();
  MunicipalRewardTip* GetRecentReward() const;
  void ChangeRewardInfo() { isChangeRewardInfo = true; }
  void UpdateTaskAchieve() { UpdateProgress(); }
  void ShowBtnOnClick() {}

  // The fill shown now.
  float fillAmount() const;

 private:
  friend engine::Routine ScrollRectAniamtion(engine::Handle<RewardProgress> self, float delay);
  void StartScroll(float delay);
  // The index of the first claimable milestone; -1 when none.
  int FirstClaimable() const;
  void Claimed(int id, int mul);
  bool inited_ = false;
};

}  // namespace driftholm
