/*
 * Drives a weekly reward package through purchase, daily claims, lapse and repurchase by setting a
 * fake clock and ticking the package by hand. A typical test sets the clock, calls OnUpdate so
 * that the package notices the new day, then reads its fields, texts and saved keys. That order
 * matters, because the expectations read the state the tick has left. The standard package counts
 * days from its purchase, while the subscription takes its running state and day from term
 * queries. The last test swaps the bare record for a started world with a scripted store.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/shop/ShopManager.h"
#include "game/shop/WeeklyPackage.h"
#include "platform/Store.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

using engine::Clock;
using engine::LocalDateTime;

// The claim flag is saved per day number under the tag plus that number. The default of 0 makes a
// cleared day and a day never claimed read the same.
int DayKey(int day) { return PlayerPrefsDictionary::GetInt(ProductWeeklyPackage::getRewardSaveTag + std::to_string(day), 0); }

// One package on a record of its own, with no world around it: the days, keys and texts alone.
class WeeklyPackageTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The numbers here come back in the expectations: 2 is the result of GetValidOfflineTimeH
    // while a period runs.
    record.productId = "weekly_test";
    record.reward = ResData("OfflineTime", 2, "1");
    record.lstRewards = {ResData("Diamond", 50, "1")};
  }
  // Type 2 also passes true as the constructor's second argument, which is how a test gets a
  // subscription. The type is written into the fixture's one record, so packages made in the same
  // test share it.
  std::unique_ptr<ProductWeeklyPackage> Make(int productType = 0) {
    record.productType = productType;
    auto p = std::make_unique<ProductWeeklyPackage>(&record, productType == 2);
    // The star is where the number of days goes: 7 gives "7 days".
    p->dayLanguage = "* days";
    return p;
  }
  // Sets the clock to `hour` o'clock on day `day` of the test calendar.
  static void At(int day, int hour, int minute = 0, int second = 0) { Clock::SetNow(LocalDateTime(2026, 3, day, hour, minute, second)); }
  // Buys on the current clock and claims at once.
  static void BuyAndClaim(ProductWeeklyPackage& p) {
    p.BuyCompleted();
    p.GetCurRewards();
  }
  GiftBagData record;
};

// The count text covers today, if unclaimed, and the days after it. On day 4 of 7 that is days 4
// to 7, so [4/7], and after the claim [3/7]. Skipped day 3 is simply gone from the count.
TEST_F(WeeklyPackageTest, EachLocalDayOfThePeriodIsClaimedOnceAndPassedDaysAreLost) {
  struct Step {
    int day, hour;
    bool claim;
    int curToday;
    bool waitingBefore;  // today's bag waits when the clock gets there
    const char* countBefore;
  };
  // Bought on day 1 at 23:00; at 00:00 day 2 begins. Day 3 is skipped; then the clock goes back
  // to day 3, where nothing opens again.
  const Step steps[] = {
      {1, 23, true, 1, true, "[7/7]"},  {2, 0, true, 2, true, "[6/7]"},   {4, 9, false, 4, true, "[4/7]"},
      {4, 10, true, 4, true, "[4/7]"},  {3, 12, true, 3, false, "[3/7]"}, {4, 13, true, 4, false, "[3/7]"},
      {5, 8, false, 5, true, "[3/7]"},
  };
  // The clock must stand at the purchase time before BuyCompleted. Day 1 is the calendar day of
  // the purchase, so one hour later, at midnight, day 2 is already open.
  At(1, 23);
  auto p = Make();
  p->BuyCompleted();
  for (const Step& s : steps) {
    At(s.day, s.hour);
    p->OnUpdate(1);
    SCOPED_TRACE("day " + std::to_string(s.day) + " " + std::to_string(s.hour) + ":00");
    EXPECT_EQ(p->curToday, s.curToday);
    EXPECT_EQ(p->isTodayHasRewards, s.waitingBefore);
    EXPECT_EQ(p->GetRewardCountText(), s.countBefore);
    if (s.claim) {
      // On the step back to day 3 and the return to day 4 this call finds nothing waiting. The day
      // 3 key still being 0 at the end shows that such a claim records nothing.
      p->GetCurRewards();
      EXPECT_FALSE(p->isTodayHasRewards) << "claimed, or nothing to claim";
    }
  }
  EXPECT_EQ(DayKey(1), 1);
  EXPECT_EQ(DayKey(2), 1);
  EXPECT_EQ(DayKey(3), 0) << "a lost day stays lost";
  EXPECT_EQ(DayKey(4), 1);
}

// Days 1 to 4 are claimed and the second purchase comes on day 5, inside the period. The last
// valid day moves from 7 to 14, and days 5 to 14 leave 10 bags.
TEST_F(WeeklyPackageTest, ARepurchaseAddsSevenDaysAndAPurchaseAfterThePeriodStartsANewOne) {
  At(1, 10);
  auto p = Make();
  for (int day = 1; day <= 4; ++day) {
    At(day, 10);
    if (day == 1) p->BuyCompleted();
    p->OnUpdate(1);
    p->GetCurRewards();
  }
  At(5, 10);
  p->OnUpdate(1);
  p->BuyCompleted();
  EXPECT_EQ(p->maxValidDay, 14);
  // The extended limit has to be in the save as well as in memory, or a restart would fall back to
  // the shorter period.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(ProductWeeklyPackage::maxValidDaySaveTag, 0), 14);
  EXPECT_EQ(p->GetRewardCountText(), "[10/14]") << "days 5 to 14 before the day-5 claim";
  for (int day = 1; day <= 4; ++day) EXPECT_EQ(DayKey(day), 1) << "claimed days are kept";
  p->GetCurRewards();
  // Day 15 is after the period: the package ends on the next tick.
  At(15, 10);
  p->OnUpdate(1);
  EXPECT_FALSE(p->IsActive());
  EXPECT_EQ(p->GetValidOfflineTimeH(), 0);
  // Bought on day 15 with no period running, so nothing is added to the old 14: the numbering
  // starts again at day 1 with 7 days.
  p->BuyCompleted();
  EXPECT_EQ(p->maxValidDay, 7);
  EXPECT_EQ(p->curToday, 1);
  // The loop runs to 14 because the old period had been extended that far. A flag left from it
  // would make the same day of the new period look claimed.
  for (int day = 1; day <= 14; ++day) EXPECT_EQ(DayKey(day), 0) << "the old period's day " << day << " is cleared";
  EXPECT_TRUE(p->isTodayHasRewards);
  EXPECT_EQ(p->GetValidOfflineTimeH(), 2);
}

// A purchase on day 1 ends at the midnight that begins day 8. Up to 86400 seconds the text is a
// clock; above that it is days rounded up, so 86401 seconds give "2 days" and the 6.5 days left at
// noon on day 1 give "7 days".
TEST_F(WeeklyPackageTest, TimeTextsCountToLocalMidnights) {
  struct Case {
    int day, hour, minute, second;
    const char* left;
    const char* next;  // after today's claim
  };
  const Case cases[] = {
      {7, 0, 0, 0, "24:00:00", "24:00:00"},    // exactly 86400 s left
      {6, 23, 59, 59, "2 days", "00:00:01"},   // 86401 s left
      {1, 12, 0, 0, "7 days", "12:00:00"},
  };
  for (const Case& c : cases) {
    PlayerPrefsDictionary::SetString(ProductWeeklyPackage::buyTimeSaveTag, "");
    // Bought at 09:00, yet the expected times count to midnight, so the hour of purchase must not
    // shift them.
    At(1, 9);
    auto p = Make();
    p->BuyCompleted();
    At(c.day, c.hour, c.minute, c.second);
    p->OnUpdate(1);
    EXPECT_EQ(p->GetShowTimeLeft(), c.left) << c.day;
    p->GetCurRewards();
    EXPECT_EQ(p->GetShowTime(), c.next) << c.day;
  }
}

// The slashed forms put the month first, which is why 13/1/2026 is rejected. The text must also
// match to its end: a good time followed by "junk" does not read.
TEST_F(WeeklyPackageTest, TheBuyTimeIsWrittenAsIsoAndTheOlderFormsStillRead) {
  At(1, 23, 5, 9);
  {
    auto p = Make();
    p->BuyCompleted();
  }
  EXPECT_EQ(PlayerPrefsDictionary::GetString(ProductWeeklyPackage::buyTimeSaveTag, ""), "2026-03-01T23:05:09");
  struct Case {
    const char* text;
    bool reads;
  };
  for (const Case& c : {Case{"2026-03-01T23:05:09", true}, Case{"2026-03-01 23:05:09", true}, Case{"3/1/2026 11:05:09 PM", true},
                        Case{"3/1/2026 23:05:09", true}, Case{"13/1/2026 11:05:09 PM", false}, Case{"yesterday", false},
                        Case{"2026-03-01T23:05:09junk", false}}) {
    const auto t = ProductWeeklyPackage::ReadBuyTime(c.text);
    // An assertion rather than an expectation, since the value is dereferenced just below.
    ASSERT_EQ(t.has_value(), c.reads) << c.text;
    if (c.reads) {
      EXPECT_EQ(*t, LocalDateTime(2026, 3, 1, 23, 5, 9)) << c.text;
    }
  }
  // A save that does not read: a log line and no period, the key left as it was.
  PlayerPrefsDictionary::SetString(ProductWeeklyPackage::buyTimeSaveTag, "yesterday");
  // Cleared here so that the error found below can only come from loading the unreadable save.
  engine::Log::Clear();
  At(2, 10);
  auto p = Make();
  EXPECT_FALSE(p->IsActive());
  EXPECT_TRUE(engine::Log::Contains("does not read", engine::LogLevel::Error));
  EXPECT_EQ(PlayerPrefsDictionary::GetString(ProductWeeklyPackage::buyTimeSaveTag, ""), "yesterday");
}

TEST_F(WeeklyPackageTest, TheSubscriptionFollowsItsTermAndIsNotSoldWhileOneRuns) {
  At(1, 10);
  // No term provider: inactive, and not sold at all.
  auto unset = Make(2);
  EXPECT_TRUE(unset->isSubscription);
  EXPECT_FALSE(ProductWeeklyPackage::IsValidDaySubscription("weekly_test"));
  EXPECT_EQ(ProductWeeklyPackage::GetySubscriptionDay("weekly_test"), 0);
  EXPECT_EQ(ProductWeeklyPackage::GetExpireTime("weekly_test"), 0);
  EXPECT_FALSE(unset->BuyProduct(1));

  bool running = false;
  int termDay = 0;
  // The lambdas capture the locals by reference, so the test steers the term by assigning to
  // running and termDay. The time left is 259205 seconds, five more than three days, and is shown
  // as "4 days".
  ProductWeeklyPackage::termQueries = {[&](const std::string&) { return running; }, [&](const std::string&) { return termDay; },
                                       [&](const std::string&) { return 3 * 86400 + 5; }, nullptr};
  auto p = Make(2);
  EXPECT_FALSE(p->IsActive());
  running = true;
  p->BuyCompleted();
  EXPECT_TRUE(p->isTodayHasRewards);
  EXPECT_FALSE(p->IsShowBuyButton());
  EXPECT_FALSE(p->BuyProduct(1)) << "refused before any payment while the term runs";
  EXPECT_EQ(p->GetShowTimeLeft(), "4 days");
  engine::Log::Clear();
  // A grant arriving while the term runs is logged as an error and adds no days, unlike the
  // standard package, which would go to 14.
  p->BuyCompleted();
  EXPECT_TRUE(engine::Log::Contains("订阅周礼包执行了重复购买", engine::LogLevel::Error));
  EXPECT_EQ(p->maxValidDay, 7);
  // The term's day counts from 0 and curToday from 1, so 2 becomes 3. The clock has not moved
  // since the start of the test: the day comes from the query.
  termDay = 2;
  p->OnUpdate(1);
  EXPECT_EQ(p->curToday, 3);
  EXPECT_EQ(p->GetValidOfflineTimeH(), 2);
  running = false;
  p->OnUpdate(1);
  EXPECT_FALSE(p->IsActive());
  EXPECT_EQ(p->GetValidOfflineTimeH(), 0);
}

// The subscription bought through a store that keeps its terms: the term starts with the purchase,
// and while it runs a second purchase is refused before the store is asked.
TEST_F(WeeklyPackageTest, TheSubscriptionIsBoughtThroughTheStoresTerm) {
  At(10, 9);
  // Set before StartWorld, because the shop's package is built as a subscription or a standard one
  // while the world starts.
  PlayerPrefsDictionary::SetInt("HasWeeklySubscription", 1);
  auto owned = std::make_unique<platform::ScriptedStore>();
  // Ownership moves to platform::Store below, so the raw pointer is taken first and is used only
  // to script the store.
  platform::ScriptedStore* store = owned.get();
  store->keepsTerms = true;
  platform::Store::SetCurrent(std::move(owned));
  StartWorld();
  ProductWeeklyPackage* p = ShopManager::Instance()->weeklyPackage.get();
  ASSERT_TRUE(p->isSubscription);
  EXPECT_FALSE(p->IsActive());
  ASSERT_TRUE(p->BuyProduct(1));
  ASSERT_EQ(store->requests.size(), 1u);
  ASSERT_TRUE(store->Answer(platform::PurchaseResult::Purchased));
  Frames(3);
  EXPECT_TRUE(p->IsActive());
  EXPECT_TRUE(p->isTodayHasRewards);
  EXPECT_TRUE(store->terms.IsRunning(p->productId()));
  EXPECT_FALSE(p->BuyProduct(1));
  EXPECT_TRUE(store->requests.empty()) << "no second payment while the term runs";
  At(12, 9);
  p->OnUpdate(1);
  EXPECT_EQ(p->curToday, 3);
  // The term began on day 10 at 09:00 and lasts seven days, so 10:00 on day 17 is one hour past
  // its end.
  At(17, 10);
  p->OnUpdate(1);
  EXPECT_FALSE(p->IsActive()) << "the 7-day term ended";
  EXPECT_TRUE(p->BuyProduct(1)) << "sold again";
}

}  // namespace
}  // namespace driftholm::testing
