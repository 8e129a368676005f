/*
 * Runs the simulated ad network through loading, showing and closing rewarded ads, and compares
 * the events it raises with the expected order. Time moves only through Update, so the tests step
 * it by hand. An ad must be loaded and ready before it can be shown, and showing it uses it up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SimulatedAdNetwork.h"

using namespace driftholm::platform;

namespace {
// Turns the network's events into one ordered list of strings. The handlers capture this object's
// address, so it must stay in place while the network can still raise events.
struct Recorder {
  explicit Recorder(AdNetwork& n) {
    n.OnAdLoaded.Add([this](const AdInfo& a) { events.push_back("loaded " + a.adUnitId); });
    n.OnAdLoadFailed.Add([this](const std::string& u, const std::string&) { events.push_back("load failed " + u); });
    n.OnAdDisplayed.Add([this](const AdInfo&) { events.push_back("displayed"); });
    n.OnAdDisplayFailed.Add([this](const std::string&, const AdInfo&) { events.push_back("display failed"); });
    n.OnAdRevenuePaid.Add([this](const AdInfo& a) { events.push_back(a.revenue > 0 ? "revenue" : "no revenue"); });
    n.OnAdReceivedReward.Add([this](const AdInfo&) { events.push_back("reward"); });
    n.OnAdHidden.Add([this](const AdInfo&) { events.push_back("hidden"); });
  }
  std::vector<std::string> events;
};

void Advance(AdNetwork& n, float seconds, float dt = 0.25f) {
  // The small margin keeps rounding in the summed steps from adding one more update: 0.75 seconds
  // at 0.25 gives exactly three.
  for (float t = 0; t < seconds - 1e-4f; t += dt) n.Update(dt);
}
}  // namespace

TEST(SimulatedAdNetwork, EachOutcomeEndsAsTheSettingSays) {
  struct Case {
    AdOutcome outcome;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {AdOutcome::Complete, {"loaded u", "displayed", "revenue", "reward", "hidden"}},
      {AdOutcome::CloseEarly, {"loaded u", "displayed", "hidden"}},
      {AdOutcome::FailToLoad, {"load failed u", "display failed"}},
  };
  for (const auto& c : cases) {
    // The settings are the outcome, the load time and the play time: one second to load, four to
    // play.
    SimulatedAdNetwork n({c.outcome, 1, 4});
    Recorder r(n);
    n.LoadRewardedAd("u");
    Advance(n, 0.75f);
    EXPECT_TRUE(r.events.empty()) << ToString(c.outcome);
    Advance(n, 0.25f);
    EXPECT_EQ(n.IsRewardedAdReady("u"), c.outcome != AdOutcome::FailToLoad);
    // After a failed load nothing is ready, so this call yields "display failed" and the block
    // below is skipped.
    n.ShowRewardedAd("u", "Offline_Double");
    if (n.IsShowing()) {
      EXPECT_FLOAT_EQ(n.SecondsLeft(), 4);
      Advance(n, 1);
      EXPECT_FLOAT_EQ(n.SecondsLeft(), 3);
    }
    Advance(n, 4);
    EXPECT_FALSE(n.IsShowing());
    EXPECT_EQ(r.events, c.events) << ToString(c.outcome);
  }
}

TEST(SimulatedAdNetwork, ClosingBeforeTheEndPaysNothingAndTheAdIsUsedUp) {
  SimulatedAdNetwork n({AdOutcome::Complete, 0, 5});
  Recorder r(n);
  n.LoadRewardedAd("u");
  // With a load time of zero, one update with no time passing is enough to load the ad.
  n.Update(0);
  n.ShowRewardedAd("u", "p");
  n.ShowRewardedAd("u", "p");  // one on screen at a time
  Advance(n, 2);
  n.Close();
  // The second show fails without disturbing the first. Closing after 2 of 5 seconds brings
  // neither revenue nor reward, though the outcome is set to Complete.
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded u", "displayed", "display failed", "hidden"}));
  EXPECT_FALSE(n.IsRewardedAdReady("u"));
}

TEST(SimulatedAdNetwork, OutcomeNamesParse) {
  EXPECT_EQ(ParseAdOutcome("complete"), AdOutcome::Complete);
  EXPECT_EQ(ParseAdOutcome("fail"), AdOutcome::FailToLoad);
  EXPECT_EQ(ParseAdOutcome("close"), AdOutcome::CloseEarly);
  EXPECT_EQ(ParseAdOutcome("sometimes"), std::nullopt);
}

// Each unit has its own load timer. Unit b starts half a second after a, so at one second a is
// ready and b is only halfway.
TEST(SimulatedAdNetwork, UnitsLoadApartAndTheStartIsAnsweredOnTheNextUpdate) {
  SimulatedAdNetwork n({AdOutcome::Complete, 1, 5});
  int initialised = 0;
  n.OnSdkInitialized.Add([&initialised] { ++initialised; });
  n.Initialize();
  // Initialize only notes the request; the event comes from a later Update, which gives callers
  // time to subscribe.
  EXPECT_EQ(initialised, 0);
  n.LoadRewardedAd("a");
  Advance(n, 0.5f);
  n.LoadRewardedAd("b");
  EXPECT_EQ(initialised, 1);
  Advance(n, 0.5f);
  EXPECT_TRUE(n.IsRewardedAdReady("a"));
  EXPECT_FALSE(n.IsRewardedAdReady("b"));
  Advance(n, 0.5f);
  EXPECT_TRUE(n.IsRewardedAdReady("b"));
  n.ShowRewardedAd("b", "p");
  // Showing b spends b alone, and a stays ready.
  EXPECT_TRUE(n.IsRewardedAdReady("a"));
  EXPECT_FALSE(n.IsRewardedAdReady("b"));
}
