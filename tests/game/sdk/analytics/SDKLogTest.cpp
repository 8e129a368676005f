/*
 * Checks the event catalogue of SDKLog, where a call sends a design id joined with colons, a named
 * property event, or both. DesignIds and Tracked read the two kinds back from the recorded lines.
 * Some calls depend on earlier ones, through counters saved in PlayerPrefsDictionary or a
 * remembered guide step, so the order of calls within a test matters. Reward tags also read
 * playAdMode from the GameManager, which calls for a started world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/SDKLog.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::DesignIds;
using driftholm::testing::Tracked;

namespace {
class SDKLogTest : public driftholm::testing::WorldFixture {};

// Compares whole ids, so "reward_ad_count:60" is not counted as "reward_ad_count:6".
int Count(const std::vector<std::string>& ids, const std::string& id) {
  return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}
}  // namespace

TEST_F(SDKLogTest, TheAdCountIsSentUpToFiftyThenEveryTenthFiftiethAndHundredth) {
  struct Case {
    int from, to;
    bool sent;
  };
  // The ranges probe where each step gives way to a coarser one. 60 is sent as a tenth, but 110 no
  // longer is; 150 is sent as a fiftieth, but 1050 no longer is, while 1100 passes as a hundredth.
  for (const Case c : {Case{1, 50, true}, Case{51, 59, false}, Case{60, 60, true}, Case{61, 69, false},
                       Case{100, 100, true}, Case{101, 149, false}, Case{150, 150, true}, Case{1050, 1050, false},
                       Case{1100, 1100, true}}) {
    for (int n = c.from; n <= c.to; ++n) EXPECT_EQ(SDKLog::IsRewardAdCountSent(n), c.sent) << n;
  }
  // Through the counter: the first paid-out ad sends the first-reward mark and its count.
  for (int i = 0; i < 60; ++i) SDKLog::SDKLogGetRewardAdCount("Offline_Double");
  const auto ids = DesignIds();
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("RewardAd"), 60);
  ASSERT_FALSE(ids.empty());
  // The first-reward mark goes out ahead of the first count, so it has to be the very first id.
  EXPECT_EQ(ids.front(), "FirstAdReward:Offline_Double:0_1:0:0");
  EXPECT_EQ(Count(ids, "reward_ad_count:1"), 1);
  EXPECT_EQ(Count(ids, "reward_ad_count:55"), 0);
  EXPECT_EQ(Count(ids, "reward_ad_count:60"), 1);
  // Counts 1 to 50 make fifty events and the sixtieth ad adds one more; 51 to 59 are silent.
  EXPECT_EQ(Tracked("ad_getReward_count").size(), 51u);
  EXPECT_EQ(Tracked("ad_getReward_count").back()["count"], 60);
}

TEST_F(SDKLogTest, TheJoiningFormSkipsEmptyPartsAndWarnsOfMoreThanFive) {
  // The error count below covers the whole log, so earlier messages must be dropped first.
  engine::Log::Clear();
  const std::string id = SDKLog::DesignEvent(std::vector<std::string>{"World_1", "Exploration", "40", "", "ShowAds"});
  // The empty fourth part vanishes together with its colon, so the later part moves up one field.
  // The event is still sent; the problem is only logged, once.
  EXPECT_EQ(id, "World_1:Exploration:40:ShowAds");
  EXPECT_EQ(DesignIds().back(), id);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(engine::Log::Contains("自定义存在空参数，请检查"));
  // The limit of five gives a warning but cuts nothing: all six parts are joined and returned.
  EXPECT_EQ(SDKLog::DesignEvent(std::vector<std::string>{"a", "b", "c", "d", "e", "f"}), "a:b:c:d:e:f");
  EXPECT_TRUE(engine::Log::Contains("自定义打点最多只能 5 个参数"));
  // The direct form keeps an empty field between two colons.
  SDKLog::ShopBuyCompleted("", "p1");
  EXPECT_EQ(DesignIds().back(), "Shop::p1");
  // A placement goes out as it is.
  EXPECT_EQ(SDKLog::DesignEvent("Setting:SwitchAudio:on"), "Setting:SwitchAudio:on");
}

TEST_F(SDKLogTest, APropertyListOfOddLengthSendsNothingAndValuesKeepTheirTypes) {
  engine::Log::Clear();
  // The last key has no value. The whole event is dropped, including the complete pair a = 1, and
  // only the log tells of it.
  SDKLog::SDKTDLog("odd", {std::string("a"), 1, std::string("b")});
  EXPECT_TRUE(Tracked("odd").empty());
  EXPECT_TRUE(engine::Log::Contains("SDKTDLog =>odd 埋点参数错误，请检查"));
  SDKLog::SDKTDLog("even", {std::string("i"), 3, std::string("f"), 0.5f, std::string("b"), true, std::string("s"),
                             std::string("x")});
  const auto props = Tracked("even");
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0]["i"], 3);
  // 0.5 has an exact binary form, so the float survives the way through JSON and can be compared
  // for equality.
  EXPECT_EQ(props[0]["f"], 0.5);
  EXPECT_EQ(props[0]["b"], true);
  EXPECT_EQ(props[0]["s"], "x");
}

TEST_F(SDKLogTest, RewardTagsFollowTheAdGatesLastMode) {
  // The tags read playAdMode from GameManager::Instance(), so the world has to run first.
  StartWorld();
  GameManager::Instance()->playAdMode = "UseTicket";
  // Only the multiple 2 follows the mode. 3 gives UseDiamonds whatever the mode is, and values
  // outside these two, such as 1 and 5, give Normal.
  EXPECT_EQ(SDKLog::GetMultipleRewardTag(2), "UseTicket");
  EXPECT_EQ(SDKLog::GetMultipleRewardTag(3), "UseDiamonds");
  EXPECT_EQ(SDKLog::GetMultipleRewardTag(1), "Normal");
  EXPECT_EQ(SDKLog::GetMultipleRewardTag(5), "Normal");
  GameManager::Instance()->playAdMode = "ShowAds";
  SDKLog::DailyLogin(3, true);
  EXPECT_EQ(DesignIds().back(), "DailyLogin:3:ShowAds");
  SDKLog::MilestoneMissionEvent(901, 2);
  // The multiple 2, which gave UseTicket above, now gives ShowAds, so the tag is looked up at the
  // time of each event.
  EXPECT_EQ(DesignIds().back(), "World_1:TaskMilestone:901:ShowAds");
  EXPECT_EQ(Tracked("task_milestone_reward").back()["reward_status"], "ShowAds");
}

TEST_F(SDKLogTest, TheCataloguesIdsAndEvents) {
  struct Case {
    std::function<void()> send;
    std::string id;     // the design id, empty for none
    std::string event;  // the property event, empty for none
  };
  // The rows run from top to bottom in one world state, and one pair depends on that:
  // SkipGuidanceEvent takes no argument and reports step 12 because GuidanceEvent("12") ran just
  // before it. Keep the two together and in this order. The ids and event names are compared
  // letter for letter, "SurvivorReflesh" included, so any change to their spelling fails here.
  const std::vector<Case> cases = {
      {[] { SDKLog::SceneLevel(3); }, "World_1:StarLevel:3", "scene_upgrade"},
      {[] { SDKLog::UnitLevelEvent(100201, 4); }, "World_1:CampUnitUpgrade:100201:4", "camp_unit_upgrade"},
      {[] { SDKLog::BuildLevelEvent(13, 2); }, "World_1:BuildUpgrade:13:2", "build_upgrade"},
      {[] { SDKLog::DirectorLevelEvent(4, 1); }, "World_1:DirectorUpgrade:4:1", "director_upgrade"},
      {[] { SDKLog::SurvivorRecruitEvent(7, 3); }, "World_1:SurvivorRecruit:7:3", "survivor_recruit"},
      {[] { SDKLog::SurvivorRefreshEvent(2, 901); }, "World_1:SurvivorReflesh:2:901", "survivor_reflesh"},
      {[] { SDKLog::NormalMissionEvent(101, 2); }, "World_1:Task:101", "task_normal_reward"},
      {[] { SDKLog::OfflineReward(1); }, "OfflineReward:1:Normal", "offline_reward"},
      {[] { SDKLog::CollectionMissionEvent(5, 1); }, "Collection:Flotsam:5:Normal", "item_collection_reward"},
      {[] { SDKLog::FishCollectionMissionEvent(6, 3); }, "Collection:Fish:6:UseDiamonds", "fish_collection_reward"},
      {[] { SDKLog::MunicipalMissionEvent(2, 1); }, "World_1:Municipal:2:Normal", "municipal_reward"},
      {[] { SDKLog::SceneLevelReward(4, 1); }, "World_1:SceneLevelReward:4:Normal", "scene_level_reward"},
      {[] { SDKLog::GuidanceEvent("12"); }, "World_1:Guide:12", "guide"},
      {[] { SDKLog::SkipGuidanceEvent(); }, "World_1:SkipGuide:12", "guide_skip"},
      {[] { SDKLog::ChestGuidance("1"); }, "World_1:ChestGuide:1", "chest_guide"},
      {[] { SDKLog::BoatToSeaGuidance("2"); }, "World_1:DiscoveryGuide:2", "discovery_guide"},
      {[] { SDKLog::FishingGameUpgrade("Depth", 3); }, "World_1:FishingGame:Upgrade:Depth:3", "fishing_game_upgrade"},
      {[] { SDKLog::FishingGameLv(2, 5); }, "World_1:FishingGame:FishingLv:2:5", "fishing_game_level"},
      {[] { SDKLog::ShopClickItem("coin_pack_1"); }, "Shop:Click:coin_pack_1", "shop_item_click"},
      {[] { SDKLog::IAP_ClickPurchase("Shop", "p"); }, "", "click_purchase"},
      {[] { SDKLog::Login(4); }, "Login:4", "login"},
      {[] { SDKLog::AdsPlacementEvent("Ads_Star_Reward"); }, "World_1:ad:Ads_Star_Reward", "ad_reward_button_click"},
      {[] { SDKLog::AdsRewardPlacementEvent("Ads_Star_Reward"); }, "World_1:ad_reward:Ads_Star_Reward", ""},
      {[] { SDKLog::AdRewardClose(true, "x", "u"); }, "", "ad_reward_close"},
      // Only the camp's units are reported.
      {[] { SDKLog::UnitLevelEvent(130201, 4); }, "", ""},
  };
  for (const Case& c : cases) {
    // Clearing before each row lets the size checks prove that one call sends exactly one id and
    // at most one property event. It does not touch what SDKLog remembers, such as the guide step.
    driftholm::testing::ClearAnalytics();
    c.send();
    const auto ids = DesignIds();
    if (c.id.empty()) {
      EXPECT_TRUE(ids.empty()) << (ids.empty() ? "" : ids.front());
    } else {
      ASSERT_EQ(ids.size(), 1u) << c.id;
      EXPECT_EQ(ids[0], c.id);
    }
    auto lines = driftholm::testing::AnalyticsLines(platform::AnalyticsService::ThinkingData);
    // Counts all lines of the service instead of looking for the expected name, so a surplus event
    // under another name fails as well.
    EXPECT_EQ(lines.size(), c.event.empty() ? 0u : 1u) << c.id << c.event;
    // EXPECT does not stop the test, so the list may still be empty here and must not be indexed
    // unchecked.
    if (!c.event.empty() && !lines.empty()) {
      EXPECT_EQ(lines[0]["event"], c.event);
    }
  }
}

TEST_F(SDKLogTest, ResourceEventsGoToThePropertyServiceOnlyForTheCountedKinds) {
  // One call in each direction. Adding is recorded as Source and Earn, deleting as Sink and
  // Consume. Both reach the design-event service, but of these two kinds only Diamond also reaches
  // the property service.
  SDKLog::AddResourcesEvent(ResourcesType::Wood, 12.5f, "Mission101");
  SDKLog::DeleteResourcesEvent(ResourcesType::Diamond, 3, "Refresh");
  const auto resources = driftholm::testing::ResourceEvents();
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0]["flow"], "Source");
  EXPECT_EQ(resources[0]["currency"], "Wood");
  EXPECT_EQ(resources[0]["amount"], 12.5);
  EXPECT_EQ(resources[0]["itemType"], "Earn");
  EXPECT_EQ(resources[0]["itemId"], "Mission101");
  EXPECT_EQ(resources[1]["flow"], "Sink");
  EXPECT_EQ(resources[1]["itemType"], "Consume");
  EXPECT_TRUE(Tracked("gain_resource").empty()) << "wood goes to the design-event service alone";
  ASSERT_EQ(Tracked("cost_resource").size(), 1u);
  EXPECT_EQ(Tracked("cost_resource")[0]["resourceType"], "Diamond");
  EXPECT_EQ(Tracked("cost_resource")[0]["channel"], "Refresh");
}

TEST_F(SDKLogTest, TheFirstShownAdIsMarkedOncePerInstallAndImpressionsCountOnFromThePaidOnes) {
  // Three paid-out ads bring the saved count to 3, the starting point for the impressions below.
  for (int i = 0; i < 3; ++i) SDKLog::SDKLogGetRewardAdCount("p");
  SDKLog::SDKLogFirstAdLog("Ads_Star_Reward");
  // Same placement, second call: the saved firstAd key keeps it from sending another mark.
  SDKLog::SDKLogFirstAdLog("Ads_Star_Reward");
  const auto ids = DesignIds();
  // rfind with position 0 tests for a prefix. The colon belongs to it and the case counts, so the
  // "FirstAdReward:" id sent by the counter above is not included.
  EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](const std::string& s) { return s.rfind("firstAd:", 0) == 0; }), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("firstAd"), 1);
  SDKLog::AdImpression(0.01, "u", "net", "REWARDED", "p");
  SDKLog::AdImpression(0.01, "u", "net", "REWARDED", "p");
  const auto impressions = Tracked("ad_impression");
  ASSERT_EQ(impressions.size(), 2u);
  // The first impression takes over the paid count of 3 as it is, and the second goes on to 4
  // without another paid ad. The count is sent as text, not as a number.
  EXPECT_EQ(impressions[0]["countAll"], "3");
  EXPECT_EQ(impressions[1]["countAll"], "4");
  EXPECT_EQ(impressions[0]["adrevenue"], 0.01);
}
