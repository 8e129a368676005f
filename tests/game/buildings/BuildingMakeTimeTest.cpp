/*
 * Checks the timers that run while a building is being made, from creation to the end callback.
 * CreateMakeTimer takes up saved progress, OnUpdate moves the running timers on by rounded
 * seconds, and diamonds or ads shorten the wait. Progress and used ads live in
 * PlayerPrefsDictionary under keys that hold id and world, so a test that reuses an id must clear
 * both the timer list and the saved time. A finished timer leaves the list and calls its end
 * action.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CurrentWorld.h"
#include "game/ui/Toast.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {
// The message the toast shows now, empty when none does.
std::string ToastText() {
  // Gives the empty string too when a toast exists but is switched off or has no text object.
  Toast* toast = ToastManager::curToast();
  if (!toast || !toast->gameObject()->activeSelf() || !toast->toastText) return "";
  return toast->toastText->text;
}

class BuildingMakeTimeTest : public WorldFixture {
 protected:
  // By default a diamond buys 60 seconds, an ad skips 600, and three ads are allowed. A total of
  // 300 therefore costs 5 diamonds and is covered by one ad.
  static BuildingMakeData Data(int id, int total, int perDiamond = 60, int adSkip = 600, int ads = 3) {
    BuildingMakeData d;
    d.id = id;
    d.nameLanguageId = "Camp";
    d.makeTime = total;
    d.adSkipTime = adSkip;
    d.maxAdNumber = ads;
    d.maxTimeDiamond = perDiamond;
    return d;
  }
};
}  // namespace

TEST_F(BuildingMakeTimeTest, KeysOrderIdAndWorldDifferently) {
  SetActiveWorld(1);
  // The save tag puts the id before the world, the other two keys the world before the id.
  // Swapping them would lose stored progress.
  EXPECT_EQ(BuildingMakeTime::SaveTag(10), "build_making_save_10_1");
  EXPECT_EQ(BuildingMakeTime::MakeTimeKey(10), "NowBuildingMakeTime_1_10");
  EXPECT_EQ(BuildingMakeTime::UseAdsKey(10), "NowBuildingMakeUseAds_1_10");
}

TEST_F(BuildingMakeTimeTest, AdvancesByRoundedSeconds) {
  SetActiveWorld(1);
  struct Case {
    std::vector<float> steps;
    int elapsed;
  };
  // Halves go to the even neighbour, so 125.5 and 126.5 both give 126. Less than a second is kept
  // back and not rounded up: 0.6 yields 0, and the following 1 makes 1.6, which yields 2.
  const std::vector<Case> cases = {
      {{1, 1, 1}, 3}, {{125.5f}, 126}, {{126.5f}, 126}, {{0.6f}, 0}, {{0.6f, 1}, 2},
  };
  for (const auto& c : cases) {
    // Drops the previous case's timer, as a second one for id 10 would be refused.
    BuildingMakeTime::Clear();
    auto t = BuildingMakeTime::CreateMakeTimer(Data(10, 1000), [] {});
    for (float s : c.steps) BuildingMakeTime::OnUpdate(s);
    EXPECT_EQ(t->makeNowTime, c.elapsed) << c.steps.size() << " steps, first " << c.steps[0];
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("NowBuildingMakeTime_1_10"), c.elapsed);
    // A new timer resumes from this key. Left at 3 by the first case, it would make the second end
    // at 129 instead of 126.
    PlayerPrefsDictionary::SetInt("NowBuildingMakeTime_1_10", 0);
  }
}

TEST_F(BuildingMakeTimeTest, DiamondPriceRoundsUpAndIsHiddenWithoutRate) {
  SetActiveWorld(1);
  auto t = BuildingMakeTime::CreateMakeTimer(Data(10, 300), [] {});
  // 125 seconds are left, a little over two minutes, so the price rounds up to 3. At 240 exactly
  // one minute remains and costs 1.
  t->makeNowTime = 175;
  EXPECT_EQ(t->GetDiamondNumber(), 3);
  t->makeNowTime = 240;
  EXPECT_EQ(t->GetDiamondNumber(), 1);
  t->makeNowTime = 300;
  EXPECT_EQ(t->GetDiamondNumber(), 0);
  // A rate of 0 means no diamond offer: the price reads -1 and not 0, which would look like a free
  // finish.
  auto free = BuildingMakeTime::CreateMakeTimer(Data(11, 300, 0), [] {});
  EXPECT_FALSE(free->CanFinishWithDiamonds());
  EXPECT_EQ(free->GetDiamondNumber(), -1);
  free->FinishBtnClick();  // no price, nothing paid, nothing finished
  EXPECT_FALSE(free->isComplete);
}

TEST_F(BuildingMakeTimeTest, FinishForDiamondsPaysOrShowsTheToast) {
  StartWorld();
  int ended = 0;
  auto t = BuildingMakeTime::CreateMakeTimer(Data(10, 300), [&ended] { ++ended; });
  engine::Log::Clear();
  t->FinishBtnClick();  // the wallet holds no diamonds
  EXPECT_FALSE(t->isComplete);
  EXPECT_EQ(ToastText(), "Not enough diamonds");
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(10), "test");
  t->FinishBtnClick();
  EXPECT_TRUE(t->isComplete);
  EXPECT_EQ(ended, 1);
  // The whole 300 seconds were open at 60 per diamond, so 5 of the 10 diamonds are spent and 5
  // remain.
  EXPECT_EQ(G::dc().GetItems("Diamond").GetValueInt(), 5);
  EXPECT_FALSE(BuildingMakeTime::IsMaking(10));
  EXPECT_EQ(BuildingMakeTime::GetMakeTime(10), nullptr);
}

TEST_F(BuildingMakeTimeTest, AdsSkipTimeUntilNoneAreLeft) {
  StartWorld();
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);  // the ad gate pays at once
  auto t = BuildingMakeTime::CreateMakeTimer(Data(10, 3000, 60, 600, 2), [] {});
  EXPECT_EQ(t->GetSkipAdText(), "Skip 10 min");
  EXPECT_EQ(t->GetAdCountText(), "[2/2]");
  int adsPlayed = 0;
  t->AdsPlayAction.Add([&adsPlayed] { ++adsPlayed; });
  t->AdBtnOnClick();
  t->AdBtnOnClick();
  // Two ads of 600 seconds each, well short of the total of 3000, so the timer is still running
  // when the ads run out.
  EXPECT_EQ(t->makeNowTime, 1200);
  EXPECT_EQ(adsPlayed, 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("NowBuildingMakeUseAds_1_10"), 2);
  engine::Log::Clear();
  t->AdBtnOnClick();
  EXPECT_EQ(t->makeNowTime, 1200);
  EXPECT_EQ(ToastText(), "No videos left today");
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("RewardAdCount"), 2);  // no third request reached the gate
}

TEST_F(BuildingMakeTimeTest, AnAdPastTheTotalCompletesAndResetsTheKeys) {
  StartWorld();
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  int ended = 0;
  // One ad skips 600 of 500 seconds, so it is enough to end the timer and the button offers to
  // finish.
  auto t = BuildingMakeTime::CreateMakeTimer(Data(10, 500, 60, 600, 3), [&ended] { ++ended; });
  EXPECT_EQ(t->GetSkipAdText(), "Finish");
  t->AdBtnOnClick();
  EXPECT_TRUE(t->isComplete);
  EXPECT_EQ(ended, 1);
  // The default of -1 tells a key that was written back to 0 from one that does not exist.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("NowBuildingMakeTime_1_10", -1), 0);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("NowBuildingMakeUseAds_1_10", -1), 0);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("build_making_save_10_1", -1), 0);
}

TEST_F(BuildingMakeTimeTest, ResumesFromSavedKeys) {
  SetActiveWorld(1);
  // 200 of 300 seconds are done, which leaves 100, shown as 00:01:40. The five saved ads exceed
  // the limit of three, and nowAdNumber comes out as 0.
  PlayerPrefsDictionary::SetInt("NowBuildingMakeTime_1_10", 200);
  PlayerPrefsDictionary::SetInt("NowBuildingMakeUseAds_1_10", 5);
  auto t = BuildingMakeTime::CreateMakeTimer(Data(10, 300, 60, 600, 3), [] {});
  EXPECT_EQ(t->makeNowTime, 200);
  EXPECT_EQ(t->nowAdNumber, 0);
  EXPECT_TRUE(BuildingMakeTime::IsMaking(10));
  EXPECT_EQ(t->showTime, "00:01:40");

  int ended = 0;
  // The saved time already equals the total, so the timer completes inside CreateMakeTimer and its
  // end action has run before the call returns.
  PlayerPrefsDictionary::SetInt("NowBuildingMakeTime_1_11", 300);
  auto done = BuildingMakeTime::CreateMakeTimer(Data(11, 300), [&ended] { ++ended; });
  EXPECT_TRUE(done->isComplete);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(BuildingMakeTime::IsMaking(11));
}

TEST_F(BuildingMakeTimeTest, SecondTimerForAnIdIsRefused) {
  SetActiveWorld(1);
  int first = 0, second = 0;
  auto a = BuildingMakeTime::CreateMakeTimer(Data(10, 5), [&first] { ++first; });
  auto b = BuildingMakeTime::CreateMakeTimer(Data(10, 5), [&second] { ++second; });
  // The second call hands back the running timer and drops its own end action, which is why second
  // stays at 0 below.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(engine::Log::Contains("一个目标id(10)只能制作一个"));
  BuildingMakeTime::OnUpdate(5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(BuildingMakeTimeTest, AllTimersOfAPassAdvanceWhenOneFinishes) {
  SetActiveWorld(1);
  std::vector<int> seen;
  BuildingMakeTime::MakingTimeCallback.Add([&seen](int id) { seen.push_back(id); });
  auto a = BuildingMakeTime::CreateMakeTimer(Data(10, 1), [] {});
  auto b = BuildingMakeTime::CreateMakeTimer(Data(11, 10), [] {});
  // Forgets the ids reported up to now, leaving those of the one pass under test.
  seen.clear();
  // Timer 10 ends in this pass and leaves the list while it is being walked. Timer 11 behind it
  // must still get its second and report.
  BuildingMakeTime::OnUpdate(1);
  EXPECT_TRUE(a->isComplete);
  EXPECT_EQ(b->makeNowTime, 1);
  EXPECT_EQ(seen, (std::vector<int>{10, 11}));
  EXPECT_EQ(BuildingMakeTime::lstAllMakeTime.size(), 1u);
}

TEST_F(BuildingMakeTimeTest, TickAndOfflineCatchUpReachTimersInTheWorld) {
  StartWorld();
  auto t = BuildingMakeTime::CreateMakeTimer(Data(10, 1000), [] {});
  Frames(51, 0.02);  // a little over one second of physics steps
  EXPECT_GE(t->makeNowTime, 1);
  int before = t->makeNowTime;
  GameTimeManager::OfflineRefreshAction.Invoke(120);
  EXPECT_EQ(t->makeNowTime, before + 120);
  // Time away comes with its fraction: 125.5 s is 126 s, a half to the even neighbour.
  GameTimeManager::OfflineRefreshAction.Invoke(125.5f);
  EXPECT_EQ(t->makeNowTime, before + 120 + 126);
}
