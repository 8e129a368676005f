#pragma once
// The weekly package's pop-up, opened from the HUD: the buy view while no period runs, the reward
// view while one does (today's claim, the countdown to the next, the time left in the period, the
// offline bonus). It follows the package's callbacks and keeps no state of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/shop/Products.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class RewardItem;

class WeeklyPackagePanel : public PanelBase {
 public:
  static constexpr const char* kName = "WeeklyPackagePanel";
  static constexpr float kBuyPriceOffset = 19, kNextBuyPriceOffset = 13;

  engine::Handle<engine::GameObject> mask, uiRoot, rewardPanel;
  engine::Handle<engine::Button> btnClose, btnBuy, btnNextBuy, btnGetRewards, btnWaiting;
  engine::Handle<engine::Text> txtProductName, txtProductDec, txtCost;
  engine::Handle<RewardItem> timeOffline;
  std::vector<engine::Handle<RewardItem>> lstRewards, lstItems;
  engine::Handle<engine::Text> txtRewardTitle, txtAllTime, txtOfflineTime;

  std::shared_ptr<ProductWeeklyPackage> package;
  engine::Handle<engine::Text> txtClaim, txtTime, txtCostText, txtNextText;
  std::string cacheNextInText = "Next In:";
  std::string curRewardCountText = "[0/0]";

  void Init() override;
  void ShowPanel() override;
  // Opened with arguments (it takes none) it opens all the same.
  void ShowPanel(const PanelArgs&) override { ShowPanel(); }
  void HidePanel() override { gameObject()->SetActive(false); }
  std::string GetName() override { return kName; }

  void BuyBtnOnClick();
  void CloseBtnOnClick();
  void GetRewardBtnOnClick();
  void UpdateValue();
  void UpdateGetRewardTime(const std::string& time);
  void UpdateTimeLeft(const std::string& time);
  void BuyCompleted();
  void ShowBuyPanel();
  void ShowRewardsPanel();

  static void RegisterPrefab();
};

}  // namespace driftholm
