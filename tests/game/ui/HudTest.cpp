/*
 * Drives the HUD inside a started world and checks its counters, stars, unlocks, sliding groups
 * and button badges after calls to the HUD or the game manager. The fixture starts the world, lets
 * the button wiring finish, then keeps the live HUD in `hud` and a copy of the HUD outlets. Cases
 * replace outlets with lambdas to fix what the rest of the game answers, and the copy undoes that
 * afterwards. Time moves through Frames and Seconds, so each deferred text, scheduled try or slide
 * needs enough frames before its check. Cases about the time before Init build a second HUD with
 * FreshHud.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/MainPanelAsset.h"
#include "game/ui/MainUI.h"
#include "game/ui/RedDot.h"
#include "game/ui/ResTips.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class HudTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    // The buttons are wired half a second after the HUD's set-up.
    Frames(40);
    gm = GameManager::Instance();
    hud = gm->mainUI;
    saved_ = HudOutlets::Get();
  }
  // Several cases install lambdas that capture locals of the test body by reference. Those locals
  // are gone by now, so the saved outlets go back before the world's own teardown runs.
  void TearDown() override {
    HudOutlets::Get() = saved_;
    WorldFixture::TearDown();
  }
  // A second HUD made from the asset, not yet initialised.
  MainUI* FreshHud() {
    engine::GameObject* root = BuildMainPanel(UIManager::Instance()->FullScreenUI()->transform());
    return root->GetComponent<MainUI>();
  }
  std::string Text(MainUI* h, const std::string& element) {
    MainUITag* tag = h->GetTag(element);
    return tag && tag->UIText ? tag->UIText->text : std::string("<none>");
  }
  // Looks in `hud` alone; a HUD from FreshHud has to be asked through its own tags.
  bool Shown(const std::string& element) {
    MainUITag* tag = hud->GetTag(element);
    return tag && tag->MainObj()->activeSelf();
  }
  // Counts 60 frames to a second. Adding 0.5 rounds to the nearest frame, so 0.35 s gives 21
  // frames even if the product lands just below 21.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  GameManager* gm = nullptr;
  MainUI* hud = nullptr;
  HudOutlets saved_;
};

TEST_F(HudTest, TheHudInitialisesOnceWithTheWalletsCounters) {
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->IsInit);
  EXPECT_EQ(Text(hud, "WoodText"), G::dc().GetItems("Wood").GetValueOmit());
  gm->AddResource(ResourcesType::Coin, Currency(1234), "Test");
  Frames(1);  // the counters are set at the frame's end
  EXPECT_EQ(Text(hud, "CoinText"), G::dc().GetItemAmountString("Coin"));
  // The init-finished event after the game manager's own call changes nothing.
  hud->SetText("WoodText", "x");
  GameManager::InitFinishAction.Invoke();
  hud->Init();
  // The marker "x" is no wallet amount, so a set-up that wrote the counter again would have
  // replaced it.
  EXPECT_EQ(Text(hud, "WoodText"), "x");
}

TEST_F(HudTest, ManyChangesInAFrameSetEachCounterOnceAtItsEnd) {
  ASSERT_NE(hud, nullptr);
  // Lets refreshes left from the start of the world finish, so the text and the count taken next
  // are a steady base.
  Frames(1);
  const std::string woodBefore = Text(hud, "WoodText");
  const int refreshesBefore = hud->refreshes;
  for (int i = 0; i < 100; ++i) {
    gm->AddResource(ResourcesType::Wood, Currency(3), "Test");
    gm->AddResource(ResourcesType::Coin, Currency(1), "Test");
  }
  // With this the frame holds 201 changes: wood gains 300 and loses 1, coin gains 100. Two
  // counters are touched, hence the two refreshes expected below.
  ASSERT_TRUE(gm->UseResource(ResourcesType::Wood, Currency(1), "Test"));
  // No frame has ended yet, so the label still has the old amount although the wallet has changed.
  EXPECT_EQ(Text(hud, "WoodText"), woodBefore);
  Frames(1);
  EXPECT_EQ(Text(hud, "WoodText"), G::dc().GetItems("Wood").GetValueOmit());
  EXPECT_EQ(Text(hud, "CoinText"), G::dc().GetItemAmountString("Coin"));
  EXPECT_EQ(hud->refreshes - refreshesBefore, 2);
  Frames(1);
  EXPECT_EQ(hud->refreshes - refreshesBefore, 2);  // nothing waits once they are set
}

TEST_F(HudTest, TextsSetBeforeInitArriveHalfASecondLater) {
  MainUI* fresh = FreshHud();
  ASSERT_FALSE(fresh->IsInit);
  fresh->SetText("DoubleAdBtnText", "5");
  Seconds(0.2);
  fresh->Init();
  EXPECT_NE(Text(fresh, "DoubleAdBtnText"), "5");
  // Only 0.35 s after Init, but 0.55 s after SetText: the half second runs from the request, not
  // from Init.
  Seconds(0.35);
  EXPECT_EQ(Text(fresh, "DoubleAdBtnText"), "5");
  // Once the HUD is initialised a text is written directly, with no frame in between.
  fresh->SetText("DoubleAdBtnText", "6");
  EXPECT_EQ(Text(fresh, "DoubleAdBtnText"), "6");
}

TEST_F(HudTest, AnOldDeferredCounterNeverCoversAFresherOne) {
  // The counters asked for before the HUD was ready carry the amounts of that moment; the wood
  // granted since is shown at once and stays.
  MainUI* fresh = FreshHud();
  fresh->SetText("WoodText", "0");
  fresh->Init();
  fresh->SetText("WoodText", "300");
  // Long enough for the deferred "0" to fall due; it must be dropped, because "300" was written
  // after it was asked for.
  Seconds(1);
  EXPECT_EQ(Text(fresh, "WoodText"), "300");
}

TEST_F(HudTest, StarsShowTheLevelUpToTheSlots) {
  const struct {
    int level;
    int shown;
  } cases[] = {{0, 0}, {3, 3}, {9, 5}};
  for (const auto& c : cases) {
    hud->UpdateStar(c.level);
    int shown = 0;
    // The first child of each slot is its lit star, and adding the flags counts the lit ones.
    // Level 9 lights all 5 slots and no more.
    for (engine::Transform* slot : hud->StarIcon->children()) shown += slot->GetChild(0)->gameObject()->activeSelf();
    EXPECT_EQ(shown, c.shown) << c.level;
  }
}

TEST_F(HudTest, TheStarBarAnimatesEachTimeButPulsesOnceIn025Seconds) {
  HudOutlets::Get().starMaxExp = [] { return Currency(120); };
  // Half of the maximum of 120 gives the "60/120" and the fill of 0.5 checked at the end.
  HudOutlets::Get().starProgress = [] { return 0.5f; };
  engine::Transform* text = hud->StarExpText->transform();
  // Half a second, longer than the 0.25 s pulse window, so a pulse from the world's start cannot
  // block the first one here.
  Frames(30);
  hud->UpdateUI("StarEXP");
  Frames(2);
  EXPECT_FALSE(hud->StarExpTextCanKill);
  // Read before the second update, so it tells of the pulse that the first update began.
  const bool pulsing = engine::Tween::IsTweening(text);
  hud->UpdateUI("StarEXP");
  Frames(2);
  EXPECT_TRUE(pulsing);
  EXPECT_TRUE(engine::Tween::IsTweening(hud->StarExp.get()));
  Frames(20);
  EXPECT_EQ(hud->StarExpText->text, "60/120");
  EXPECT_FLOAT_EQ(hud->StarExp->fillAmount(), 0.5f);
}

TEST_F(HudTest, TicketsChangeNothingOnTheHud) {
  std::vector<std::string> before;
  // A tag without a text adds an empty string, which keeps both lists the same length and in the
  // same order.
  for (const auto& h : hud->uITags) before.push_back(h->UIText ? h->UIText->text : "");
  hud->UpdateUI("Ticket");
  std::vector<std::string> after;
  for (const auto& h : hud->uITags) after.push_back(h->UIText ? h->UIText->text : "");
  EXPECT_EQ(before, after);
}

TEST_F(HudTest, TheTaskListIs84HighWhenEveryMissionIsDoneElse235) {
  for (bool done : {false, true}) {
    // `done` is captured by value because the outlet keeps the function after this pass of the
    // loop has ended.
    HudOutlets::Get().allMissionsFinished = [done] { return done; };
    hud->UpdateTaskPanelSize();
    EXPECT_EQ(hud->GetTag("TaskPanel")->gameObject()->rectTransform()->size().y, done ? 84 : 235);
  }
}

TEST_F(HudTest, TheAllInOneButtonClearsItsBadge) {
  MainUITag* button = hud->GetTag("AllinOneButton");
  button->IsUnlock = true;
  button->SetMainObjActive(true);
  Frames(1);
  PlayerPrefsDictionary::SetInt("allinone_ads_reddot", 1);
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::AllinOneRedDot);
  EXPECT_TRUE(RedDotMgr::Instance()->RedDotIsOpen(RedDotTag::AllinOneRedDot));
  hud->GetTag("AllinOneButton")->UIButton->onClick.Invoke();
  // No badge update is asked for after the click, so the button itself has to reset the stored
  // flag and refresh the red dot.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("allinone_ads_reddot", 0), 0);
  EXPECT_FALSE(RedDotMgr::Instance()->RedDotIsOpen(RedDotTag::AllinOneRedDot));
}

TEST_F(HudTest, TheShopButtonUnlocksItsAddButtonsTheBottomBarAndJudgesTheOffersOnce) {
  int judged = 0;
  HudOutlets::Get().hasOffer = [&judged](HudOffer offer) {
    // Counting one kind of offer is enough to count the rounds of judging: each round asks for the
    // novice gift once.
    judged += offer == HudOffer::NoviceGift;
    return offer == HudOffer::WeeklyPackage;
  };
  // Locked first, so that the loop below shows the shop button's unlock opening it.
  hud->GetTag("BottomMask")->IsUnlock = false;
  hud->UnlockMainUI("ShopBtn");
  for (const char* add : {"CoinAddButton", "FoodAddButton", "DiamondAddButton", "WoodAddButton", "BottomMask"}) {
    EXPECT_TRUE(hud->IsUnlock(add)) << add;
    EXPECT_TRUE(Shown(add)) << add;
  }
  EXPECT_TRUE(Shown("ShopBtn"));
  EXPECT_TRUE(Shown("WeeklyPackageButton"));
  EXPECT_FALSE(Shown("NoviceGiftButton"));
  EXPECT_EQ(judged, 1);
  hud->UnlockMainUI("ShopBtn");
  EXPECT_EQ(judged, 1);
}

TEST_F(HudTest, FishingUnlocksTheGearButtonAndAdElementsWaitForTheAdController) {
  hud->UnlockMainUI("FishingBtn");
  EXPECT_TRUE(Shown("GearAddButton"));
  std::vector<std::string> asked;
  HudOutlets::Get().unlockAdsItem = [&asked](int id, const std::string& tag) { asked.push_back(std::to_string(id) + tag); };
  hud->UnlockMainUI("DoubleAdBtn");
  EXPECT_TRUE(hud->IsUnlock("DoubleAdBtn"));
  EXPECT_FALSE(Shown("DoubleAdBtn"));
  // The element counts as unlocked but stays hidden; showing it is left to the outlet, which is
  // asked exactly once, with id 4 and tag "Ads_Double".
  EXPECT_EQ(asked, std::vector<std::string>{"4Ads_Double"});
}

TEST_F(HudTest, UnlocksAskedBeforeInitRunOnceAfterIt) {
  MainUI* fresh = FreshHud();
  int extended = 0;
  HudOutlets::Get().hasOffer = [](HudOffer) { return true; };
  HudOutlets::Get().offerShowUI = [](HudOffer) { return true; };
  HudOutlets::Get().onOfferUpdate = [&extended](HudOffer offer, std::function<void()>) {
    extended += offer == HudOffer::NoviceGift;
  };
  fresh->UnlockMainUI("ShopBtn");
  EXPECT_FALSE(fresh->IsUnlock("ShopBtn"));
  fresh->Init();
  // No frame has passed since Init, so Init itself applies the waiting unlock.
  EXPECT_TRUE(fresh->IsUnlock("ShopBtn"));
  Seconds(1);
  // The product's update callback was extended once, not once per scheduled try.
  EXPECT_EQ(extended, 1);
}

TEST_F(HudTest, TheUpgradePanelSlidesEveryGroupOutAndBringsBackItsRow) {
  Seconds(1);
  // The height of the resource row, which is also how far down the right-hand ads group is moved.
  const float R = hud->GetTag("ResPlane")->gameObject()->rectTransform()->size().y;
  hud->AllPanelHide("UpgradePanel");
  hud->ShowPanelAndUpdateUI("UpgradePanel");
  Seconds(1);
  const auto at = [this](const char* g) { return hud->GetTag(g)->gameObject()->rectTransform()->anchoredPosition(); };
  EXPECT_EQ(at("RightAdsPanel"), (engine::Vec2{0, -R}));
  EXPECT_EQ(at("ResPlane"), hud->GetTag("ResPlane")->StartPos);
  const engine::Vec2 task = at("TaskPanel");
  // Side groups leave by twice their own width, the task list to the left and the functions to the
  // right: a width of 300 would end at x = -600 or 600.
  EXPECT_FLOAT_EQ(task.x, -2 * hud->GetTag("TaskPanel")->gameObject()->rectTransform()->size().x);
  EXPECT_FLOAT_EQ(at("FunctionalPanel").x, 2 * hud->GetTag("FunctionalPanel")->gameObject()->rectTransform()->size().x);
}

TEST_F(HudTest, AGroupSlidesOutByItsOwnSizeAndBackToItsRecomputedStart) {
  MainUITag* res = hud->GetTag("ResPlane");
  res->SetMainObjActiveAnim_Panel(false);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(res->gameObject()->rectTransform()->anchoredPosition().y, 2 * res->gameObject()->rectTransform()->size().y);
  // kIdlePos means that no slide is under way.
  EXPECT_EQ(res->NowTpos, MainUITag::kIdlePos);
  hud->AllPanelShow(true);
  Seconds(0.6);
  // StartPos is read after the slide, not remembered from before, because the start may be worked
  // out anew.
  EXPECT_EQ(res->gameObject()->rectTransform()->anchoredPosition(), res->StartPos);
}

TEST_F(HudTest, GroupsStayOutWhileAPopupIsOpen) {
  UIManager::Instance()->ShowPopUI("ResTips");
  Frames(3);
  hud->AllPanelShow(false);
  Seconds(0.6);
  // Hiding still works under a popup; this position is the one the refused show must leave alone.
  const engine::Vec2 out = hud->GetTag("TaskPanel")->gameObject()->rectTransform()->anchoredPosition();
  hud->AllPanelShow(true);
  Seconds(0.6);
  EXPECT_EQ(hud->GetTag("TaskPanel")->gameObject()->rectTransform()->anchoredPosition(), out);
}

TEST_F(HudTest, UnlockingResTipsMakesTheTipAndMarksItUnlocked) {
  hud->UnlockMainUI("ResTips");
  Frames(3);
  auto* tips = UIManager::Instance()->GetPanel<ResTips>("ResTips");
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->isUnlock);
}

TEST_F(HudTest, TheWorldsStarListUnlocksAsTheStarLevelRises) {
  // World 1: star 2 unlocks the directors, star 3 the exploration.
  EXPECT_FALSE(hud->IsUnlock("DirectorBtn"));
  driftholm::testing::SetStarLevel(2);
  EXPECT_TRUE(hud->IsUnlock("DirectorBtn"));
  EXPECT_FALSE(hud->IsUnlock("ExplorBtn"));
  // An entry is "level:element" and leaves the list once it has been unlocked.
  EXPECT_EQ(std::count_if(gm->MainUI_StarLvList.begin(), gm->MainUI_StarLvList.end(),
                          [](const std::string& e) { return e == "2:DirectorBtn"; }),
            0);
  driftholm::testing::SetStarLevel(3);
  EXPECT_TRUE(hud->IsUnlock("ExplorBtn"));
}

TEST_F(HudTest, MissionEntriesUnlockByIdOrByCount) {
  gm->MainUI_MissionList = {"MissionId:7:MapButton", "MissionNumber:3:SurvivorButton", "MissionNumber:5:MunicipalBtn"};
  GameOutlets& out = GameOutlets::Get();
  // HudTest::TearDown restores the HUD outlets, not these, so the case puts them back itself.
  const auto savedCount = out.missionFinishCount;
  const auto savedGot = out.isMissionGotRewards;
  out.missionFinishCount = [] { return 3; };
  out.isMissionGotRewards = [](int id) { return id == 7; };
  gm->MissionCompleteUpdateUI();
  out.missionFinishCount = savedCount;
  out.isMissionGotRewards = savedGot;
  EXPECT_TRUE(hud->IsUnlock("MapButton"));
  EXPECT_TRUE(hud->IsUnlock("SurvivorButton"));
  EXPECT_FALSE(hud->IsUnlock("MunicipalBtn"));
  // Three finished missions satisfy the entry for 3 but not the one for 5, which stays listed for
  // a later call.
  EXPECT_EQ(gm->MainUI_MissionList, std::vector<std::string>{"MissionNumber:5:MunicipalBtn"});
}

}  // namespace
}  // namespace driftholm::testing
