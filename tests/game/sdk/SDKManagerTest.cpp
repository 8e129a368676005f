#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/ui/UIDriver.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/AdOverlay.h"
#include "game/sdk/SDKManager.h"
#include "game/sdk/AdsManager.h"
#include "platform/SimulatedAdNetwork.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class SDKManagerTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    sdk = SDKManager::Instance();
  }
  platform::SimulatedAdNetwork* Simulate(platform::AdOutcome outcome, float load = 1, float length = 5) {
    auto net = std::make_unique<platform::SimulatedAdNetwork>(platform::AdSimulation{outcome, load, length});
    auto* raw = net.get();
    sdk->SetNetwork(std::move(net));
    return raw;
  }
  SDKManager* sdk = nullptr;
};
}  // namespace

TEST_F(SDKManagerTest, TheSettingsChooseTheSimulatedOutcome) {
  AdsSettings s;
  s.simulation = {"close", 2, 6};
  auto net = SDKManager::MakeNetwork(s);
  auto* sim = dynamic_cast<platform::SimulatedAdNetwork*>(net.get());
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->simulation().outcome, platform::AdOutcome::CloseEarly);
  EXPECT_FLOAT_EQ(sim->simulation().adSeconds, 6);
  s.simulation.outcome = "sometimes";
  engine::Log::Clear();
  auto fallback = SDKManager::MakeNetwork(s);
  EXPECT_EQ(dynamic_cast<platform::SimulatedAdNetwork*>(fallback.get())->simulation().outcome, platform::AdOutcome::Complete);
  EXPECT_TRUE(engine::Log::Contains("is not complete, fail or close", engine::LogLevel::Error));
}

TEST_F(SDKManagerTest, AWatchedAdCoversTheScreenCountsDownAndPaysTheFrameAfter) {
  Simulate(platform::AdOutcome::Complete, 1, 3);
  Frames(70);
  ASSERT_TRUE(sdk->haveRewardAd);
  int rewarded = 0;
  GameManager::Instance()->PlayAd("Offline_Double", [&rewarded] { ++rewarded; });
  AdOverlay* overlay = sdk->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->gameObject()->activeInHierarchy());
  EXPECT_EQ(overlay->txtCountdown->text, "3");
  EXPECT_NE(overlay->txtTitle->text, "Text_Video");  // translated
  Frames(70);
  EXPECT_EQ(overlay->txtCountdown->text, "2");
  Frames(125);
  EXPECT_FALSE(overlay->gameObject()->activeInHierarchy());
  EXPECT_EQ(rewarded, 1);
  EXPECT_FALSE(sdk->haveRewardAd);
  Frames(70);  // the next one loads
  EXPECT_TRUE(sdk->haveRewardAd);
}

TEST_F(SDKManagerTest, ClosingTheAdEarlyPaysNothingAndBringsTheSoundBack) {
  Simulate(platform::AdOutcome::Complete, 0, 5);
  Frames(2);
  int rewarded = 0;
  GameManager::Instance()->PlayAd("Offline_Double", [&rewarded] { ++rewarded; });
  Frames(30);
  ASSERT_TRUE(AudioManager::instance->srcBgm->mute);
  engine::UIDriver driver(*rt);
  ASSERT_TRUE(driver.Tap("SDKManager/AdOverlay/BtnClose"));
  Frames(2);
  EXPECT_EQ(rewarded, 0);
  EXPECT_FALSE(sdk->overlay()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(AdsManager::HasPending());
  EXPECT_FALSE(AudioManager::instance->srcBgm->mute);
  // The simulated player who always closes early is no different.
  Simulate(platform::AdOutcome::CloseEarly, 0, 4);
  Frames(2);
  GameManager::Instance()->PlayAd("Offline_Double", [&rewarded] { ++rewarded; });
  Frames(300);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("RewardAdCount"), 0);
}

TEST_F(SDKManagerTest, FailedLoadsRetryWithGrowingDelays) {
  Simulate(platform::AdOutcome::FailToLoad, 0, 5);
  Frames(2);
  EXPECT_EQ(sdk->retryAttempt, 1);
  Frames(115);  // 2 s
  EXPECT_EQ(sdk->retryAttempt, 1);
  Frames(10);
  EXPECT_EQ(sdk->retryAttempt, 2);
  Frames(250);  // 4 s
  EXPECT_EQ(sdk->retryAttempt, 3);
  EXPECT_FALSE(sdk->haveRewardAd);
  int rewarded = 0;
  GameManager::Instance()->PlayAd("Offline_Double", [&rewarded] { ++rewarded; });
  EXPECT_EQ(rewarded, 0);
}
