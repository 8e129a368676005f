// The fishing panel: its upgrade rows and their cost states, the results of a cast and their
// payment, the level-up bar, and the two daily offers with their countdown.
#include "game/minigame/fishing/FishingFixture.h"
#include "support/Analytics.h"

#include "engine/Clock.h"
#include "engine/Tween.h"
#include "game/core/GameOutlets.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/minigame/fishing/FishingPanelText.h"
#include "game/ui/Toast.h"

using namespace driftholm;
using namespace driftholm::testing;
using MInigame_Fishing::FishingResult;

namespace {

// Every test starts with the game entered and the panel at hand as `p`. Tests edit the manager's
// levels, the static fishing tables or the saved counters, then act through panel methods or
// simulated taps, and read the outcome from the scene tree, the wallet, the preferences and the
// recorded analytics. The widgets keep what the last refresh drew, so a test that changes state by
// hand must refresh or reopen the panel before it looks at a row or button.
class FishingPanelTest : public FishingWorld {
 protected:
  void SetUp() override {
    FishingWorld::SetUp();
    // The outlets are copied before a test can replace any, because they are global and would
    // otherwise stay replaced for the tests that follow.
    outlets_ = GameOutlets::Get();
    Enter();
    // Only available after Enter(). Tests that hide the panel and enter again go on using this
    // pointer, so they rely on the same panel object being shown again.
    p = Panel();
  }
  void TearDown() override {
    // Goes before the base teardown: a hook set by a test may hold references to that test's
    // locals, which are already gone here, so nothing in the teardown may call it.
    GameOutlets::Get() = outlets_;
    FishingWorld::TearDown();
  }
  static std::string TextAt(engine::Transform* root, const char* path) {
    engine::Text* t = MInigame_Fishing::FindText(root, path);
    return t ? t->text : "<none>";
  }
  // Gives an empty string when no toast is up, which lets a test compare with "" to prove that
  // none was raised.
  static std::string ToastText() {
    Toast* t = ToastManager::curToast();
    return t && t->toastText ? t->toastText->text : "";
  }
  void Give(ResourcesType type, int amount) { GameManager::Instance()->AddResource(type, Currency(amount), "test"); }
  // Shows a result as the cast's hand-over does.
  void ShowResult(FishingResult r) {
    // The result goes through the save instead of straight to the panel: Save() writes it,
    // LoadPendingResult() makes it the manager's pending one, and GameEnd() shows that one. Claim
    // and Double can then find something to pay. Without the load the dereference would have no
    // fresh result behind it.
    r.Save();
    M()->LoadPendingResult();
    p->GameEnd(*M()->pendingResult());
  }
  // Child 0 of the grid is passed over as the template the cells are modelled on, so the first
  // catch sits at index 1. Inactive children are left out, which keeps cells of an earlier, longer
  // result from being counted.
  std::vector<engine::GameObject*> Cells() {
    std::vector<engine::GameObject*> out;
    engine::Transform* grid = p->fishItem->transform()->parent();
    for (int i = 1; i < grid->childCount(); ++i) {
      if (grid->GetChild(i)->gameObject()->activeSelf()) out.push_back(grid->GetChild(i)->gameObject());
    }
    return out;
  }
  FishingPanel* p = nullptr;
  GameOutlets outlets_;
};

}  // namespace

TEST_F(FishingPanelTest, ARowShowsOneCostStateInTheOrderOfItsRules) {
  FishingGameManager* m = M();
  // Tables are indexed by level minus one. This is a reference into the shared table, so each case
  // rewrites all three limit fields and no limit leaks into the next case.
  auto& row = FishingGameManager::fishingData.depthUpgradeData[1];  // level 2, the one the cases sit on
  struct Case {
    const char* name;
    int depth, fishCount;
    bool firstOfDay, adUsed;
    int exp;
    int skillNeed;
    const char* limitType;
    int limitLevel;
    const char* shown;
  };
  // Read together, the cases give the order. A missed limit beats having enough exp: 10000 exp
  // shows "Value", but with a skill need of 9 it shows "NeedText". An ad appears only when exp is
  // short, it isn't the first view of the day and no ad was used. Depth 2 with fish count 1 also
  // shows that one kind above level 1 is enough for an offer.
  const Case cases[] = {
      {"short of exp, an ad offer", 2, 1, false, false, 0, 0, "", 0, "Ad"},
      {"enough exp", 2, 1, false, false, 10000, 0, "", 0, "Value"},
      {"first view of the day", 2, 1, true, false, 0, 0, "", 0, "Value"},
      {"ad used since the last paid upgrade", 2, 1, false, true, 0, 0, "", 0, "Value"},
      {"skill too low", 2, 1, false, false, 10000, 9, "", 0, "NeedText"},
      {"another kind too low", 2, 1, false, false, 10000, 0, "protectDepth", 3, "NeedText"},
      {"a bonus kind's limit is not shown", 2, 1, false, false, 0, 0, "expBonus", 3, "Ad"},
      {"at the last level", 11, 1, false, false, 10000, 0, "", 0, "MaxText"},
  };
  engine::Button* button = p->depthUpgradeButton.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m->depthLevel = c.depth;
    m->fishCountLevel = c.fishCount;
    p->dailyFistShow = c.firstOfDay;
    p->upgradeAd[FishingUpgradeType::depth] = c.adUsed;
    // Give() adds to what is there, so without emptying the wallet the 10000 of one case would
    // still be held in the next case that wants 0.
    G::dc().GetItems("FishingExp").Clean();
    Give(ResourcesType::FishingExp, c.exp);
    row.limitSkillLevel = c.skillNeed;
    row.limitType = c.limitType;
    row.limitLevel = c.limitLevel;
    p->UpdataUpgradeUI(FishingUpgradeType::depth, button, false);
    EXPECT_EQ(p->CostShown(FishingUpgradeType::depth), c.shown);
  }
  // The need texts name what is missing, in the player's words.
  m->depthLevel = 2;
  // The loop's last case left 10000 exp and no limit, so the skill need set here is the one thing
  // that can bring up the need text.
  row.limitSkillLevel = 9;
  p->UpdataUpgradeUI(FishingUpgradeType::depth, button, false);
  EXPECT_EQ(TextAt(button->transform(), "Cost/NeedText"), "Needs skill level 9");
  row.limitSkillLevel = 0;
  row.limitType = "protectDepth";
  row.limitLevel = 3;
  p->UpdataUpgradeUI(FishingUpgradeType::depth, button, false);
  EXPECT_EQ(TextAt(button->transform(), "Cost/NeedText"), "Needs Safe depth level 3");
  // With the depth at level 2 the row shows the value of table entry 1, its present level, and not
  // that of the level on sale.
  EXPECT_EQ(TextAt(button->transform(), "FrameImage/Value"), std::to_string(row.value) + "m");
  EXPECT_EQ(TextAt(button->transform(), "FrameImage/Level"), "Lv.2");
  // With the three main kinds at their first level no row offers an ad.
  m->depthLevel = 1;
  row.limitType.clear();
  p->dailyFistShow = false;
  // An empty wallet and a cleared first-view flag remove the other reasons for "Value", so what
  // the loop below sees can only come from the levels.
  G::dc().GetItems("FishingExp").Clean();
  p->UpdataAllUpgradeUI(false);
  for (FishingUpgradeType t : {FishingUpgradeType::depth, FishingUpgradeType::fishCount, FishingUpgradeType::protectDepth}) {
    EXPECT_EQ(p->CostShown(t), "Value");
  }
}

TEST_F(FishingPanelTest, TheFirstViewOfTheDayOffersNoAdUntilAPaidUpgradeAndARefresh) {
  FishingGameManager* m = M();
  // At level 1 throughout, the rows would show "Value" for that reason alone, and the ad expected
  // at the end could never appear.
  m->FishCountUpgrade();  // not every main kind at level 1
  UIManager::Instance()->HideUI(FishingPanel::kName);
  Frames(2);
  Enter();
  ASSERT_TRUE(p->dailyFistShow);
  EXPECT_EQ(p->CostShown(FishingUpgradeType::depth), "Value");
  UIManager::Instance()->HideUI(FishingPanel::kName);
  Frames(2);
  Enter();
  EXPECT_TRUE(p->dailyFistShow) << "still the first view, however often it is opened";
  // 20 FishingExp covers the first depth step, which the level of 2 below confirms. It has to be a
  // paid upgrade, since that is what ends the first view.
  Give(ResourcesType::FishingExp, 20);
  p->UpgradeButton(FishingUpgradeType::depth);
  EXPECT_EQ(m->depthLevel, 2);
  EXPECT_FALSE(p->dailyFistShow);
  // The end of the first view is also written to the preferences, so it isn't only a flag on the
  // open panel.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kDailyFirstShowKey), 1);
  // The flag is already false here, yet the row still shows "Value": CostShown() reports what was
  // last drawn and doesn't work it out anew from the flag.
  EXPECT_EQ(p->CostShown(FishingUpgradeType::protectDepth), "Value") << "the rows refreshed with the purchase keep its state";
  p->UpdataAllUpgradeUI(false);
  EXPECT_EQ(p->CostShown(FishingUpgradeType::protectDepth), "Ad") << "the next refresh offers the ad";
}

TEST_F(FishingPanelTest, AnAdUpgradeIsOneLevelForFreeAndNoSecondAdUntilAPaidOne) {
  FishingGameManager* m = M();
  // After the free upgrade the row stands on entry 1. A skill need there would show "NeedText" and
  // hide the "Value" this test looks for.
  FishingGameManager::fishingData.depthUpgradeData[1].limitSkillLevel = 0;
  m->FishCountUpgrade();
  p->dailyFistShow = false;
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);  // the ad gate pays at once
  p->UpdataAllUpgradeUI(false);
  ASSERT_EQ(p->CostShown(FishingUpgradeType::depth), "Ad");
  engine::UIDriver ui(*rt);
  ASSERT_TRUE(ui.Tap("DepthUpgradeButton"));
  Frames(2);
  EXPECT_EQ(m->depthLevel, 2);
  EXPECT_EQ(Wallet("FishingExp"), 0) << "nothing paid";
  EXPECT_TRUE(p->upgradeAd[FishingUpgradeType::depth]);
  EXPECT_EQ(p->CostShown(FishingUpgradeType::depth), "Value");
  // The wallet is still empty and the ad flag is set, so this press can neither pay nor fall back
  // to an ad and must end in a refusal.
  p->UpgradeButton(FishingUpgradeType::depth);
  EXPECT_EQ(m->depthLevel, 2) << "short of exp with no ad left on the row: nothing";
  EXPECT_EQ(ToastText(), LinkText("Toast_NO_FISHINGEXP"));
  EXPECT_TRUE(engine::Tween::IsTweening(MInigame_Fishing::FindText(p->depthUpgradeButton->transform(), "Cost/Value")))
      << "the price flashes red";
  EXPECT_EQ(m->depthLevel, 2);
}

TEST_F(FishingPanelTest, ARowWhoseLimitIsNotMetFlashesItsNeedWithoutAToast) {
  auto& row = FishingGameManager::fishingData.depthUpgradeData[0];
  row.limitSkillLevel = 5;
  // Far more exp than the first step costs, so a refusal can only come from the skill limit. The
  // unchanged 1000 further down shows that the limit is checked before anything is paid.
  Give(ResourcesType::FishingExp, 1000);
  p->UpdataAllUpgradeUI(false);
  ASSERT_EQ(p->CostShown(FishingUpgradeType::depth), "NeedText");
  p->UpgradeButton(FishingUpgradeType::depth);
  EXPECT_EQ(M()->depthLevel, 1);
  EXPECT_EQ(Wallet("FishingExp"), 1000);
  EXPECT_EQ(ToastText(), "");
  EXPECT_TRUE(engine::Tween::IsTweening(MInigame_Fishing::FindText(p->depthUpgradeButton->transform(), "Cost/NeedText")));
}

TEST_F(FishingPanelTest, ABoughtValueCountsUpFromWhatWasShown) {
  Give(ResourcesType::FishingExp, 20);
  engine::Text* value = MInigame_Fishing::FindText(p->depthUpgradeButton->transform(), "FrameImage/Value");
  ASSERT_EQ(value->text, "50m");
  p->UpgradeButton(FishingUpgradeType::depth);
  // Twelve frames stop the count midway, so the number must lie strictly between the old 50 and
  // the new 80. A label that jumped at once would already read 80. std::stoi stops at the trailing
  // "m".
  Frames(12, kStep);
  const int shown = std::stoi(value->text);
  EXPECT_GT(shown, 50);
  EXPECT_LT(shown, 80);
  Frames(30, kStep);
  EXPECT_EQ(value->text, "80m");
}

TEST_F(FishingPanelTest, TheResultsGridHasOneCellPerSpeciesInCatchOrder) {
  // The braces hold the ids, food, FishingExp, skill experience, gear, depth and first catches, in
  // that order. Ids 2, 5, 2, 2 make two cells: species 2 was met first and gets X3, species 5
  // follows with X1.
  ShowResult({{2, 5, 2, 2}, 10, 4, 3, 1, 30, {}});
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(TextAt(cells[0]->transform(), "CountBg/CountText"), "X3");
  EXPECT_EQ(TextAt(cells[1]->transform(), "CountBg/CountText"), "X1");
  auto sprite = [](engine::GameObject* cell) {
    return cell->transform()->Find("FishImage/FishImage")->gameObject()->GetComponent<engine::Image>()->sprite;
  };
  EXPECT_EQ(sprite(cells[0]), M()->GetFishSprite(2));
  EXPECT_EQ(sprite(cells[1]), M()->GetFishSprite(5));
  engine::Transform* end = p->gameEndParent->transform();
  EXPECT_EQ(TextAt(end, "YouGet/FishImage/Count"), "10");
  EXPECT_EQ(TextAt(end, "YouGet/GearImage/Count"), "1");
  EXPECT_EQ(TextAt(end, "YouGet/EXP/Count"), "4");
  EXPECT_EQ(TextAt(end, "YouGet/DepthText"), "Max depth:30m");
  // More than six species: the grid starts at the top of its scroll view; six sit in its middle.
  auto firstY = [this] { return Cells().front()->rectTransform()->anchoredPosition().y; };
  ShowResult({{1, 2, 3, 4, 5, 6}, 1, 1, 1, 0, 10, {}});
  EXPECT_EQ(Cells().size(), 6u);
  const float middle = firstY();
  ShowResult({{1, 2, 3, 4, 5, 6, 7}, 1, 1, 1, 0, 10, {}});
  EXPECT_EQ(Cells().size(), 7u);
  EXPECT_GT(firstY(), middle);
  // An empty catch after one of seven species also proves that the earlier cells are put away and
  // don't linger in the grid.
  ShowResult({{}, 0, 0, 0, 0, 5, {}});
  EXPECT_TRUE(Cells().empty()) << "a cast without a catch shows an empty grid";
}

TEST_F(FishingPanelTest, StarsShowInGroupsOfFiveWithTheBadgeOfTheirGroup) {
  struct Case {
    int stars;
    int shown;
    int badge;  // index into the manager's badges
  };
  auto& species = FishingGameManager::fishingData.fishDatas[0];
  // The group is (stars - 1) / 5 and the number shown (stars - 1) % 5 + 1. Six stars give badge 1
  // with one star, ten give badge 1 with five, and eleven start badge 2 with one. With 0 stars
  // nothing is active, so the badge given for that case is never compared.
  for (const Case& c : {Case{0, 0, 0}, Case{5, 5, 0}, Case{6, 1, 1}, Case{7, 2, 1}, Case{10, 5, 1}, Case{11, 1, 2}}) {
    species.starLevel = c.stars;
    // Draws straight into the template, which is enough to test the star row without building a
    // result. The fish numbered 1 is entry 0 of the table changed above.
    p->SetFishItem(p->fishItem.get(), 1, 1, false);
    engine::Transform* row = p->fishItem->transform()->Find("Star");
    int shown = 0;
    for (engine::Transform* star : row->children()) {
      if (!star->gameObject()->activeSelf()) continue;
      ++shown;
      EXPECT_EQ(star->gameObject()->GetComponent<engine::Image>()->sprite, M()->stars[static_cast<std::size_t>(c.badge)]);
    }
    EXPECT_EQ(shown, c.shown) << c.stars << " stars";
  }
}

TEST_F(FishingPanelTest, AFishsFirstCatchIsMarkedNewOnce) {
  ShowResult({{3}, 1, 1, 1, 0, 10, {3}});
  engine::Transform* cell = Cells().front()->transform();
  EXPECT_TRUE(cell->Find("New")->gameObject()->activeSelf());
  EXPECT_EQ(TextAt(cell->Find("New"), "Text"), "New");
  // The same species without an entry in the first-catch list: the mark follows the result's own
  // list, and it must be switched off even where the previous result had just shown it.
  ShowResult({{3}, 1, 1, 1, 0, 10, {}});
  EXPECT_FALSE(Cells().front()->transform()->Find("New")->gameObject()->activeSelf());
}

TEST_F(FishingPanelTest, TheDoubleDoublesFoodAndGearButNotExperienceAndTheBonusRaisesTheExperience) {
  // The bonus counts in ten-thousandths: 100 x 2500 / 10000 adds 25, hence the 125 below. It
  // applies to FishingExp alone, as the skill experience of 7 arrives unchanged.
  M()->expBonus = 2500;
  ShowResult({{1}, 10, 100, 7, 3, 10, {}});
  EXPECT_EQ(TextAt(p->gameEndParent->transform(), "YouGet/EXP/Count"), "125") << "100 FishingExp with a 25% bonus";
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  p->Double();
  Frames(2);
  EXPECT_EQ(Wallet("Food"), 20);
  EXPECT_EQ(Wallet("Gear"), 6);
  EXPECT_EQ(Wallet("FishingExp"), 125);
  EXPECT_EQ(M()->iceFishingExp, 7);
  EXPECT_FALSE(M()->pendingResult()) << "paid, the result is gone";
  // The saved copy has to go as well as the one in memory, or a restart would load the result and
  // pay it again.
  EXPECT_FALSE(FishingResult::Load());
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("FishCount"), 1);
  p->Claim();
  EXPECT_EQ(Wallet("Food"), 20) << "nothing is paid twice";
}

TEST_F(FishingPanelTest, TheLevelUpBarFillsOncePerLevelPassed) {
  auto& skills = FishingGameManager::fishingData.skillLevelDatas;
  skills[0].needSkillExpCur = Currency(100);
  skills[1].needSkillExpCur = Currency(150);
  skills[2].needSkillExpCur = Currency(200);
  M()->AddSkillLevelExp(80);
  // 80 held and 200 gained make 280. Level 1 takes 100 and level 2 takes 150, which leaves 30 of
  // the 200 that level 3 needs.
  ShowResult({{1}, 0, 0, 200, 0, 10, {}});
  p->Claim();
  EXPECT_EQ(p->needList(), (std::vector<int>{100, 150, 200})) << "the needs of two levels passed and of the one reached";
  EXPECT_EQ(M()->iceFishLevel, 3);
  EXPECT_EQ(M()->iceFishingExp, 30);
  engine::Transform* display = p->skillLevel->transform();
  EXPECT_EQ(TextAt(display, "Level"), "Level 3");
  Frames(66, kStep);
  EXPECT_EQ(TextAt(display, "FrameBg/ProgressBg/2"), "30/200");
  // Without a level passed the bar moves for half a second.
  ShowResult({{1}, 0, 0, 10, 0, 10, {}});
  // 30 and 10 make 40, below the need of 200, so the list holds just the current level's need.
  // Twenty frames fall short of the half second, and twelve more carry the bar past it.
  p->Claim();
  EXPECT_EQ(p->needList(), (std::vector<int>{200}));
  Frames(20, kStep);
  EXPECT_NE(TextAt(display, "FrameBg/ProgressBg/2"), "40/200");
  Frames(12, kStep);
  EXPECT_EQ(TextAt(display, "FrameBg/ProgressBg/2"), "40/200");
}

TEST_F(FishingPanelTest, TheLevelUpDisplayIgnoresTapsDuringItsFirstSecond) {
  ShowResult({{1}, 0, 0, 1, 0, 10, {}});
  p->Claim();
  engine::UIDriver ui(*rt, kStep);
  // The tap itself succeeds, since the display is there to be hit. What is tested is that the
  // display doesn't close on it.
  ASSERT_TRUE(ui.Tap("SkillLevel"));
  EXPECT_TRUE(p->skillLevel->gameObject()->activeSelf());
  Frames(60, kStep);
  ASSERT_TRUE(ui.Tap("SkillLevel"));
  EXPECT_FALSE(p->skillLevel->gameObject()->activeSelf());
  EXPECT_TRUE(p->gameStart->activeSelf());
  // Closing the level-up display is what brings the start screen back and leaves the game ready
  // for the next cast.
  EXPECT_EQ(M()->gameState, GameState::Prepare);
}

TEST_F(FishingPanelTest, ADayPurchasesAsManyTriesAsThePriceListIsLong) {
  // The list gives both the prices and the limit. The number already bought today is the index of
  // the next price: 0 gives 20, 1 gives 40, 2 gives 80, and at 3 the list is used up.
  FishingGameManager::fishingData.fishingBase.diamondRewardFishingCount = {20, 40, 80};
  Give(ResourcesType::Diamond, 1000);
  const int tries = M()->iceFishingCount;
  for (int price : {20, 40, 80}) {
    // Opened before every purchase because the price text and the choice between the two diamond
    // buttons are drawn here.
    p->ShowFishCountAd();
    ASSERT_TRUE(p->fishCountDiamondButton->gameObject()->activeSelf());
    EXPECT_EQ(TextAt(p->fishCountAdPanel->transform(), "Panel/Buttom/DiamondButton/Text"), std::to_string(price));
    const int before = Wallet("Diamond");
    p->DiamondRewardFishCount();
    EXPECT_EQ(before - Wallet("Diamond"), price);
  }
  EXPECT_EQ(M()->iceFishingCount, tries + 3);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kDiamondRewardKey), 3);
  p->ShowFishCountAd();
  EXPECT_FALSE(p->fishCountDiamondButton->gameObject()->activeSelf());
  EXPECT_TRUE(p->fishCountNoDiamondButton->gameObject()->activeSelf());
  const int before = Wallet("Diamond");
  // 860 of the 1000 diamonds are left, so money isn't the reason for the refusal. The method is
  // called although its button is hidden, which shows that it checks the limit itself.
  p->DiamondRewardFishCount();
  EXPECT_EQ(Wallet("Diamond"), before) << "a purchase past the day's limit is refused";
  EXPECT_EQ(M()->iceFishingCount, tries + 3);
  EXPECT_EQ(DesignSent("World_1:FishingGame:AddCount:3:UseDiamonds"), 1);
  // Still the third purchase: the refused one must not have sent an event of its own.
  EXPECT_EQ(LastTracked("fishing_game_addCount"), (nlohmann::json{{"day_count", 3}, {"add_mode", "UseDiamonds"}}));
}

TEST_F(FishingPanelTest, NoPriceListMeansNoDiamondPurchases) {
  // An empty list is a limit of zero. The purchase has to be turned down before a price is looked
  // up, as there is no entry to read.
  FishingGameManager::fishingData.fishingBase.diamondRewardFishingCount.clear();
  Give(ResourcesType::Diamond, 1000);
  p->ShowFishCountAd();
  EXPECT_FALSE(p->fishCountDiamondButton->gameObject()->activeSelf());
  EXPECT_TRUE(p->fishCountNoDiamondButton->gameObject()->activeSelf());
  const int tries = M()->iceFishingCount;
  p->DiamondRewardFishCount();
  EXPECT_EQ(Wallet("Diamond"), 1000);
  EXPECT_EQ(M()->iceFishingCount, tries);
}

TEST_F(FishingPanelTest, TriesByAdCountWithTheDiamondOnesAndTheNoAdsProductHidesTheAdButtons) {
  FishingGameManager::fishingData.fishingBase.diamondRewardFishingCount = {20};
  FishingGameManager::fishingData.fishingBase.dailyAdFishingCount = 1;
  Give(ResourcesType::Diamond, 100);
  // Bought ahead of the ad try, so the day's total stands at one when the ad adds its own. That is
  // where the 2 in the event below comes from.
  p->DiamondRewardFishCount();
  p->ShowFishCountAd();
  ASSERT_TRUE(p->fishCountAdButton->gameObject()->activeSelf());
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  p->AdRewardFishCount();
  Frames(2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kAdRewardKey), 1);
  EXPECT_EQ(DesignSent("World_1:FishingGame:AddCount:2:Noads"), 1) << "the day's purchases and ad tries together";
  p->ShowFishCountAd();
  EXPECT_FALSE(p->fishCountAdButton->gameObject()->activeSelf());
  EXPECT_FALSE(p->fishCountNoButton->gameObject()->activeSelf()) << "with no ads neither button: the day gave those tries";
  const int tries = M()->iceFishingCount;
  // Called directly with the button hidden, so the daily limit has to hold inside the method and
  // not just in what the panel shows.
  p->AdRewardFishCount();
  Frames(2);
  EXPECT_EQ(M()->iceFishingCount, tries) << "no ad tries left today";
}

TEST_F(FishingPanelTest, TheBonusExperienceFollowsTheSkillLevelAndTheDaysAds) {
  auto& skills = FishingGameManager::fishingData.skillLevelDatas;
  // Level 3 reads entry 2 of the skill table, the one the expected amounts below are taken from.
  M()->iceFishLevel = 3;
  p->ShowExpAd();
  EXPECT_EQ(p->expReward, skills[2].adExpCur);
  EXPECT_EQ(TextAt(p->expAdPanel->transform(), "Panel/ExpFrameBg/Value"), "+" + skills[2].adExpCur.GetValueText(""));
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  const int ads = p->adRewardExpCount;
  // The steps that follow count on exactly two ads: the first leaves one, the second swaps the
  // buttons, and the third call must add nothing.
  ASSERT_EQ(ads, 2);
  p->RewardExp();
  Frames(2);
  EXPECT_EQ(Wallet("FishingExp"), skills[2].adExpCur.GetValueInt());
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kAdExpKey), 1);
  EXPECT_EQ(TextAt(p->expAdbutton->transform(), "CountText"), "[1/2]");
  p->RewardExp();
  Frames(2);
  EXPECT_FALSE(p->expAdbutton->gameObject()->activeSelf());
  EXPECT_TRUE(p->expNoAdbutton->gameObject()->activeSelf());
  p->RewardExp();
  Frames(2);
  EXPECT_EQ(Wallet("FishingExp"), 2 * skills[2].adExpCur.GetValueInt()) << "two a day";
}

TEST_F(FishingPanelTest, TheCountdownShowsTheTimeToMidnightEvenAfterThePanelWasClosed) {
  p->adRewardExpCount = 0;
  engine::Clock::SetNow(engine::LocalDateTime(2031, 3, 2, 23, 59, 30));
  // Called directly so the text can be checked without waiting for a tick. From 23:59:30 there are
  // 30 seconds left to midnight.
  p->SecondTime();
  EXPECT_EQ(TextAt(p->fishCountNoButton->transform(), "CountText"), "[00:00:30]");
  EXPECT_EQ(TextAt(p->expNoAdbutton->transform(), "Ad/TimeText"), "[00:00:30]");
  // Closed and opened again, it keeps counting with the one-second tick.
  UIManager::Instance()->HideUI(FishingPanel::kName);
  Frames(3);
  Enter();
  p->adRewardExpCount = 0;
  engine::Clock::SetNow(engine::LocalDateTime(2031, 3, 2, 23, 50, 0));
  // Seventy frames are a little more than a second, long enough for the tick to come round.
  // Nothing calls SecondTime() by hand here, so the text proves that the tick runs again after
  // reopening. From 23:50:00 midnight is ten minutes off.
  Frames(70, kStep);
  EXPECT_EQ(TextAt(p->fishCountNoButton->transform(), "CountText"), "[00:10:00]");
}

TEST_F(FishingPanelTest, ADayChangeWhileThePanelIsOpenStartsTheCountersAfresh) {
  FishingGameManager::fishingData.fishingBase.diamondRewardFishingCount = {20, 40};
  Give(ResourcesType::Diamond, 1000);
  p->DiamondRewardFishCount();
  p->DiamondRewardFishCount();
  ASSERT_EQ(p->diamondRewardFishingCount, 2);
  // Raises the day change as an event while the panel stays open, so the panel must be listening
  // to it and can't rely on being opened again.
  GameTimeManager::DailyRefreshAction.Invoke();
  EXPECT_EQ(p->diamondRewardFishingCount, 0);
  const int before = Wallet("Diamond");
  p->DiamondRewardFishCount();
  // Two purchases had used up the list of two prices, so without the reset this one would be
  // refused and cost 0.
  EXPECT_EQ(before - Wallet("Diamond"), 20) << "the new day's first price";
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kDiamondRewardKey), 1);
}

TEST_F(FishingPanelTest, TheRowsHandbookAndBonusWaitForTheFishingGuide) {
  GameOutlets::Get().fishingGuideDone = [] { return false; };
  std::vector<std::string> calls;
  GameOutlets::Get().fishingGuideHook = [&calls](const std::string& hook) { calls.push_back(hook); };
  // SetUp() has already opened the panel with the guide as it was. It is closed and entered again
  // so that it reads the outlets replaced above.
  UIManager::Instance()->HideUI(FishingPanel::kName);
  Frames(2);
  Enter();
  EXPECT_FALSE(p->UpgradeParent->activeSelf());
  EXPECT_FALSE(p->expAdPanelButton->gameObject()->activeSelf());
  EXPECT_FALSE(p->handBookButton->gameObject()->activeSelf());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "FishingGameGuideStar"), calls.end()) << "the guide is told";
  GameOutlets::Get().fishingGuideDone = [] { return true; };
  UIManager::Instance()->HideUI(FishingPanel::kName);
  Frames(2);
  Enter();
  EXPECT_TRUE(p->UpgradeParent->activeSelf());
  EXPECT_TRUE(p->expAdPanelButton->gameObject()->activeSelf());
  EXPECT_TRUE(p->handBookButton->gameObject()->activeSelf()) << "the handbook opens on the fish tab";
}

TEST_F(FishingPanelTest, StartingWithoutTriesOpensTheExtraTriesOffer) {
  while (M()->iceFishingCount > 0) M()->UseFishCount();
  engine::UIDriver ui(*rt);
  ASSERT_TRUE(ui.Tap("StartButton"));
  EXPECT_TRUE(p->fishCountAdPanel->activeSelf());
  EXPECT_EQ(ToastText(), LinkText("Text_IceFishCountNoEnough"));
  EXPECT_TRUE(p->gameStart->activeSelf());
  // The game state must not move on: a start without tries ends in the offer and begins no cast.
  EXPECT_EQ(M()->gameState, GameState::Prepare);
}

TEST_F(FishingPanelTest, TipsNameWhatEachMainRowDoes) {
  p->ShowTip(FishingUpgradeType::protectDepth);
  engine::Transform* tips = p->tipsPanel->transform();
  EXPECT_TRUE(p->tipsPanel->activeSelf());
  EXPECT_EQ(TextAt(tips, "Panel/TopText"), LinkText("Text_Tips"));
  EXPECT_EQ(TextAt(tips, "Panel/OutlineFrameBg/Text"), LinkText("Text_Fishing_ProtectDepthTips"));
  EXPECT_EQ(tips->Find("Panel/TipsImage")->gameObject()->GetComponent<engine::Image>()->sprite, "fishing_tip_protect");
  // Shown on top of the previous tip on purpose. This kind has neither text nor picture, so the
  // protect tip's sentence and image must both be cleared and not left standing.
  p->ShowTip(FishingUpgradeType::expBonus);
  EXPECT_EQ(TextAt(tips, "Panel/OutlineFrameBg/Text"), "");
  EXPECT_FALSE(tips->Find("Panel/TipsImage")->gameObject()->activeSelf());
  p->HideTip();
  EXPECT_FALSE(p->tipsPanel->activeSelf());
}
