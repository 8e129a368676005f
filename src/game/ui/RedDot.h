#pragma once
// Red dots: small badges on buttons telling the player something waits there. The feature that
// owns a badge adds a query for its tag; whoever changes the state behind it asks for the badge to
// be re-evaluated. Queries may come before the badge exists: the manager holds them until the
// badge registers.
#include <functional>
#include <map>

#include "engine/ui/Canvas.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

enum class RedDotTag : int {
  None = 0,
  ShopRedDot = 1,
  UpgradeRedDot = 2,
  UpgradePanelRedDot = 3,
  MapPanelRedDot = 4,
  CoachCardPanel = 5,
  CoachAllocationPanel = 6,
  CoachFlagmentPanel = 7,
  LumenvalePanel = 8,
  LumenvaleDataPanel = 9,
  DoubleRewardTips = 10,
  CoachPanel = 11,
  CoachCanAscend = 12,
  CoachExpReward = 13,
  CoachExpReward2 = 14,
  AccumulatedAd = 15,
  Marketing = 16,
  DailyLoginRedDot = 17,
  AllinOneRedDot = 18,
  SurvivorButton = 19,
  DirectorUpgrade = 20,
  Explore = 21,
  CollectionFish = 22,
  FishingGame_FishCollection = 23,
  FishingGame_FishCount = 24,
  FishingGame_DepthUpgrade = 25,
  FishingGame_FishCountUpgrade = 26,
  FishingGame_ProjectUpgrade = 27,
  FishingGame_ExpBonusUpgrade = 28,
  FishingGame_UpSpeedSlowUpgrade = 29,
  FishingGame_FishRareRatioUpgrade = 30,
  ColletionFlotsam = 31,
  CollectionRewardTips = 32,
  FishingGame_FishCount2 = 33,
  MunicipalReward = 34,
  WeeklyPackageReward = 35,
  ShopDailyBtn = 36,
  ShopDiscountBtn = 37,
};

// The badge on a button. It shows through its group's alpha and never takes taps.
class RedDot : public engine::Component {
 public:
  RedDotTag redDotTag = RedDotTag::None;
  // Every query runs in the order added; the badge follows the last one's answer.
  ResultCallBack<bool> statusCallback;
  engine::Handle<engine::CanvasGroup> m_cCanvasGroup;

  void Awake() override;
  void OnEnable() override;

  void Register();
  // Re-asks the queries; a badge without one keeps what it shows.
  void UpdateStatus();
  void UpdateStatus(bool status);
  bool RedDotIsOpen() const;
};

class RedDotMgr : public SingleInstance<RedDotMgr> {
 public:
  // Adds a query to the tag's badge and re-evaluates it, or keeps it until the badge registers.
  void AddRedDotCallBack(RedDotTag tag, std::function<bool()> callback);
  void UpdateRedDot(RedDotTag tag);
  void UpdateRedDot(RedDotTag tag, bool status);
  void UpdateAllRedDots();
  bool RedDotIsOpen(RedDotTag tag) const;
  bool IsExist(RedDotTag tag) const;
  // The badge registers itself; the first badge of a tag wins.
  void AddRedDot(RedDotTag tag, RedDot* redDot);
  void RemoveRedDotCallBack(RedDotTag tag);

  std::map<RedDotTag, engine::Handle<RedDot>> m_dicRedDots;
  std::map<RedDotTag, ResultCallBack<bool>> m_dicCacheListener;

 private:
  RedDot* Find(RedDotTag tag) const;
};

}  // namespace driftholm
