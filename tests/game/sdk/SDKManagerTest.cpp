/*
 * Checks the road of a rewarded ad from the choice of network to the payment: loading and
 * retrying, picking a unit, showing the ad, and then paying, toasting and restoring the sound.
 * Simulated networks play out an ad over time with the overlay on screen, while scripted ones
 * answer on command and record what they were asked. Setting a network starts it and its first
 * loads, so settings that matter to the start are made before that. A reward waits in a single
 * slot and runs in a frame after the network's answer, never within it.
 */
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
#include "game/sdk/SDKAppLovinMax.h"
#include "platform/ScriptedAdNetwork.h"
#include "platform/SimulatedAdNetwork.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include <algorithm>
#include <functional>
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
  // load is the seconds until an ad is ready and length the seconds it plays. The manager takes
  // over the network; the returned pointer does not own it.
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
  // An outcome word that is not known does not stop the game: it is logged as an error and the ad
  // completes.
  s.simulation.outcome = "sometimes";
  engine::Log::Clear();
  auto fallback = SDKManager::MakeNetwork(s);
  EXPECT_EQ(dynamic_cast<platform::SimulatedAdNetwork*>(fallback.get())->simulation().outcome, platform::AdOutcome::Complete);
  EXPECT_TRUE(engine::Log::Contains("is not complete, fail or close", engine::LogLevel::Error));
}

TEST_F(SDKManagerTest, AWatchedAdCoversTheScreenCountsDownAndPaysTheFrameAfter) {
  Simulate(platform::AdOutcome::Complete, 1, 3);
  // Loading takes one second, which is 60 frames; the ten extra leave a margin.
  Frames(70);
  ASSERT_TRUE(sdk->haveRewardAd);
  int rewarded = 0;
  GameManager::Instance()->PlayAd("Offline_Double", [&rewarded] { ++rewarded; });
  AdOverlay* overlay = sdk->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->gameObject()->activeInHierarchy());
  EXPECT_EQ(overlay->txtCountdown->text, "3");
  EXPECT_NE(overlay->txtTitle->text, "Text_Video");  // translated
  // After 70 frames about 1.8 of the 3 seconds are left, shown rounded up as 2. The 125 frames
  // after that bring the total to 195, past the 180 the ad lasts.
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
  // The sound must be off during the ad, or finding it on afterwards would show nothing.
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
  // Neither the tapped close nor the simulated one is counted as a watched ad.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("RewardAdCount"), 0);
}

TEST_F(SDKManagerTest, FailedLoadsRetryAfterTwoFourEightUpToSixtyFourSecondsAndStartOverAfterALoad) {
  auto net = std::make_unique<platform::ScriptedAdNetwork>();
  auto* n = net.get();
  // With the second unit switched off, every load request belongs to the one unit under test. It
  // has to be set before the network starts, because the start already asks for loads.
  SDKAppLovinMax::isUseAdRewarded2 = false;
  sdk->SetNetwork(std::move(net));
  const std::string unit = sdk->adUnit();
  SDKAppLovinMax* max = sdk->appLovinMax.get();
  // After each failure: the delay before the next load request.
  for (int expected : {2, 4, 8, 16, 32, 64, 64}) {
    SCOPED_TRACE(expected);
    n->loadRequests.clear();
    n->FailLoad(unit);
    // Looks a tenth of a second before the delay is over and again a tenth after it. For 2
    // seconds, or 120 frames, there must be no request up to frame 114 and exactly one by frame
    // 126.
    Frames(static_cast<int>(expected * 60) - 6);
    EXPECT_TRUE(n->loadRequests.empty());
    Frames(12);
    EXPECT_EQ(n->loadRequests, std::vector<std::string>{unit});
  }
  EXPECT_FALSE(sdk->haveRewardAd);
  // A successful load sets the attempt back to 0, so the next failure waits 2 seconds again and
  // not 64.
  n->Load(unit, 0.001);
  EXPECT_EQ(max->retryAttempt, 0);
  EXPECT_TRUE(sdk->haveRewardAd);
  n->loadRequests.clear();
  n->FailLoad(unit);
  Frames(115);
  EXPECT_TRUE(n->loadRequests.empty());
  Frames(10);
  EXPECT_EQ(n->loadRequests.size(), 1u);
  // The delay doubles with each attempt, and attempt 0 gives 1 second. The first failure already
  // waits 2, so it counts as attempt 1.
  EXPECT_FLOAT_EQ(SDKAppLovinMax::RetryDelay(0), 1);
}

TEST_F(SDKManagerTest, TheReadyUnitThatBringsMoreIsShownATieGoesToUnitOne) {
  struct Case {
    bool ready1, ready2;
    double revenue1, revenue2;
    int shown;  // 0: nothing
  };
  // Revenue decides only between two ready units. In the fourth case unit 2 is shown despite its
  // -1 against 0.002, and in the fifth unit 1 is shown despite its 0 against 0.5, because the
  // other unit is not ready.
  const Case cases[] = {{true, true, 0.002, 0.003, 2}, {true, true, 0.003, 0.002, 1}, {true, true, 0.002, 0.002, 1},
                        {false, true, 0.002, -1, 2},  {true, false, 0, 0.5, 1},       {false, false, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ready1) + std::to_string(c.ready2) + " " + std::to_string(c.revenue1) + "/" +
                 std::to_string(c.revenue2));
    auto net = std::make_unique<platform::ScriptedAdNetwork>();
    auto* n = net.get();
    sdk->SetNetwork(std::move(net));
    n->Load(sdk->adUnit(), c.revenue1);
    n->Load(sdk->adUnit2(), c.revenue2);
    // Readiness is set after the loads, so a unit can have a recorded revenue and still not be
    // ready.
    n->SetReady(sdk->adUnit(), c.ready1);
    n->SetReady(sdk->adUnit2(), c.ready2);
    engine::Log::Clear();
    sdk->ShowRewardedAd("Ads_Double");
    if (c.shown == 0) {
      EXPECT_TRUE(n->shown.empty());
      EXPECT_TRUE(engine::Log::Contains("NALO::[Max]无广告加载缓存"));
      continue;
    }
    ASSERT_EQ(n->shown.size(), 1u);
    EXPECT_EQ(n->unit, c.shown == 2 ? sdk->adUnit2() : sdk->adUnit());
    EXPECT_TRUE(engine::Log::Contains("NALO::[Max]播放广告ID：" + n->unit + "，广告=" + sdk->adUnit()));
    // Ends the ad without a reward, so that none is left open when the next case puts in another
    // network.
    n->End(false);
  }
}

TEST_F(SDKManagerTest, TheServiceStartsLoadsBothUnitsAndHandsTheDebuggersOver) {
  std::function<void()> creative, mediation;
  // The hook is static and the replacement writes to locals of this test, so the bound one is kept
  // here and put back before those locals are gone.
  const auto bound = SDKAppLovinMax::handDebuggers;
  SDKAppLovinMax::handDebuggers = [&](std::function<void()> c, std::function<void()> m) {
    creative = std::move(c);
    mediation = std::move(m);
  };
  auto net = std::make_unique<platform::ScriptedAdNetwork>();
  auto* n = net.get();
  // Answers now come a frame later, which separates the steps: the units are requested only after
  // the network has answered its start, not right after Initialize.
  n->laterFrame = true;
  sdk->SetNetwork(std::move(net));
  EXPECT_EQ(n->calls, std::vector<std::string>{"Initialize"});
  Frames(1);
  EXPECT_EQ(n->calls, (std::vector<std::string>{"Initialize", "Load " + sdk->adUnit(), "Load " + sdk->adUnit2()}));
  ASSERT_TRUE(creative && mediation);
  creative();
  mediation();
  EXPECT_EQ(n->calls.back(), "MediationDebugger");
  SDKAppLovinMax::handDebuggers = bound;
  // A load answered on a later frame: ready then, not before.
  n->Load(sdk->adUnit(), 0.01);
  EXPECT_FALSE(sdk->haveRewardAd);
  Frames(1);
  EXPECT_TRUE(sdk->haveRewardAd);
  // The revenue of a load is kept under its unit's id.
  EXPECT_DOUBLE_EQ(SDKAppLovinMax::dicAdUnitId[sdk->adUnit()], 0.01);
}

TEST_F(SDKManagerTest, EachOutcomeOfAnAdDecidesActionToastSoundAndSlot) {
  using O = platform::ScriptedAdNetwork::Outcome;
  struct Case {
    const char* name;
    bool loaded;
    O outcome;
    int paid;
    bool toast;
  };
  const Case cases[] = {{"completes", true, O::Completes, 1, false},
                        {"display fails", true, O::DisplayFails, 0, true},
                        {"closed early", true, O::ClosedEarly, 0, false},
                        {"nothing ready", false, O::Completes, 0, true}};
  std::vector<std::string> toasts;
  Links().showToast = [&toasts](const std::string& t, float) { toasts.push_back(t); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto net = std::make_unique<platform::ScriptedAdNetwork>();
    auto* n = net.get();
    n->laterFrame = true;
    sdk->SetNetwork(std::move(net));
    Frames(1);
    if (c.loaded) n->Load(sdk->adUnit(), 0.002);
    Frames(1);
    n->outcomes.push_back(c.outcome);
    toasts.clear();
    // The sound is switched on before each case, so the mute checked below comes from this
    // request.
    AudioManager::instance->srcBgm->mute = false;
    int paid = 0;
    GameManager::Instance()->PlayAd("Ads_Double", [&paid] { ++paid; });
    if (c.loaded) {
      EXPECT_TRUE(AudioManager::instance->srcBgm->mute);
    }
    // A second request while the first waits is refused, and does not replace the first.
    if (c.loaded) {
      // The second action would add 100, so a reward from the wrong request would show in the
      // amount. The toasts are cleared after it, so that one raised by the refusal is not taken
      // for the outcome's.
      GameManager::Instance()->PlayAd("Ads_Double", [&paid] { paid += 100; });
      toasts.clear();
    }
    Frames(1);  // the network answers
    EXPECT_EQ(paid, 0) << "never inside the network's answer";
    // The answer has only marked the reward; the action runs in a later frame.
    Frames(2);
    EXPECT_EQ(paid, c.paid);
    EXPECT_FALSE(AdsManager::HasPending()) << "the slot is empty after every outcome";
    EXPECT_FALSE(AudioManager::instance->srcBgm->mute) << "the sound is back after every outcome";
    const bool noAdToast = std::find(toasts.begin(), toasts.end(), LinkText("Toast_NoAdsYet")) != toasts.end();
    EXPECT_EQ(noAdToast, c.toast);
  }
  // Each of the three loaded cases adds to one counter. The case with nothing ready never reached
  // the network's show, so it does not count as failed.
  EXPECT_EQ(SDKAppLovinMax::tally.rewarded, 1);
  EXPECT_EQ(SDKAppLovinMax::tally.failed, 1);
  EXPECT_EQ(SDKAppLovinMax::tally.closedEarly, 1);
}
