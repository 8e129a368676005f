/*
 * Checks what the advertising, design, social, property and attribution services record and save
 * when they start or report revenue. The tests call static SDK functions or add SDK components to
 * a GameObject, then read the recorded lines of one AnalyticsService. The native bridge, the data
 * directory, the settings and SDKFacebook::initSucceeds are shared by the whole process, so a test
 * that changes one of them also puts it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Settings.h"
#include "game/sdk/analytics/SDKFacebook.h"
#include "game/sdk/analytics/SDKFirebase.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"
#include "game/sdk/analytics/SDKTDAnalytics.h"
#include "platform/NativeBridge.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::AnalyticsLines;
using platform::AnalyticsService;

namespace {
class AnalyticsServicesTest : public driftholm::testing::WorldFixture {
 protected:
  // Returns just the parameters of the Firebase events with this name, in the order they were
  // recorded. A line without a name compares as an empty text and is passed over.
  std::vector<nlohmann::json> Revenue(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& j : AnalyticsLines(AnalyticsService::Firebase)) {
      if (j.value("name", "") == name) out.push_back(j["parameters"]);
    }
    return out;
  }
};

// Supplies the two device values the tests look for: 45 ends up in the build text "0.1.0(45)", and
// the device id in the attribution service's callback parameters.
class VersionBridge : public platform::NativeBridge {
 public:
  std::string GetDeviceUnid() override { return "device-of-the-test"; }
  int GetAppVersionCode() override { return 45; }
};
}  // namespace

TEST_F(AnalyticsServicesTest, TheRevenueSumIsSentOnceItReachesACent) {
  // The running sum goes 0.004, 0.008, 0.012. Only the third reaches 0.01, so one total of 0.012
  // is sent, while each impression still sends its own two events.
  for (int i = 0; i < 3; ++i) SDKFirebase::AdsImpression("net", "REWARDED", "unit", 0.004);
  auto totals = Revenue("Total_Ads_Revenue_001");
  ASSERT_EQ(totals.size(), 1u) << "0.004 and 0.008 only add up";
  // The sum is kept in the preferences as a float, so it is compared with a tolerance.
  EXPECT_NEAR(totals[0]["value"].get<double>(), 0.012, 1e-6);
  EXPECT_EQ(totals[0]["currency"], "USD");
  // The fallback -1 shows that the key is still there and was set to zero, not merely absent.
  EXPECT_EQ(PlayerPrefsDictionary::GetFloat(SDKFirebase::kRevenueKey, -1), 0.0f);
  EXPECT_EQ(Revenue("ad_impression").size(), 3u);
  EXPECT_EQ(Revenue("Ad_Impression_Revenue").size(), 3u);
  EXPECT_EQ(Revenue("ad_impression")[0]["ad_platform"], "appLovin");
  EXPECT_EQ(Revenue("ad_impression")[0]["ad_unit_name"], "unit");

  driftholm::testing::ClearAnalytics();
  // One impression above a cent is sent by itself. A total of 0.05, not 0.062, shows that the
  // earlier sum was cleared.
  SDKFirebase::AdsImpression("net", "REWARDED", "unit", 0.05);
  totals = Revenue("Total_Ads_Revenue_001");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_NEAR(totals[0]["value"].get<double>(), 0.05, 1e-6);
  EXPECT_EQ(PlayerPrefsDictionary::GetFloat(SDKFirebase::kRevenueKey, -1), 0.0f);
}

TEST_F(AnalyticsServicesTest, TheDesignServiceSettingsAreAddedOnceWithTheBuildOfTheVersion) {
  VersionBridge bridge;
  platform::NativeBridge::SetCurrent(&bridge);
  SDKGAAnalytics::GAInit();
  // The second call is deliberate: if it added the settings again, the exact list comparisons
  // below would find duplicates.
  SDKGAAnalytics::GAInit();
  // The bridge is a local object, so it must not stay current after the test returns.
  platform::NativeBridge::SetCurrent(nullptr);
  const auto& s = SDKGAAnalytics::settings;
  EXPECT_EQ(s.build, std::vector<std::string>{"0.1.0(45)"});
  EXPECT_EQ(s.customDimensions01, (std::vector<std::string>{"upgrade_ad_0", "upgrade_ad_1"}));
  EXPECT_EQ(s.customDimensions02, std::vector<std::string>{"managerIAP"});
  EXPECT_EQ(s.customDimensions03, (std::vector<std::string>{"default", "rest_0", "rest_1"}));
  EXPECT_EQ(s.resourceCurrencies, (std::vector<std::string>{"Wood", "Food", "Diamond", "Metal", "Gear", "Ticket", "Coin"}));
  EXPECT_EQ(s.resourceItemTypes, (std::vector<std::string>{"Earn", "Consume"}));
  EXPECT_EQ(SDKGAAnalytics::dimension01, "upgrade_ad_0");
  EXPECT_EQ(SDKGAAnalytics::dimension03, "default");
}

TEST_F(AnalyticsServicesTest, TheSocialSdkPausesTheGameWhileItCoversIt) {
  // The argument says whether the game is visible: false sets the time scale to 0, true brings it
  // back to 1.
  SDKFacebook::OnHideUnity(false);
  EXPECT_EQ(rt->timeScale(), 0);
  SDKFacebook::OnHideUnity(true);
  EXPECT_EQ(rt->timeScale(), 1);
  SDKFacebook::initSucceeds = false;
  engine::Log::Clear();
  auto* go = engine::GameObject::Create("SDK");
  go->AddComponent<SDKFacebook>();
  EXPECT_TRUE(engine::Log::Contains("Failed to Initialize the Facebook SDK"));
  EXPECT_TRUE(AnalyticsLines(AnalyticsService::Facebook).empty());
  SDKFacebook::initSucceeds = true;
  go->AddComponent<SDKFacebook>();
  go->AddComponent<SDKFacebook>();  // a second start only activates
  const auto lines = AnalyticsLines(AnalyticsService::Facebook);
  // The failed start recorded nothing. The first successful one adds init and activateApp, the
  // second only activateApp, which makes three.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["type"], "init");
  EXPECT_EQ(lines[1]["type"], "activateApp");
  EXPECT_EQ(lines[2]["type"], "activateApp");
}

// The service ids come from the settings file; a test plays its own dummies.
TEST_F(AnalyticsServicesTest, ThePropertyAndAttributionServicesStartWithTheSettingsIds) {
  const auto real = engine::Resources::DataDir();
  // The process id keeps test processes running side by side out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before the settings are loaded from it.
  std::ofstream(dir / "settings.json") << R"({"analytics": {"thinkingDataAppId": "dummy-app", "thinkingDataServerUrl":
      "https://collector.test/sync", "adjustAppToken": "dummy-token", "adjustEnvironment": 0, "adjustLogLevel": 7}})";
  engine::Resources::SetDataDir(dir);
  Settings::Load({});
  VersionBridge bridge;
  platform::NativeBridge::SetCurrent(&bridge);
  auto* go = engine::GameObject::Create("SDK");
  go->AddComponent<SDKTDAnalytics>();
  Frames(2);
  // All shared state is put back before the checks, because a failing ASSERT leaves the test at
  // once and would skip any later cleanup.
  platform::NativeBridge::SetCurrent(nullptr);
  engine::Resources::SetDataDir(real);
  Settings::Reset();
  std::filesystem::remove_all(dir);

  const auto td = AnalyticsLines(AnalyticsService::ThinkingData);
  ASSERT_FALSE(td.empty());
  EXPECT_EQ(td[0]["type"], "init");
  EXPECT_EQ(td[0]["appId"], "dummy-app");
  EXPECT_EQ(td[0]["serverUrl"], "https://collector.test/sync");
  EXPECT_EQ(td.back()["type"], "enableAutoTrack");
  EXPECT_EQ(td.back()["events"], 35);
  const auto adjust = AnalyticsLines(AnalyticsService::Adjust);
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(adjust[0]["appToken"], "dummy-token");
  // Environment 0 of the settings file is reported as Sandbox, and log level 7 goes together with
  // allowSuppressLogLevel being true.
  EXPECT_EQ(adjust[0]["environment"], "Sandbox");
  EXPECT_EQ(adjust[0]["allowSuppressLogLevel"], true);
  EXPECT_EQ(adjust[0]["globalCallbackParameters"]["ta_distinct_id"], "device-of-the-test");
}
