/*
 * Checks how GameManager pays rewards, works out incomes and decides how a reward placement is
 * served. The fixture starts a world and hooks the Links callbacks, so a test calls a GameManager
 * method and compares the wallet in G::dc() with the recorded flights, bursts, chests and toasts.
 * The ad tests also hand SDKManager a scripted network whose outcome the test drives by hand, then
 * step frames, because a watched ad pays on a later frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/SDKManager.h"
#include "game/sdk/AdsManager.h"
#include "platform/ScriptedAdNetwork.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class RewardsTest : public driftholm::testing::WorldFixture {
 protected:
  // The flight and burst hooks record and then forward to the handler bound before them, while the
  // chest and toast hooks replace theirs outright. StartWorld has to run first, since the hooks
  // wrap whatever is bound at that moment.
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    gm = GameManager::Instance();
    auto& l = Links();
    auto fly = l.flyResCenter;
    l.flyResCenter = [this, fly](ResourcesType t, int n) {
      flights.push_back({t, n});
      if (fly) fly(t, n);
    };
    auto burst = l.showResBurst;
    l.showResBurst = [this, burst](ResourcesType t) {
      bursts.push_back(t);
      if (burst) burst(t);
    };
    l.openChest = [this](ResourcesType t, int n, const std::string&) { chests.push_back({t, n}); };
    l.showToast = [this](const std::string& text, float) { toasts.push_back(text); };
  }
  // Wallet entries are keyed by the text ToName gives for the type.
  int Wallet(ResourcesType t) const { return G::dc().GetItemInt(std::string(ToName(t))); }

  GameManager* gm = nullptr;
  std::vector<std::pair<ResourcesType, int>> flights, chests;
  std::vector<ResourcesType> bursts;
  std::vector<std::string> toasts;
};
}  // namespace

TEST_F(RewardsTest, EveryTypeIsPaidItsOwnWay) {
  // Only TimeMachine2 has a money value here; TimeMachine1 gets nullopt, and its row expects it to
  // reach the wallet as itself.
  Links().machineReward = [](ResourcesType t) -> std::optional<Currency> {
    if (t == ResourcesType::TimeMachine2) return Currency(250);
    return std::nullopt;
  };
  struct Case {
    ResourcesType type;
    int icons;
    int amount;
    ResourcesType paidAs;  // None: nothing reaches the wallet
    int paid;
    std::vector<std::pair<ResourcesType, int>> flights;
    const char* error;
  };
  // Where type and paidAs differ the reward is converted: Income's 30 arrives as 30 Wood, and
  // TimeMachine2 with 2 icons arrives as 2 * 250 = 500 Wood. A null error means the log is not
  // looked at for that row.
  const std::vector<Case> cases = {
      {ResourcesType::Diamond, 5, 20, ResourcesType::Diamond, 20, {{ResourcesType::Diamond, 5}}, nullptr},
      {ResourcesType::Income, 10, 30, ResourcesType::Wood, 30, {{ResourcesType::Income, 10}}, nullptr},
      {ResourcesType::Ticket, 5, 2, ResourcesType::Ticket, 2, {}, nullptr},
      {ResourcesType::EpicCard, 5, 1, ResourcesType::EpicCard, 1, {}, "请补充开牌添加 "},
      {ResourcesType::TimeMachine2, 2, 1, ResourcesType::Wood, 500, {{ResourcesType::Wood, 10}}, nullptr},
      {ResourcesType::TimeMachine1, 1, 1, ResourcesType::TimeMachine1, 1, {}, nullptr},
      {ResourcesType::OfflineTime, 5, 600, ResourcesType::OfflineTime, 600, {}, nullptr},
      {ResourcesType::StarEXP, 5, 40, ResourcesType::None, 0, {}, "没有成功获取奖励，请检查！StarEXP"},
      {ResourcesType::None, 5, 40, ResourcesType::None, 0, {}, "没有成功获取奖励，请检查！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ToName(c.type)));
    flights.clear();
    bursts.clear();
    // The message expected for None is the beginning of the one for StarEXP, so a line left from
    // the row before would satisfy the check.
    engine::Log::Clear();
    // Rows share one wallet and two of them pay Wood, so the gain is measured against the balance
    // just before the call.
    const int before = c.paidAs == ResourcesType::None ? 0 : Wallet(c.paidAs);
    const int starBefore = Wallet(ResourcesType::StarEXP);
    gm->GetReward(c.type, c.icons, "test", Currency(c.amount));
    if (c.paidAs != ResourcesType::None) {
      EXPECT_EQ(Wallet(c.paidAs), before + c.paid);
      // The burst is of the type paid; income bursts as itself (it has no burst of its own).
      const ResourcesType burst = c.type == ResourcesType::Income ? ResourcesType::Income : c.paidAs;
      EXPECT_EQ(bursts, std::vector<ResourcesType>{burst});
    } else {
      EXPECT_TRUE(bursts.empty());
      // StarEXP is refused rather than stored under its own name, so its balance must not move
      // either.
      EXPECT_EQ(Wallet(ResourcesType::StarEXP), starBefore);
    }
    EXPECT_EQ(flights, c.flights);
    if (c.error) {
      EXPECT_TRUE(engine::Log::Contains(c.error, engine::LogLevel::Error));
    }
  }
}

// The chest hook must receive the amount, 3, and not the icon count, 10. HasEntry checks that no
// wallet entry was even created, which a zero balance would not show.
TEST_F(RewardsTest, ChestsOpenInsteadOfBeingPaid) {
  gm->GetReward(ResourcesType::RareChest, 10, "test", Currency(3));
  EXPECT_EQ((chests), (std::vector<std::pair<ResourcesType, int>>{{ResourcesType::RareChest, 3}}));
  EXPECT_FALSE(G::dc().HasEntry("RareChest"));
  EXPECT_TRUE(flights.empty());
}

TEST_F(RewardsTest, AFlotsamPickUpPaysWoodAndShowsItsAmount) {
  std::string shown;
  Links().showMoneyText = [&shown](engine::Vec3, const std::string& t) { shown = t; };
  const int before = Wallet(ResourcesType::Wood);
  gm->BuildAddMoney(Currency(1500), {1, 0, 2}, "Drop");
  EXPECT_EQ(Wallet(ResourcesType::Wood), before + 1500);
  EXPECT_EQ(shown, Currency(1500).GetValueOmit());
  EXPECT_EQ(flights.front(), (std::pair{ResourcesType::Wood, 5}));
}

TEST_F(RewardsTest, IncomesFollowTheirFormulasAndAZeroDivisorGivesNothing) {
  auto& p = G::dc().gsd->oneIncomeParm;
  // Wood compares 1.5 * 5/2 * 60 = 225 with 2 * 4/2 * 60 = 240 and food compares 180 with 120; the
  // smaller side is the income. The 5 is units 110201 and 110202 added, 2 + 3. Unit 110203 is
  // worth 50 but is flagged false below, so it must stay out of the sum.
  p.catchMaterialC = 1.5f, p.catchMaterialB = 2, p.materialSortingTime = 1, p.catchMaterialT = 1;
  p.catchFishC = 2, p.catchFishB = 1, p.fishTransportTime = 2, p.catchFishT = 1;
  std::map<int, float> values = {{110201, 2}, {110202, 3}, {110203, 50}, {110301, 4}, {110401, 2},
                                 {130201, 3}, {130101, 2.5f}, {130501, 4}, {130401, 6}};
  Links().unitValue = [&values](int id) { return values.count(id) ? values[id] : 0.0f; };
  Links().currentUnits = [](int building) -> std::vector<std::pair<int, bool>> {
    if (building == 11) return {{110201, true}, {110202, true}, {110203, false}, {110301, true}, {110401, true}};
    if (building == 13) return {{130101, true}, {130201, true}, {130401, true}, {130501, true}};
    return {};
  };
  Links().isShowIncome = [] { return true; };
  EXPECT_EQ(gm->GetWoodIncome(), Currency(225));  // min(1.5 * 5/2 * 60, 2 * 4/2 * 60)
  EXPECT_EQ(gm->GetFoodIncome(), Currency(120));  // min(3 * 2 * 2 / 4 * 60, 1 * 6 / 3 * 60); 2.5 rounds to 2
  EXPECT_EQ(gm->gmWoodIncomeText.rfind("产出 = 5/2*1.5*60=225 \n", 0), 0u);
  EXPECT_NE(gm->gmFoodIncomeText.find("食物收益 = "), std::string::npos);
  // The scene resource ad pays a multiple of the income from the level's row.
  const Currency ad = gm->AdsMoneyResult();
  // The accepted values are 10, 12 and 15 times the wood income of 225.
  EXPECT_TRUE(ad == Currency(2250) || ad == Currency(2700) || ad == Currency(3375)) << ad.GetValueNumber();
  // Unit 110401 divides in the wood formula, so at zero the income must come out as 0 with an
  // error logged.
  values[110401] = 0;
  engine::Log::Clear();
  EXPECT_EQ(gm->GetWoodIncome(), Currency(0));
  EXPECT_TRUE(engine::Log::Contains("divisor", engine::LogLevel::Error));
  // The food units are unchanged, so the zero that follows comes from the missing level row and
  // not from the income.
  G::dc().gd->levelRelationAdsConfigs.clear();
  EXPECT_EQ(gm->AdsFoodResult(), Currency(0));
  EXPECT_EQ(gm->GetStarLevelConfig(), nullptr);
}

// The boosts multiply: both together give 2 * 2 = 4, where adding them would give 3.
TEST_F(RewardsTest, TheCatchMultiplierDoublesForEachBoost) {
  struct Case {
    bool ad, manager;
    int markup;
  };
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{false, true, 2}, Case{true, true, 4}}) {
    // The case is captured by value because the link stays bound after this pass of the loop.
    Links().isAdsDouble = [c] { return c.ad; };
    Links().isIncomeManager = [c] { return c.manager; };
    EXPECT_EQ(gm->GetIncomeMarkup(), c.markup) << c.ad << c.manager;
  }
}

// ---------------------------------------------------------------- the ad gate

namespace {
// How the scripted network behaves in one run. FailsToShow differs from NoneLoaded in that the ad
// is loaded first and then marked not ready.
enum class Ad { NoneLoaded, Completes, FailsToShow, ClosedEarly };
const char* Name(Ad a) {
  switch (a) {
    case Ad::NoneLoaded: return "no ad loaded";
    case Ad::Completes: return "ad completes";
    case Ad::FailsToShow: return "ad fails to show";
    case Ad::ClosedEarly: return "ad closed early";
  }
  return "?";
}
}  // namespace

// Runs all 2 * 2 * 4 = 16 combinations. The no-ads product wins over a ticket and a ticket over an
// ad, so the network's behaviour matters only in the runs with neither.
TEST_F(RewardsTest, PlayAdPaysThroughTheNoAdsProductATicketOrAWatchedAdInThatOrder) {
  for (bool noAds : {false, true}) {
    for (int tickets : {0, 2}) {
      for (Ad ad : {Ad::NoneLoaded, Ad::Completes, Ad::FailsToShow, Ad::ClosedEarly}) {
        SCOPED_TRACE(std::string(noAds ? "no-ads, " : "") + std::to_string(tickets) + " tickets, " + Name(ad));
        // Each combination gets a fresh world on an empty store, otherwise tickets and counters
        // would carry over. The calls stay balanced with the test framework's own: this TearDown
        // closes the previous SetUp, and the last SetUp is closed by the framework.
        TearDown();
        store = engine::PrefStore::InMemory();
        SetUp();
        PlayerPrefsDictionary::SetInt("product_no_ads", noAds ? 1 : 0);
        if (tickets) gm->AddResource(ResourcesType::Ticket, Currency(tickets), "test");
        auto net = std::make_unique<platform::ScriptedAdNetwork>();
        // The raw pointer is taken before ownership moves to the SDKManager, as the test still has
        // to drive the network.
        platform::ScriptedAdNetwork* n = net.get();
        SDKManager* sdk = SDKManager::Instance();
        sdk->SetNetwork(std::move(net));
        if (ad != Ad::NoneLoaded) n->Load(sdk->adUnit());
        if (ad == Ad::FailsToShow) n->SetReady(sdk->adUnit(), false);  // reported loaded, gone by the time it is shown
        AudioManager::instance->srcBgm->mute = false;

        int rewarded = 0;
        // The same test object serves every combination, so toasts from earlier ones are still in
        // the list.
        toasts.clear();
        gm->PlayAd("Offline_Double", [&rewarded] { ++rewarded; });
        const bool free = noAds || tickets > 0;
        if (!free && ad != Ad::NoneLoaded && ad != Ad::FailsToShow) {
          EXPECT_TRUE(n->showing);
          EXPECT_TRUE(AudioManager::instance->srcBgm->mute);  // silent while the ad plays
          // Complete is a fully watched ad, End(false) one that closes without earning its reward.
          ad == Ad::Completes ? n->Complete() : n->End(false);
        }
        EXPECT_EQ(rewarded, free ? 1 : 0);  // a watched ad pays in the next frame, never inside the callback
        Frames(2);
        const bool paid = free || ad == Ad::Completes;
        EXPECT_EQ(rewarded, paid ? 1 : 0);
        EXPECT_FALSE(AdsManager::HasPending());
        EXPECT_FALSE(AudioManager::instance->srcBgm->mute);
        // These two counters rise for a payment by any route; Ads_look_get_reward,
        // Ads_first_allinone and curPlayAdCount below change only when an ad was watched.
        EXPECT_EQ(PlayerPrefsDictionary::GetInt("Offline_Double_Number_1"), paid ? 1 : 0);
        EXPECT_EQ(PlayerPrefsDictionary::GetInt("RewardAdCount"), paid ? 1 : 0);
        // Holding the no-ads product spends no ticket: 2 stay 2 with it and become 1 without it.
        EXPECT_EQ(G::dc().GetItemInt("Ticket"), !noAds && tickets ? tickets - 1 : tickets);
        const bool watched = !free && ad == Ad::Completes;
        EXPECT_EQ(PlayerPrefsDictionary::GetInt("Ads_look_get_reward"), watched ? 1 : 0);
        EXPECT_EQ(PlayerPrefsDictionary::HasKey("Ads_first_allinone"), watched);
        EXPECT_EQ(GameManager::curPlayAdCount, watched ? 1 : 0);
        EXPECT_EQ(gm->playAdMode, noAds ? "Noads" : tickets ? "UseTicket" : "ShowAds");
        const std::string success = LinkText("Toast_ADS_REWARD_SUCCESSCE"), noAd = LinkText("Toast_NoAdsYet");
        // An ad closed early gives no toast at all, and neither do the two free routes.
        std::vector<std::string> expected;
        if (watched) expected = {success};
        if (!free && (ad == Ad::NoneLoaded || ad == Ad::FailsToShow)) expected = {noAd};
        EXPECT_EQ(toasts, expected);
      }
    }
  }
}

TEST_F(RewardsTest, ASecondAdWhileTheFirstIsOnItsWayIsRefused) {
  auto net = std::make_unique<platform::ScriptedAdNetwork>();
  platform::ScriptedAdNetwork* n = net.get();
  SDKManager* sdk = SDKManager::Instance();
  sdk->SetNetwork(std::move(net));
  n->Load(sdk->adUnit());
  int first = 0, second = 0, third = 0;
  gm->PlayAd("Make_Building_13", [&first] { ++first; });
  // The refusal below means something only while the first request is still open.
  ASSERT_TRUE(AdsManager::HasPending());
  // With the second unit ready, the refusal can come only from the pending request and not from a
  // lack of ads.
  n->SetReady(sdk->adUnit2(), true);  // another ad would be ready
  gm->PlayAd("Offline_Double", [&second] { ++second; });
  EXPECT_EQ(toasts, std::vector<std::string>{LinkText("Toast_NoAdsYet")});
  EXPECT_EQ(n->shown.size(), 1u);
  n->Complete();
  Frames(2);
  EXPECT_EQ(first, 1);  // the first ad's reward was kept
  EXPECT_EQ(second, 0);
  // Once the first ad is settled the gate must open again, and its old callback must not run a
  // second time.
  n->Load(sdk->adUnit());
  gm->PlayAd("Offline_Double", [&third] { ++third; });
  n->Complete();
  Frames(2);
  EXPECT_EQ(third, 1);
  EXPECT_EQ(first, 1);
}

// The no-ads product lets the reward arrive within the call, so no network is needed to see that
// the error does not stop the payment.
TEST_F(RewardsTest, AnEmptyPlacementIsReportedAndStillServed) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  int rewarded = 0;
  gm->PlayAd("", [&rewarded] { ++rewarded; });
  EXPECT_EQ(rewarded, 1);
  EXPECT_TRUE(engine::Log::Contains("广告 placement 不能为空，请检查", engine::LogLevel::Error));
}
