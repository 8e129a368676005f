// One clock over midnight for the whole game: the scene drops' daily count, the voyage's ad
// speed-ups, the daily deals, the weekly package's day and the login reward each start their new
// day once; a clock set an
// hour back and forward again pays nothing twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Clock.h"
#include "engine/PrefStore.h"
#include "game/core/G.h"
#include "game/core/GameSceneManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/LoadingManager.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/rewards/DailyLogin.h"
#include "game/progression/rewards/DailyLoginManager.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/shop/Products.h"
#include "game/shop/ShopManager.h"
#include "game/shop/WeeklyPackage.h"
#include "game/ui/UIManager.h"
#include "scenarios/HostScenario.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;
using Login = DailyLoginManager;

namespace day_boundary_scenario {

namespace {
class DayBoundaryScenario : public driftholm::scenarios::HostScenario {
 protected:
  void SetUp() override { Start("midnight", LocalDateTime(2026, 3, 2, 23, 56, 0)); }
  static ProductDaily* Deal(const char* id) { return dynamic_cast<ProductDaily*>(ShopManager::dicProductModel.at(id).get()); }
  static int Item(const char* name) { return G::dc().GetItemInt(name); }
  DailyLogin* LoginPanel() {
    UIManager::Instance()->ShowUI(DailyLogin::kName);
    Play(0.2);
    return UIManager::Instance()->GetPanel<DailyLogin>(DailyLogin::kName);
  }
  // A deal claimed through its ad: the desktop's ad plays to its end.
  bool ClaimByAd(ProductDaily* deal) {
    const int left = deal->adCurCount;
    Play(3);  // the next ad loads after the last one
    if (!deal->BuyProduct(1)) return false;
    return PlayUntil([&] { return deal->adCurCount < left; }, 30);
  }
};
}  // namespace

TEST_F(DayBoundaryScenario, EveryDailyCountStartsItsNewDayOnceAndAClockSetBackPaysNothingTwice) {
  ASSERT_TRUE(PlayUntil([] { return LoadingManager::isLoadSceneFinish; }, 30));
  Play(3);
  int newDays = 0;
  GameTimeManager::DailyRefreshAction.Add([&newDays] { ++newDays; });
  DropCtrl* drops = GameSceneManager::Instance()->dropCtrl;
  ASSERT_NE(drops, nullptr);
  ExploreMgr* voyage = ExploreMgr::Instance();
  const int speedUps = voyage->exploreData.baseData.AdSpeedUpNumber;
  ASSERT_GT(speedUps, 0);
  ProductDaily* wood = Deal("daily_wood");
  ASSERT_NE(wood, nullptr);

  // Monday before midnight: today's drops taken, the voyage's ad speed-ups used, the wood deal
  // claimed free and by every ad, the login's first day claimed.
  drops->curTakeWasteCount = 3;
  engine::PlayerPrefs::SetInt(DropCtrl::kTakeCountKey, 3);
  voyage->TodaySpeedUpNumber = 0;
  ASSERT_TRUE(wood->BuyProduct(1));
  EXPECT_EQ(wood->freeCount, 0);
  while (wood->adCurCount > 0) ASSERT_TRUE(ClaimByAd(wood)) << wood->adCurCount << host_->Summary()["ads"].dump();
  ASSERT_TRUE(Login::canTodayReward);
  LoginPanel()->ReceiveReward(false);
  Play(2);
  EXPECT_FALSE(Login::canTodayReward);
  EXPECT_EQ(Login::ClaimedCount(), 1);
  // The weekly package bought on Monday and its first bag taken.
  ProductWeeklyPackage* weekly = ShopManager::Instance()->weeklyPackage.get();
  ASSERT_NE(weekly, nullptr);
  ASSERT_TRUE(weekly->BuyProduct(1));
  ASSERT_TRUE(PlayUntil([&] { return weekly->IsActive(); }, 10));
  ASSERT_TRUE(weekly->isTodayHasRewards);
  weekly->GetCurRewards();
  Play(2);
  EXPECT_FALSE(weekly->isTodayHasRewards);
  const int weeklyDay = weekly->curToday;
  ASSERT_LT(Clock::Now(), LocalDateTime(2026, 3, 3)) << "set up before midnight";
  newDays = 0;

  // Over midnight, once.
  ASSERT_TRUE(PlayUntil([] { return Clock::Now() >= LocalDateTime(2026, 3, 3, 0, 0, 5); }, 300));
  Play(3);
  EXPECT_EQ(newDays, 1);
  EXPECT_EQ(drops->curTakeWasteCount, 0);
  EXPECT_EQ(voyage->TodaySpeedUpNumber, speedUps);
  EXPECT_EQ(wood->freeCount, 1);
  EXPECT_EQ(wood->adCurCount, wood->adMaxCount);
  EXPECT_TRUE(Login::canTodayReward);

  // Tuesday's use of each.
  drops->curTakeWasteCount = 2;
  engine::PlayerPrefs::SetInt(DropCtrl::kTakeCountKey, 2);
  voyage->TodaySpeedUpNumber = speedUps - 1;
  ASSERT_TRUE(wood->BuyProduct(1));
  ASSERT_TRUE(ClaimByAd(wood));
  const int dealAds = wood->adCurCount;
  LoginPanel()->ReceiveReward(false);
  weekly->GetCurRewards();
  Play(2);
  EXPECT_EQ(Login::ClaimedCount(), 2);
  EXPECT_FALSE(weekly->isTodayHasRewards);
  const int coins = Item("Coin"), diamonds = Item("Diamond"), tickets = Item("Ticket");

  // An hour back, into Monday, and forward again: Tuesday is not started again.
  Clock::SetNow(LocalDateTime(2026, 3, 2, 23, 30, 0));
  Play(65);  // past the deals' minute check
  LoginPanel()->ReceiveReward(false);
  Play(2);
  Clock::SetNow(LocalDateTime(2026, 3, 3, 0, 40, 0));
  Play(65);
  LoginPanel()->ReceiveReward(false);
  Play(2);
  EXPECT_EQ(newDays, 1) << "the same day is not started twice";
  EXPECT_EQ(drops->curTakeWasteCount, 2);
  EXPECT_EQ(voyage->TodaySpeedUpNumber, speedUps - 1);
  EXPECT_EQ(wood->freeCount, 0);
  EXPECT_EQ(wood->adCurCount, dealAds);
  EXPECT_EQ(Login::ClaimedCount(), 2);
  EXPECT_EQ(weekly->curToday, weeklyDay + 1);
  weekly->GetCurRewards();  // Tuesday's bag was taken: nothing more
  Play(2);
  EXPECT_EQ(Item("Coin"), coins);
  EXPECT_EQ(Item("Diamond"), diamonds);
  EXPECT_EQ(Item("Ticket"), tickets);
}

}  // namespace day_boundary_scenario
