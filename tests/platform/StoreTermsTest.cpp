/*
 * Checks the subscription terms the desktop store keeps. A declared subscription that is bought
 * gets a seven-day term, saved in the current PrefStore, so another store object on the same save
 * can read and extend it. Time comes from a Clock set by hand, which each test moves to look at
 * the term from different moments.
 */
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/PrefStore.h"
#include "platform/Store.h"

namespace driftholm::platform {
namespace {

using engine::Clock;
using engine::LocalDateTime;

class StoreTerms : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefStore::SetCurrent(prefs.get());
    // Late evening, so that a short step forward crosses midnight.
    Clock::SetNow(LocalDateTime(2026, 7, 1, 22, 0, 0));
  }
  void TearDown() override {
    engine::PrefStore::SetCurrent(nullptr);
    Clock::UseSystem();
  }
  // Buys `id` through a desktop store that says yes at once.
  static void Buy(DesktopStore& store, const std::string& id) {
    bool answered = false;
    store.Request(id, "Shop", [&](PurchaseResult, const Receipt&) { answered = true; });
    // The stores here answer with a delay of zero, so one update delivers the result. Any answer
    // counts, a cancelled one too.
    store.Update(0);
    ASSERT_TRUE(answered);
  }
  std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::InMemory();
};

TEST_F(StoreTerms, TheDesktopStoreKeepsASevenDayTermPerSubscriptionPurchase) {
  DesktopStore store(PurchaseResult::Purchased, "key", 0);
  store.DeclareSubscription("weekly_subscription");
  SubscriptionTerms* terms = store.Terms();
  ASSERT_NE(terms, nullptr);
  EXPECT_FALSE(terms->IsRunning("weekly_subscription"));
  EXPECT_EQ(terms->DayOfTerm("weekly_subscription"), 0);
  EXPECT_EQ(terms->SecondsToEnd("weekly_subscription"), 0);

  Buy(store, "diamond_pack_1");
  EXPECT_FALSE(terms->IsRunning("diamond_pack_1")) << "not a subscription";
  Buy(store, "weekly_subscription");
  EXPECT_TRUE(terms->IsRunning("weekly_subscription"));
  EXPECT_EQ(terms->SecondsToEnd("weekly_subscription"), 7 * 86400);
  EXPECT_EQ(terms->BoughtAt("weekly_subscription"), LocalDateTime(2026, 7, 1, 22, 0, 0));
  Clock::SetNow(LocalDateTime(2026, 7, 2, 0, 30, 0));
  // Only two and a half hours have passed, but midnight has, so the day is 1 and not 0.
  EXPECT_EQ(terms->DayOfTerm("weekly_subscription"), 1) << "local days";

  // A second store on the same save still knows the term; a purchase during it adds 7 days.
  DesktopStore again(PurchaseResult::Purchased, "key", 0);
  again.DeclareSubscription("weekly_subscription");
  Buy(again, "weekly_subscription");
  // The new week is added to the old end and not to the current time: 14 days from the first
  // purchase, less the 9000 seconds already gone.
  EXPECT_EQ(again.Terms()->SecondsToEnd("weekly_subscription"), 14 * 86400 - 9000);
  // Exactly 14 days after the first purchase. The end moment itself is already outside the term.
  Clock::SetNow(LocalDateTime(2026, 7, 15, 22, 0, 0));
  EXPECT_FALSE(again.Terms()->IsRunning("weekly_subscription")) << "ended";
  Clock::SetNow(LocalDateTime(2026, 6, 30, 22, 0, 0));
  EXPECT_FALSE(again.Terms()->IsRunning("weekly_subscription")) << "a clock before the term runs no term";
}

TEST_F(StoreTerms, AnUnreadableRecordIsLeftOutAndACancelledPurchaseKeepsNoTerm) {
  // The fields after the product id are not numbers, so the record is skipped and the subscription
  // reads as not running.
  engine::PlayerPrefs::SetString(SubscriptionTerms::kSaveKey, "weekly_subscription x y\n");
  DesktopStore store(PurchaseResult::Cancelled, "key", 0);
  store.DeclareSubscription("weekly_subscription");
  EXPECT_FALSE(store.Terms()->IsRunning("weekly_subscription"));
  Buy(store, "weekly_subscription");
  EXPECT_FALSE(store.Terms()->IsRunning("weekly_subscription"));
}

}  // namespace
}  // namespace driftholm::platform
