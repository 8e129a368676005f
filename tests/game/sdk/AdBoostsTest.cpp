/*
 * Runs a started world and checks how the ad boosts are scheduled, shown, paid and saved. The
 * fixture waits until the boost panels exist and keeps the controller and the boost table; tests
 * then overwrite table entries and move time by hand. Several clocks are used: Ticks steps the
 * controller's scheduler alone, Frames runs the game, and AdsUpdate on a panel or Step on the bags
 * moves that part alone. Where a reward is needed, either product_no_ads lets it come without an
 * ad or a scripted network answers for one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/PrefStore.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "engine/anim/Animator.h"
#include "game/core/G.h"
#include "game/core/GameOutlets.h"
#include "game/debug/GM.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/shop/ShopManager.h"
#include "game/sdk/AdsEfficient.h"
#include "game/sdk/SDKManager.h"
#include "game/sdk/ads/AdButton.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/AdsDouble.h"
#include "game/sdk/ads/AdsSceneResourcePanel.h"
#include "game/sdk/ads/SceneItemRandomManager.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "platform/ScriptedAdNetwork.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class AdBoostsTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    guideDone = true;
    StartWorld();
    // The link captures the fixture and reads guideDone on each call, so a test can switch the
    // guide off and on again by changing the member, without binding the link anew.
    Links().isGuideFinished = [this] { return guideDone; };
    ctrl = AdsCtrl::Instance;
    ASSERT_NE(ctrl, nullptr) << "the HUD starts the boost controller";
    Frames(5);  // the boost panels are made
    data = AdsData::Instance();
  }
  // Gives a reference into the live table, not a copy: what a test writes to cfg, the timers or
  // the flags is what the scheduler works with on its next tick.
  AdsEntry& E(int id) {
    AdsEntry* e = data->Entry(id);
    EXPECT_NE(e, nullptr) << id;
    return *e;
  }
  // The bedroom is looked up as build 15; the cast gives null if that build is missing or of
  // another type.
  Bedroom* TheBedroom() { return dynamic_cast<Bedroom*>(BuildManager::Instance()->GetBuild(15)); }
  // Ticks of the scheduler without the rest of the game's second.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) ctrl->Time();
  }
  platform::ScriptedAdNetwork* Scripted() {
    // The raw pointer is taken before the move, because net is empty afterwards. The manager then
    // owns the network, and the pointer serves only to script it and to read what it recorded.
    auto net = std::make_unique<platform::ScriptedAdNetwork>();
    auto* n = net.get();
    SDKManager::Instance()->SetNetwork(std::move(net));
    return n;
  }
  bool guideDone = true;
  AdsCtrl* ctrl = nullptr;
  AdsData* data = nullptr;
};
}  // namespace

TEST_F(AdBoostsTest, TheWorldsBoostsLoadWithTheirTagsAndEveryPanelIsMade) {
  // The ids come back in the later tests: 1 is the cook boost, 2 the sleep boost, 4 the double
  // income, 14 the wood bag and 15 the coin bag.
  for (int id : {1, 2, 4, 14, 15, 16, 17}) EXPECT_NE(data->Entry(id), nullptr) << id;
  EXPECT_EQ(E(1).aDSTag, ADSTag::Ads_SpeedCook);
  EXPECT_EQ(E(4).aDSTag, ADSTag::Ads_Double);
  EXPECT_EQ(E(14).aDSTag, ADSTag::Ads_SceneMoney);
  EXPECT_TRUE(ctrl->initPanelSuccess_AdsDouble);
  EXPECT_TRUE(ctrl->initPanelSuccess_AdsEfficient);
  EXPECT_TRUE(ctrl->initPanelSuccess_AdsSceneResourcePanel);
  EXPECT_EQ(ctrl->adsEfficients.size(), 2u);
  EXPECT_EQ(ctrl->adsSceneInteractions.size(), 4u);
  // The whole key is pinned because saved values are found by it: with any part of the text
  // changed, a cooldown stored under the old key would no longer be read.
  EXPECT_EQ(AdsData::Key(ADSTag::Ads_SpeedCook, AdsData::EnableData), "1reward_Ads_SpeedCookenableData");
  EXPECT_EQ(ParseADSTag("Ads_SceneFood"), ADSTag::Ads_SceneFood);
  // A name that is no tag gives an empty optional, so a caller can tell it from every real tag.
  EXPECT_EQ(ParseADSTag("SceneResources"), std::nullopt);
  for (const auto& line : StandInCalls()) EXPECT_EQ(line.find("Ads"), std::string::npos) << line;
}

TEST_F(AdBoostsTest, TheEfficiencyPlacesFollowSleepersAndCollisions) {
  ctrl->ShowItemList.clear();
  Bedroom* bedroom = TheBedroom();
  ASSERT_NE(bedroom, nullptr);
  bedroom->hasSurvivorIsSleeping = false;
  // Two free places, [sleep, cook], nobody asleep: the sleep boost waits and holds a place.
  ctrl->WaitShowItemList = {2, 1};
  // With no collisions left for the cook boost, only the number of free places decides whether it
  // shows.
  E(1).cfg.CollisionList.clear();
  Ticks(1);
  EXPECT_EQ(ctrl->WaitShowItemList, std::vector<int>{2});
  EXPECT_EQ(ctrl->ShowItemList, std::vector<int>{1});
  // One free place: the sleeper holds it, nothing shows.
  ctrl->ShowItemList = {99};
  ctrl->WaitShowItemList = {2, 1};
  Ticks(1);
  EXPECT_EQ(ctrl->ShowItemList, std::vector<int>{99});
  EXPECT_EQ(ctrl->WaitShowItemList, (std::vector<int>{2, 1}));
  // [A, B] with A colliding with a boost on display and one free place: B shows.
  bedroom->hasSurvivorIsSleeping = true;
  ctrl->ShowItemList = {14};
  // A colliding boost is passed over without holding a place, unlike one that waits for a sleeper.
  // Here 14 fills one place, 2 collides with it and steps aside, and 1 takes the second place
  // although it stood behind 2.
  E(2).cfg.CollisionList = {14};
  E(1).cfg.CollisionList = {};
  ctrl->WaitShowItemList = {2, 1};
  Ticks(1);
  EXPECT_EQ(ctrl->ShowItemList, (std::vector<int>{14, 1}));
  EXPECT_EQ(ctrl->WaitShowItemList, std::vector<int>{2});
  // An effective boost collides with itself.
  E(1).IsEffective = true;
  // The collision list of boost 1 was emptied above, so the answer cannot come from another boost
  // named there.
  EXPECT_TRUE(ctrl->JudgeIsCollision(1));
}

TEST_F(AdBoostsTest, AnUntappedEfficiencyButtonLeavesAfterItsReadingTimeAndComesBackAfterItsFirstCooldown) {
  AdsEfficient* panel = UIManager::Instance()->GetPanel<AdsEfficient>(AdsEfficient::kName);
  ASSERT_NE(panel, nullptr);
  AdsEntry& cook = E(1);
  cook.isUnlock = true;
  cook.cfg.CollisionList.clear();
  cook.cfg.ReadingTime = 20;
  cook.cfg.FirstResurrectionTime = 120;
  // restime is the length of the cooldown now running and ads_timer the seconds counted so far, so
  // this starts a full cooldown of 120 ticks.
  cook.restime = 120;
  cook.ads_timer = 0;
  cook.IsEnable = true;
  ctrl->ShowItemList.clear();
  ctrl->WaitShowItemList.clear();
  AdsTagbutton* button = ctrl->Button(1);
  ASSERT_NE(button, nullptr);
  int shownAt = -1, goneAt = -1, backAt = -1;
  // Ticks are counted from 1. The button is expected on tick 120, gone on tick 140 and back on
  // tick 259, so the bound of 400 leaves room and still ends the loop if the button never returns.
  for (int t = 1; t <= 400 && backAt < 0; ++t) {
    Ticks(1);
    const bool shown = button->gameObject()->activeSelf();
    if (shown && shownAt < 0) shownAt = t;
    if (!shown && shownAt >= 0 && goneAt < 0) goneAt = t;
    if (shown && goneAt >= 0) backAt = t;
  }
  EXPECT_EQ(shownAt, 120);
  EXPECT_EQ(goneAt - shownAt, 20);
  // The second the display ends is the first second of the cooldown.
  EXPECT_EQ(backAt - goneAt, 119);
  // On the tick it returns, the button's bar is full again and does not go on from where the last
  // display left it.
  EXPECT_FLOAT_EQ(button->Progress->fillAmount(), 1.0f);
}

TEST_F(AdBoostsTest, BeforeTheGuideEndsNothingCountsAndACooldownOfZeroNeverRuns) {
  // The cook boost is unlocked, queued and only five seconds from the end of its cooldown, so ten
  // ticks would be enough to count and to show it. The unfinished guide alone holds it back.
  guideDone = false;
  AdsEntry& cook = E(1);
  cook.isUnlock = true;
  cook.restime = 5;
  cook.ads_timer = 0;
  ctrl->WaitShowItemList = {1};
  ctrl->ShowItemList.clear();
  Ticks(10);
  EXPECT_EQ(cook.ads_timer, 0);
  EXPECT_TRUE(ctrl->ShowItemList.empty());
  guideDone = true;
  // A length of 0 means that no cooldown runs, not that one ends at once: even with the guide
  // done, the counter stays at 0.
  cook.restime = 0;
  ctrl->WaitShowItemList.clear();
  Ticks(10);
  EXPECT_EQ(cook.ads_timer, 0);
}

TEST_F(AdBoostsTest, TheDoubleBoostsHintHidesForTwentyOneTicksAndShowsForEleven) {
  engine::Transform* tips = ctrl->doubleAdsTips.get();
  ASSERT_NE(tips, nullptr);
  tips->parent()->gameObject()->SetActive(true);
  // The hint and its timer are put into a known state by hand, since the frames run in SetUp may
  // already have moved both.
  tips->gameObject()->SetActive(false);
  ctrl->doubleAdsTipsTimer = 0;
  std::vector<bool> seen;
  for (int i = 0; i < 64; ++i) {
    Ticks(1);
    seen.push_back(tips->gameObject()->activeSelf());
  }
  // Hidden for ticks 1..21, shown for 22..32, hidden for 33..53, shown again.
  EXPECT_FALSE(seen[19]);
  EXPECT_TRUE(seen[20]);
  EXPECT_TRUE(seen[30]);
  EXPECT_FALSE(seen[31]);
  EXPECT_FALSE(seen[50]);
  EXPECT_TRUE(seen[52]);
  EXPECT_EQ(std::count(seen.begin(), seen.begin() + 32, true), 11);
}

TEST_F(AdBoostsTest, TheCookSpeedTextShowsTheSpeedUpInSinglePrecision) {
  // The numbers fit 1 / add - 1 as a percentage with the fraction dropped: 0.5 gives 100, and 0.75
  // gives 33.3, shown as 33. For 0.8 the exact answer is 25, but the float nearest to 0.8 lies
  // slightly above it, so the result falls just short of 25 and is cut to 24. Rounding to the
  // nearest number would change this text.
  for (auto [add, percent] : {std::pair{0.5f, 100}, {0.75f, 33}, {0.8f, 24}}) {
    EXPECT_EQ(AdsEfficient::CookPercent(add), percent) << add;
  }
}

TEST_F(AdBoostsTest, EachWatchedCookAdLengthensTheNextCooldownAndTheEffectCountsDownOnTheHud) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);  // the gate pays at once
  AdsEfficient* panel = UIManager::Instance()->GetPanel<AdsEfficient>(AdsEfficient::kName);
  AdsEntry& cook = E(1);
  cook.isUnlock = true;
  cook.cfg.ResurrectionTime = 300;
  cook.cfg.ResurrectionTimeAdd = 60;
  // Both base lengths are 300, so the 360 expected below does not depend on which of them applies
  // while the no-ads product is owned.
  cook.cfg.noAdsResurrectionTime = 300;
  cook.cfg.EffectiveTime = 3700;
  // The count of watched ads starts from 0, so the single watch below makes it exactly 1 and adds
  // the extra cooldown once.
  engine::PlayerPrefs::SetInt("Ads_SpeedCook_Efficient_AdsNumber", 0);
  UIManager::Instance()->ShowPopUI(AdsEfficient::kName, {1, ADSTag::Ads_SpeedCook});
  Frames(2);
  EXPECT_NE(panel->UI_AdsExplain->text.find("100"), std::string::npos);
  panel->StartAds(1, ADSTag::Ads_SpeedCook);
  Frames(2);
  EXPECT_TRUE(AdsCtrl::IsADSSpeedCook);
  EXPECT_TRUE(cook.IsEffective);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Ads_SpeedCook_Efficient_AdsNumber"), 1);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(AdsEfficient::kName));
  panel->AdsUpdate(1);
  AdsEffectTime* time = ctrl->EffectTime(1);
  ASSERT_NE(time, nullptr);
  // One update takes a second off the effect: 3700 becomes 3699, which is 1 hour, 1 minute and 39
  // seconds.
  EXPECT_EQ(time->UI_EffectTimer->text, "01:01:39");
  // The cooldown reached after the watch counts it: 60 more.
  cook.restime = 1;
  cook.ads_timer = 0;
  cook.IsEnable = true;
  // With a length of 1 and a counter of 0, this step is the one that ends the cooldown, and it
  // returns true. The next length is set at that moment: 300 + 1 x 60 = 360.
  EXPECT_TRUE(data->CooldownStep(cook));
  EXPECT_FLOAT_EQ(cook.restime, 360);
  // The effect runs out: the stoves are back and the flag is clear.
  cook.effecttimer = 1;
  panel->AdsUpdate(1);
  EXPECT_FALSE(AdsCtrl::IsADSSpeedCook);
  EXPECT_FALSE(cook.IsEffective);
  EXPECT_FALSE(time->UI_EffectTimerObj->activeSelf());
  // The default of -1 tells a stored 0 from a missing key: the end of the effect is written down,
  // so a restart does not apply it again.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(cook.recordKey, -1), 0);
}

TEST_F(AdBoostsTest, ASavedCooldownCounterPastItsLengthStartsOverAndTheSavedEffectIsAppliedAgain) {
  AdsEfficient* panel = UIManager::Instance()->GetPanel<AdsEfficient>(AdsEfficient::kName);
  AdsEntry& cook = E(1);
  cook.cfg.ResurrectionTime = 300;
  cook.cfg.ResurrectionTimeAdd = 0;
  cook.cfg.FirstResurrectionTime = 120;
  // A saved counter of 500 is beyond the cooldown of 120 and starts again from 0, while 100 still
  // fits and is carried on.
  for (auto [saved, expected] : {std::pair{500.0f, 0.0f}, {100.0f, 100.0f}}) {
    engine::PlayerPrefs::SetFloat(cook.enableKey, saved);
    panel->InitStatus(1);
    EXPECT_FLOAT_EQ(cook.ads_timer, expected) << saved;
    EXPECT_FLOAT_EQ(cook.restime, 120);
  }
  // recordKey holds the seconds left of the effect. Any time left makes InitStatus switch the
  // effect on again, as after a restart in the middle of it.
  engine::PlayerPrefs::SetFloat(cook.recordKey, 50);
  panel->InitStatus(1);
  EXPECT_TRUE(cook.IsEffective);
  EXPECT_TRUE(AdsCtrl::IsADSSpeedCook);
  // The flag is static and would outlive this test, so the effect and the flag are both taken back
  // by hand.
  AdsEfficient::RemoveEffect(ADSTag::Ads_SpeedCook);
  AdsCtrl::IsADSSpeedCook = false;
}

TEST_F(AdBoostsTest, ASleepStartWithNobodyAsleepIsRefusedWithoutAnAd) {
  std::vector<std::string> toasts;
  Links().showToast = [&toasts](const std::string& t, float) { toasts.push_back(t); };
  auto* n = Scripted();
  // An ad is ready on purpose: if none is shown, the refusal must come from the empty beds and not
  // from a lack of ads.
  n->Load(SDKManager::Instance()->adUnit(), 0.01);
  TheBedroom()->hasSurvivorIsSleeping = false;
  UIManager::Instance()->GetPanel<AdsEfficient>(AdsEfficient::kName)->StartAds(2, ADSTag::Ads_SpeedSleep);
  EXPECT_TRUE(n->shown.empty());
  EXPECT_EQ(toasts, std::vector<std::string>{LinkText("Ads_NoOneisSleeping")});
}

TEST_F(AdBoostsTest, DoubleIncomeIsCappedStartsAreRefusedUntilAnEffectTimeFitsAgain) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  auto* panel = UIManager::Instance()->GetPanel<AdsDouble>(AdsDouble::kName);
  ASSERT_NE(panel, nullptr);
  AdsEntry& dbl = E(4);
  dbl.cfg.EffectiveTime = 3600;
  // 12000 s left after a restart: accepted, capped at 14400.
  engine::PlayerPrefs::SetFloat(panel->adTimerSaveTag, 12000);
  panel->InitStatus(4);
  panel->DoubleDUnlockTime = 14400;
  EXPECT_TRUE(AdsCtrl::IsADSDouble);
  const int before = GameManager::Instance()->GetIncomeMarkup();
  EXPECT_EQ(before, 2);
  UIManager::Instance()->ShowPopUI(AdsDouble::kName, {4, ADSTag::Ads_Double});
  Frames(2);
  // One watch would add 3600 to the 12000 left, making 15600, so the saved time stops at the cap
  // of 14400. No further full effect fits under the cap then, which is why the button goes out of
  // use.
  panel->StartAds();
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(panel->adTimerSaveTag), 14400);
  EXPECT_FALSE(panel->isEnableOnClick);
  std::vector<std::string> toasts;
  Links().showToast = [&toasts](const std::string& t, float) { toasts.push_back(t); };
  // A refused button still takes the tap; its handler answers with a toast instead of starting an
  // ad.
  panel->Btn_StartAds->onClick.Invoke();
  EXPECT_EQ(toasts, std::vector<std::string>{LinkText("Toast_NO_DOUBLE_ADS")});
  // Starts come back once the time left has fallen to 10800.
  engine::PlayerPrefs::SetFloat(panel->adTimerSaveTag, 10801);
  panel->AdsUpdate(4);
  EXPECT_TRUE(panel->isEnableOnClick);
  // At 0 the multiplier falls back at that tick.
  engine::PlayerPrefs::SetFloat(panel->adTimerSaveTag, 1);
  panel->AdsUpdate(4);
  EXPECT_FALSE(AdsCtrl::IsADSDouble);
  EXPECT_EQ(GameManager::Instance()->GetIncomeMarkup(), 1);
}

TEST_F(AdBoostsTest, FourWatchedDoubleAdsLightTheRowTheBonusPaysOnceAndItsWaitCountsDown) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  auto* panel = UIManager::Instance()->GetPanel<AdsDouble>(AdsDouble::kName);
  ASSERT_EQ(panel->UnitAdsNumber.size(), 4u);
  AdsEntry& dbl = E(4);
  // Effects of 60 seconds keep the four starts far below the cap of 14400, so none of them is
  // refused.
  dbl.cfg.EffectiveTime = 60;
  panel->DoubleDUnlockTime = 14400;
  panel->GetDiamonsUnlockTime = 5400;
  UIManager::Instance()->ShowPopUI(AdsDouble::kName, {4, ADSTag::Ads_Double});
  Frames(2);
  for (int i = 0; i < 3; ++i) panel->StartAds();
  EXPECT_FALSE(panel->UI_GetDiamnodsBtn->gameObject()->activeSelf());
  panel->StartAds();
  EXPECT_TRUE(panel->UI_GetDiamnodsBtn->gameObject()->activeSelf());
  const Currency diamonds = G::dc().GetItems("Diamond");
  panel->GetDiamnodsBtnClick();
  EXPECT_EQ(G::dc().GetItems("Diamond"), diamonds + Currency(panel->DiamnodsNumber));
  EXPECT_FALSE(panel->UI_GetDiamnodsBtn->gameObject()->activeSelf());
  // Taking the bonus sets the count to -1 rather than 0. The value marks the wait, and a watch
  // during it leaves the count as it is, so the wait cannot be used to collect towards the next
  // bonus.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(AdsDouble::CountKey()), -1);
  panel->StartAds();  // during the wait, without reopening, no pip lights
  EXPECT_EQ(engine::PlayerPrefs::GetInt(AdsDouble::CountKey()), -1);
  panel->AdsUpdate(4);
  EXPECT_EQ(panel->UI_UnlockTime->text, "01:29:59");
  // unlocktimer counts up and the text shows what is left. The update makes it 1400, and 5400 -
  // 1400 = 4000 seconds is 1 hour, 6 minutes and 40 seconds.
  panel->unlocktimer = 1399;
  panel->AdsUpdate(4);
  EXPECT_EQ(panel->UI_UnlockTime->text, "01:06:40");
}

TEST_F(AdBoostsTest, ABagTappedAndWatchedPaysOnceAndLeavesWhileTheOtherKeepsItsButtonComing) {
  auto* bags = SceneItemRandomManager::Instance();
  ASSERT_EQ(bags->randomMsgs.size(), 4u);
  AdsEntry& wood = E(14);
  wood.isUnlock = true;
  // Each step goes half a second past the cooldown it has to end, so a rounding error cannot leave
  // a bag just short. The first bag waits the first cooldown, the second the regular one.
  bags->Step(static_cast<float>(wood.cfg.FirstResurrectionTime) + 0.5f);
  bags->Step(static_cast<float>(wood.cfg.ResurrectionTime) + 0.5f);
  ASSERT_EQ(bags->CountOf(14), 2) << "two wood bags, its most at once";
  bags->Step(10000);
  EXPECT_EQ(bags->CountOf(14), 2);
  // Each bag queues its own entry, so the same id stands in the list twice.
  EXPECT_EQ(std::count(ctrl->WaitShowItemList_SceneRes.begin(), ctrl->WaitShowItemList_SceneRes.end(), 14), 2);
  Frames(8 * 60);  // they drift in and settle
  ItemsBase* first = bags->GetSceneAdsItem(14);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->CompareTag("SceneRes"));
  auto* anim = first->gameObject()->GetComponentInChildren<engine::Animator>(true);
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("A_Float_Idle"));
  std::vector<std::string> played;
  // By now only the last state is current; the states passed on the way down can be read only from
  // the animator's history.
  for (const auto& r : anim->history()) played.push_back(r.state);
  for (const char* state : {"A_Appear", "A_Landing_Idle", "A_Drowning"}) {
    EXPECT_NE(std::find(played.begin(), played.end(), state), played.end()) << state;
  }

  auto* n = Scripted();
  n->Load(SDKManager::Instance()->adUnit(), 0.01);
  // The ad has to be loaded and its outcome queued before the start button is pressed, because the
  // network is asked at that moment.
  n->outcomes.push_back(platform::ScriptedAdNetwork::Outcome::Completes);
  const int index = first->index;
  GameOutlets::Get().tapSceneItem(*first->gameObject());
  Frames(2);
  auto* panel = UIManager::Instance()->GetPanel<AdsSceneResourcePanel>(AdsSceneResourcePanel::kName);
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel(AdsSceneResourcePanel::kName));
  // The offer is tied to one bag by its index, since both wood bags share the id 14.
  EXPECT_EQ(panel->adsIndex, index);
  // The amount is copied before the ad runs, so the payment is compared with what the player was
  // offered.
  const Currency offered = panel->AdsMoneyResult;
  EXPECT_EQ(panel->UI_AdsReward->text, "+" + offered.GetValueOmit());
  const Currency before = G::dc().GetItems("Wood");
  panel->Btn_StartAds->onClick.Invoke();
  Frames(3);
  EXPECT_EQ(G::dc().GetItems("Wood"), before + offered) << "paid once";
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(AdsSceneResourcePanel::kName));
  EXPECT_EQ(bags->CountOf(14), 1) << "the tapped bag is gone";
  // Pay is called again as a repeated reward would call it. The bag behind the offer is gone, so
  // the wood must not change.
  panel->Pay();
  EXPECT_EQ(G::dc().GetItems("Wood"), before + offered) << "never twice";
  // The other bag keeps the wood button coming back: its display ends, and it is queued again.
  ctrl->ShowItemList_SceneRes.clear();
  ctrl->WaitShowItemList_SceneRes = {14};
  Ticks(1);
  ASSERT_EQ(ctrl->ShowItemList_SceneRes, std::vector<int>{14});
  AdsTagbutton* button = ctrl->Button(14);
  EXPECT_TRUE(button->gameObject()->activeSelf());
  // After these ticks the display is over. The id must then stand in exactly one of the two lists:
  // in neither, the button would be lost; in both, it would be shown twice.
  for (int i = 0; i < static_cast<int>(wood.cfg.ReadingTime); ++i) Ticks(1);
  EXPECT_EQ(ctrl->WaitShowItemList_SceneRes.size() + ctrl->ShowItemList_SceneRes.size(), 1u);
  Ticks(1);
  EXPECT_TRUE(button->gameObject()->activeSelf()) << "back while a bag floats";
}

TEST_F(AdBoostsTest, AnOfferWithoutItsBagPaysNothing) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  // This panel takes the tag first and the id second, the other way round from the efficiency and
  // double panels. It is opened directly, without a tap on a bag, so the offer has no bag behind
  // it.
  UIManager::Instance()->ShowPopUI(AdsSceneResourcePanel::kName, {ADSTag::Ads_SceneCoin, 15});
  Frames(2);
  auto* panel = UIManager::Instance()->GetPanel<AdsSceneResourcePanel>(AdsSceneResourcePanel::kName);
  const Currency coins = G::dc().GetItems("Coin");
  engine::Log::Clear();
  panel->StartAds();
  Frames(2);
  EXPECT_EQ(G::dc().GetItems("Coin"), coins);
  EXPECT_TRUE(engine::Log::Contains("an offer without its bag pays nothing", engine::LogLevel::Error));
  // The double boost is not one of the scene offers, so asking this panel for its text logs an
  // error that carries the tag.
  EXPECT_EQ(panel->AdsManageStr(ADSTag::Ads_Double), "");
  EXPECT_TRUE(engine::Log::Contains("请添加广告打点,ADSTag: Ads_Double", engine::LogLevel::Error));
}

TEST_F(AdBoostsTest, TheAdButtonShowsFreeATicketOrAVideo) {
  auto* panel = UIManager::Instance()->GetPanel<AdsSceneResourcePanel>(AdsSceneResourcePanel::kName);
  AdButton* b = panel->Btn_StartAds->gameObject()->GetComponent<AdButton>();
  ASSERT_NE(b, nullptr);
  // The looks are tested in order of rank, free before ticket before video, so the answer names
  // the highest one that is switched on.
  auto look = [b] {
    return b->freeStatus->activeSelf() ? "free" : b->ticketStatus->activeSelf() ? "ticket" : b->adStatus->activeSelf() ? "ad" : "none";
  };
  G::dc().GetItems("Ticket") = Currency(0);
  b->UpdateBtnStatus();
  EXPECT_STREQ(look(), "ad");
  G::dc().GetItems("Ticket") = Currency(1);
  b->UpdateBtnStatus();
  EXPECT_STREQ(look(), "ticket");
  // The ticket from the step before is still in stock, so this also checks that owning the no-ads
  // product goes before a ticket.
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  b->UpdateBtnStatus();
  EXPECT_STREQ(look(), "free");
  PlayerPrefsDictionary::SetInt("product_no_ads", 0);
  b->ShowBtnFreeStatus();
  b->Update();
  EXPECT_STREQ(look(), "free") << "stays free until told to refresh";
  // ShowBtnFreeStatus holds the free look even though the product is no longer owned. Only when
  // updates are allowed again does Update look at the stock, where one ticket is left.
  b->SetBtnUpdateStatus(true);
  b->updatetime = 0.5f;
  b->Update();
  EXPECT_STREQ(look(), "ticket");
}

TEST_F(AdBoostsTest, TheDebugPanelsSdkButtonsOpenTheAdServicesDebuggers) {
  Frames(2);  // the ad service has answered its start
  // The handlers are bound once the ad service has started, so they are checked before they are
  // invoked.
  ASSERT_TRUE(static_cast<bool>(GM::OnClickSDK1));
  GM::OnClickSDK1.Invoke();
  GM::OnClickSDK2.Invoke();
  EXPECT_TRUE(engine::Log::Contains("ad network: the creative debugger is asked for"));
  EXPECT_TRUE(engine::Log::Contains("ad network: the mediation debugger is asked for"));
}

// The per-second steps write a key only when its value moves: a quiet second commits nothing.
TEST_F(AdBoostsTest, ASecondInWhichNothingChangesWritesNoKey) {
  engine::PrefStore* store = engine::PrefStore::Current();
  ASSERT_NE(store, nullptr);
  auto* bags = SceneItemRandomManager::Instance();
  ExploreMgr* voyage = ExploreMgr::Instance();
  ShopManager* shop = ShopManager::Instance();
  voyage->UnlockMgr();
  Frames(3);
  ASSERT_EQ(voyage->ExploreState, ExploreStateType::WaitExplore);
  // With every boost locked no cooldown counts, and with the boat in port the voyage's clock rests
  // too, so nothing should move a saved value.
  for (auto& [id, e] : data->adsMessageDic) e.isUnlock = false;
  // Calls the per-second steps directly instead of running frames, so a pending change can come
  // only from them.
  auto second = [&] {
    ctrl->Time();
    for (const auto& [id, e] : data->adsMessageDic) data->UpdatePlayerPrefs(id);
    bags->Step(1.0f);
    voyage->OneSecond();
    shop->UpdateOnceSecond();
  };
  // The first second may still write values that the setup has just changed. They are committed,
  // so whatever is pending after the next ten seconds was written by those seconds.
  second();
  ASSERT_TRUE(store->Commit());
  for (int i = 0; i < 10; ++i) second();
  EXPECT_FALSE(store->HasPendingChanges()) << "locked boosts, a boat in port and full deals hold still";

  // A counting cooldown is written as it moves.
  AdsEntry& cook = E(1);
  cook.isUnlock = true;
  second();
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_FLOAT_EQ(store->GetFloat(cook.enableKey, -1), cook.ads_timer);
  // Locking the boost again may itself cause one last write, so one second is run and committed
  // before the quiet one is measured.
  cook.isUnlock = false;
  second();
  ASSERT_TRUE(store->Commit());
  second();
  EXPECT_FALSE(store->HasPendingChanges());

  // At sea the voyage's time is kept every few seconds, not every second.
  if (CharacterManager::Instance()->characterIdDict.empty()) SurvivorGameManager::Instance()->SpawnSurvivors(true);
  Frames(5);
  second();
  ASSERT_TRUE(store->Commit());
  std::vector<int> crew;
  for (const auto& [id, c] : CharacterManager::Instance()->characterIdDict) {
    if (c && crew.empty()) crew.push_back(id);
  }
  ASSERT_FALSE(crew.empty());
  // An hour at sea is far longer than the seconds run below, so the voyage cannot end, and write
  // its end, during the measurement.
  voyage->MaxExplorTime = 3600;
  ASSERT_TRUE(voyage->GoToExplore(crew));
  // The departure writes keys of its own; they are committed here so that only the running time is
  // measured.
  second();
  ASSERT_TRUE(store->Commit());
  int quiet = 0;
  // Nothing is committed inside the loop, so after the first write every later second counts as
  // not quiet. The loop runs one second longer than the save period, so one save must fall into
  // it; with a period of 5 that would be 6 seconds, at least 3 of them quiet.
  for (int i = 0; i < static_cast<int>(ExploreMgr::kTimeSaveEvery) + 1; ++i) {
    second();
    if (!store->HasPendingChanges()) ++quiet;
  }
  EXPECT_GE(quiet, static_cast<int>(ExploreMgr::kTimeSaveEvery) - 2);
  EXPECT_TRUE(store->HasPendingChanges()) << "and written within its period";
}
