/*
 * Runs purchases against a scripted store and checks what reaches the wallet, the chest list and
 * the saved product marks. PurchaseProduct takes the long way: it raises a store request, waits
 * for the answer and grants after verification. RewardPurchase grants directly and reports by its
 * result whether anything was given. The purchase counters are static, so tests compare them with
 * a value read beforehand.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/shop/ShopManager.h"
#include "platform/Store.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// Amounts come as text and are parsed to a double, which is exact for the small whole differences
// compared here.
double Wallet(const char* key) { return std::strtod(G::dc().GetItemAmountString(key, 0).c_str(), nullptr); }

class PurchaseTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    auto owned = std::make_unique<platform::ScriptedStore>();
    scripted = owned.get();
    // Ownership moves to the store holder, so the raw pointer is taken first. The store is
    // replaced before the world starts, so the shop comes up with it already in place.
    platform::Store::SetCurrent(std::move(owned));
    StartWorld();
    shop = ShopManager::Instance();
  }
  platform::ScriptedStore* scripted = nullptr;
  ShopManager* shop = nullptr;
};

TEST_F(PurchaseTest, OnlyAVerifiedPurchaseIsGranted) {
  struct Case {
    platform::PurchaseResult answer;
    bool verifies;
    bool granted;
  };
  const Case cases[] = {
      {platform::PurchaseResult::Purchased, true, true},
      {platform::PurchaseResult::Cancelled, true, false},
      {platform::PurchaseResult::Failed, true, false},
      {platform::PurchaseResult::Purchased, false, false},  // a receipt that does not verify
  };
  // The order of the rows matters: the granted one comes first, so it is the pack's first
  // purchase, and the later ones must change nothing.
  for (const Case& c : cases) {
    const double before = Wallet("Diamond");
    const int granted = ShopManager::PurchasesGranted(), refused = ShopManager::PurchasesRefused();
    scripted->verifies = c.verifies;
    shop->PurchaseProduct("diamond_pack_1", "Shop");
    Frames(5);
    EXPECT_EQ(Wallet("Diamond"), before) << "nothing before the store answers";
    // One request in each pass also shows that the answered request of the pass before has left
    // the list.
    ASSERT_EQ(scripted->requests.size(), 1u);
    EXPECT_EQ(scripted->requests.front().origin, "Shop");
    ASSERT_TRUE(scripted->Answer(c.answer));
    Frames(5);
    // The only granted case is the pack's first purchase, which gives it twice.
    EXPECT_EQ(Wallet("Diamond") - before, c.granted ? 200 : 0) << platform::ToName(c.answer) << " " << c.verifies;
    EXPECT_EQ(ShopManager::PurchasesGranted() - granted, c.granted ? 1 : 0);
    // A cancelled, a failed and an unverified purchase each count as one refusal, so each answer
    // moves exactly one of the two counters.
    EXPECT_EQ(ShopManager::PurchasesRefused() - refused, c.granted ? 0 : 1);
    EXPECT_EQ(ShopManager::PurchasesPending(), 0);
  }
}

TEST_F(PurchaseTest, EachProductTypeGrantsItsOwnAndOneTimeProductsOnce) {
  ChestManager* chests = ChestManager::Instance();
  // A chest pays by adding an entry to the open list, not by changing the wallet, so success means
  // a true result and exactly one new entry.
  auto revealsAfter = [&](const char* id) {
    const std::size_t before = chests->OpenChestList.size();
    const bool ok = shop->RewardPurchase(id, 1);
    return ok && chests->OpenChestList.size() == before + 1;
  };
  EXPECT_TRUE(revealsAfter("chest_rare"));
  EXPECT_TRUE(revealsAfter("daily_free_chest"));
  struct Case {
    const char* product;
    const char* wallet;
  };
  for (const Case& c : {Case{"diamond_pack_1", "Diamond"}, Case{"ticket_pack_1", "Ticket"}, Case{"coin_pack_1", "Coin"},
                        Case{"time_machine_1", "Wood"}, Case{"daily_diamond", "Diamond"}}) {
    const double before = Wallet(c.wallet);
    EXPECT_TRUE(shop->RewardPurchase(c.product, 1)) << c.product;
    // The gain need not be in the wallet when the call returns, so time passes before it is read.
    Frames(120);
    EXPECT_GT(Wallet(c.wallet), before) << c.product;
  }
  // A food machine gives minutes of food income, which a fresh raft does not have yet.
  EXPECT_TRUE(shop->RewardPurchase("food_machine_1", 1));
  struct Once {
    const char* product;
    const char* key;
  };
  // The star bundle has no key to look up, so its second, refused grant is the only sign that it
  // was taken once.
  for (const Once& o : {Once{"novice_gift", "product_novice_gift"}, Once{"advanced_pack", "product_advanced_pack"},
                        Once{"all_in_one", "product_all_in_one"}, Once{"income_manager", "product_income_manager"},
                        Once{"offline_manager", "product_offline_manager"}, Once{"star_bundle_3", nullptr}}) {
    if (o.key && PlayerPrefsDictionary::IsMarked(o.key)) {
      // Owned through an earlier row of this table (the all-in-one holds the offline manager).
      EXPECT_FALSE(shop->RewardPurchase(o.product, 1)) << o.product;
      continue;
    }
    EXPECT_TRUE(shop->RewardPurchase(o.product, 1)) << o.product;
    EXPECT_TRUE(!o.key || PlayerPrefsDictionary::IsMarked(o.key)) << o.product;
    EXPECT_FALSE(shop->RewardPurchase(o.product, 1)) << o.product << " a second time";
  }
  EXPECT_TRUE(PlayerPrefsDictionary::IsMarked("product_no_ads")) << "the all-in-one holds no-ads";
  EXPECT_FALSE(shop->RewardPurchase("no_such_product", 1));
  // The subscription is a switch of the weekly package, not a product of its own.
  EXPECT_FALSE(shop->RewardPurchase("weekly_subscription", 1));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("HasWeeklySubscription", 0), 1);
}

TEST_F(PurchaseTest, AGrantThatGivesNothingIsReportedAsSuch) {
  // Granting the gift directly first means the store purchase below is answered and verified but
  // finds the gift already owned.
  ASSERT_TRUE(shop->RewardPurchase("novice_gift", 1));
  const int refused = ShopManager::PurchasesRefused();
  shop->PurchaseProduct("novice_gift", "Main");
  ASSERT_TRUE(scripted->Answer(platform::PurchaseResult::Purchased));
  Frames(3);
  EXPECT_FALSE(shop->VerifyRewardDispatch("novice_gift")) << "owned already: the grant's false goes back";
  EXPECT_EQ(ShopManager::PurchasesRefused() - refused, 1);
  EXPECT_EQ(ShopManager::PurchasesPending(), 0);
}

}  // namespace
}  // namespace driftholm::testing
