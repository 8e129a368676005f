/*
 * Checks how the remote string all_ab_test is split into A/B groups, and that groups stay as they
 * are once fixed. Start installs a remote configuration and then adds the analytics components,
 * whose retries lead either to the remote values or to the defaults. The outcome is read back
 * through AbTest, the saved preferences, the static dimensions and the recorded analytics lines.
 * Restart drops the runtime and the statics but not the preference store, and Start has to follow
 * it before groups are read again. The loading test does without the fixture and steps a whole
 * GameHost.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"
#include "game/sdk/analytics/SDKTDAnalytics.h"
#include "game/world/GameHost.h"
#include "platform/RemoteConfig.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class AbTestTest : public driftholm::testing::WorldFixture {
 protected:
  // A remote configuration, ready after `ready` seconds (none: never), and the services started.
  void Start(std::optional<std::string> value, std::optional<float> ready = 0.0f) {
    // Without a value the key is absent from the map, which is a different case from a key holding
    // an empty text.
    std::map<std::string, std::string> values;
    if (value) values["all_ab_test"] = *value;
    // The configuration goes in before the components exist, so their first look already meets
    // this test's values.
    platform::RemoteConfig::SetCurrent(std::make_unique<platform::RemoteConfig>(values, ready));
    auto* go = engine::GameObject::Create("SDKManager");
    ga = go->AddComponent<SDKGAAnalytics>();
    go->AddComponent<SDKTDAnalytics>();
    Frames(1);
  }
  // The next run of the same device: the statics go, the saved keys stay.
  void Restart() {
    // From here until the next Start, ga still points at the component of the run that has just
    // ended.
    rt.reset();
    AbTest::ResetStatics();
    SDKGAAnalytics::ResetStatics();
    rt = std::make_unique<engine::Runtime>();
  }
  // Converts to frames at 60 a second. The added half rounds to the nearest frame, so a product
  // slightly under a whole number does not lose one: 0.1 s gives 6 frames, 0.5 s gives 30.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  SDKGAAnalytics* ga = nullptr;
};
}  // namespace

TEST_F(AbTestTest, TheRemoteValueFixesTheGroupsOnAFreshDevice) {
  struct Case {
    const char* remote;
    int upgrade, skip, weekly;
    const char* login;
  };
  // The fields are, in order, weekly_subscription, skip_guidance, upgrade_ad and ab_login, which
  // is not the order of the struct. "2;1;1;3" thus gives weekly 2, skip 1, upgrade 1, login 3.
  // Absent, empty or non-numeric fields count as 0: "x;;7" sets only upgrade_ad, to 7.
  for (const Case c : {Case{"2;1;1;3", 1, 1, 2, "3"}, Case{"0", 0, 0, 0, "0"}, Case{"1;0", 0, 0, 1, "0"},
                       Case{"x;;7", 7, 0, 0, "0"}}) {
    // Each case needs an empty store, because groups saved by the case before would win over the
    // new remote value.
    store = engine::PrefStore::InMemory();
    engine::PrefStore::SetCurrent(store.get());
    Restart();
    // The search below takes the first user_set line, so lines of an earlier case must be gone.
    driftholm::testing::ClearAnalytics();
    Start(std::string(c.remote));
    ASSERT_TRUE(AbTest::isInit) << c.remote;
    EXPECT_EQ(AbTest::GetABValue("upgrade_ad"), c.upgrade) << c.remote;
    EXPECT_EQ(AbTest::GetABValue("skip_guidance"), c.skip) << c.remote;
    EXPECT_EQ(AbTest::GetABValue("weekly_subscription"), c.weekly) << c.remote;
    EXPECT_EQ(PlayerPrefsDictionary::GetString("ab_login"), c.login) << c.remote;
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("abtest_data"), 1);
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("setAbFinish"), 1);
    EXPECT_EQ(SDKGAAnalytics::dimension01, "skip_guidance_" + std::to_string(c.skip));
    EXPECT_EQ(SDKGAAnalytics::dimension02, "weekly_sub_" + std::to_string(c.weekly));
    // The property service gets the remote values as user properties once they are known.
    const auto lines = driftholm::testing::AnalyticsLines(platform::AnalyticsService::ThinkingData);
    auto set = std::find_if(lines.begin(), lines.end(), [](const nlohmann::json& j) { return j["type"] == "user_set"; });
    ASSERT_NE(set, lines.end()) << c.remote;
    EXPECT_EQ((*set)["properties"]["ab_login"], c.login);
  }
}

TEST_F(AbTestTest, WithoutTheRemoteValueFourRetriesThenTheDefaultsAreFixed) {
  engine::Log::Clear();
  Start(std::nullopt, std::nullopt);
  EXPECT_FALSE(AbTest::isInit);
  // The first attempt falls within the single frame of Start, the second within the next 0.1 s.
  // After that each step takes up to 0.5 s, and the step after the fourth attempt fixes the
  // defaults.
  EXPECT_EQ(ga->retryAttempt, 1);
  Seconds(0.1);
  EXPECT_EQ(ga->retryAttempt, 2);
  Seconds(0.5);
  EXPECT_EQ(ga->retryAttempt, 3);
  Seconds(0.5);
  EXPECT_EQ(ga->retryAttempt, 4);
  EXPECT_FALSE(AbTest::isInit);
  Seconds(0.5);
  ASSERT_TRUE(AbTest::isInit) << "about 1.6 s of retries, then the defaults";
  EXPECT_TRUE(engine::Log::Contains("NALO:: AB not configs ready, retry:4"));
  EXPECT_FALSE(engine::Log::Contains("retry:5"));
  // This is the telling default: an unfixed key reads as 0 too, so only the 1 proves that defaults
  // were set.
  EXPECT_EQ(AbTest::GetABValue("weekly_subscription"), 1);
  EXPECT_EQ(AbTest::GetABValue("skip_guidance"), 0);
  EXPECT_EQ(AbTest::GetABValue("upgrade_ad"), 0);
}

TEST_F(AbTestTest, AConfigurationThatComesLateChangesNothingNowOrLater) {
  // Ready at 5 s, long after the retries have ended at about 1.6 s. The checks at 2 s and 6 s lie
  // on either side of its arrival.
  Start(std::string("2;1;1;3"), 5.0f);
  Seconds(2);
  ASSERT_TRUE(AbTest::isInit);
  EXPECT_EQ(AbTest::GetABValue("weekly_subscription"), 1);  // the defaults
  Seconds(4);                                               // the remote value arrives now
  EXPECT_TRUE(platform::RemoteConfig::Current().IsRemoteConfigsReady());
  EXPECT_EQ(AbTest::GetABValue("weekly_subscription"), 1);
  EXPECT_EQ(AbTest::GetABValue("skip_guidance"), 0);
  Restart();
  // This time the remote value is ready at once, yet the groups saved by the first run win: weekly
  // stays 1, not 2, and upgrade_ad stays 0, not 1.
  Start(std::string("2;1;1;3"));
  EXPECT_EQ(AbTest::GetABValue("weekly_subscription"), 1);
  EXPECT_EQ(AbTest::GetABValue("upgrade_ad"), 0);
}

TEST_F(AbTestTest, TheDebugSwitchChangesAKnownGroupAtOnceAndForLaterRuns) {
  Start(std::string("0"));
  AbTest::GMSetData("skip_guidance", 1);
  EXPECT_EQ(AbTest::GetABValue("skip_guidance"), 1);
  AbTest::GMSetData("no_such_group", 1);
  // The fallback -1 tells a key that was never written from one saved as 0.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("abtest_no_such_group", -1), -1);
  Restart();
  Start(std::string("0"));
  EXPECT_EQ(AbTest::GetABValue("skip_guidance"), 1);
  // A key nobody fixed reads as 0 and joins the map.
  EXPECT_EQ(AbTest::GetABValue("another_group"), 0);
  EXPECT_TRUE(AbTest::abData.abDataDic.contains("another_group"));
}

// A plain TEST has no fixture to clear the game's statics, so it resets them itself before and
// after.
TEST(AbTestLoading, TheLoadingScreenWaitsForTheGroups) {
  driftholm::testing::ResetGameStatics();
  GameHost host(GameOptions{});
  // Never ready: the groups come from the defaults after the retries.
  platform::RemoteConfig::SetCurrent(std::make_unique<platform::RemoteConfig>());
  double groupsAt = -1, loadAt = -1;
  // At most ten simulated seconds. If the world never starts, loadAt keeps its -1 and the
  // assertion below reports it.
  for (int i = 0; i < 60 * 10 && loadAt < 0; ++i) {
    host.Step(1.0 / 60.0);
    const double t = host.runtime().unscaledTime();
    if (groupsAt < 0 && AbTest::isInit) groupsAt = t;
    if (loadAt < 0 && host.runtime().FindObjectOfType<GameManager>()) loadAt = t;
  }
  ASSERT_GT(groupsAt, 1.5);
  ASSERT_GT(loadAt, 0) << "the world scene never started";
  // The world scene comes a second after the groups are known.
  EXPECT_GE(loadAt, groupsAt + 1);
  host.Quit();
  driftholm::testing::ResetGameStatics();
}
