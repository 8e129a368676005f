// The fishing manager between casts: progress, tries and the day change, upgrades and their
// limits, the pictures it answers, and entering and leaving the game.
#include "game/minigame/fishing/FishingFixture.h"
#include "support/Analytics.h"

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "game/core/GameTimeManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/RedDot.h"
#include "game/ui/ResPanel.h"

using namespace driftholm;
using namespace driftholm::testing;
using MInigame_Fishing::FishingUpgradeData;

namespace {

// Works on the manager that SetUp has already started. Levels, tries and upgrades can be driven
// without the panel, so only the tests that need the game's scene or its sprites enter it.
class FishingManagerTest : public FishingWorld {
 protected:
  // Rows made here go straight into a table without Init, so costCur is filled by hand to agree
  // with cost.
  static FishingUpgradeData Row(int value, int cost, int skill = 0, std::string limitType = "", int limitLevel = 0) {
    FishingUpgradeData r;
    r.value = value;
    r.cost = cost;
    r.costCur = Currency(cost);
    r.limitSkillLevel = skill;
    r.limitType = std::move(limitType);
    r.limitLevel = limitLevel;
    return r;
  }
  // Starts the world again on the same save, as a restart does.
  void Restart() {
    // The reload replaces the manager, so a pointer taken before it must be fetched again with M()
    // afterwards.
    GameManager::Instance()->ReloadLevel();
    // The wait is bounded: a load that never ends fails the assertion below after 600 frames
    // instead of hanging the run.
    for (int i = 0; i < 600 && !LoadingManager::isLoadSceneFinish; ++i) Frames(1);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    Frames(2);
  }
};

}  // namespace

// Levels start at 1, not 0, and the depth, the fish count and the shield are the values that
// belong to those first levels.
TEST_F(FishingManagerTest, ANewPlayerStartsAtTheFirstLevelsWithTheDaysTries) {
  FishingGameManager* m = M();
  EXPECT_TRUE(m->init);
  EXPECT_EQ(m->iceFishLevel, 1);
  EXPECT_EQ(m->iceFishingExp, 0);
  for (FishingUpgradeType t : MInigame_Fishing::kUpgradeTypes) EXPECT_EQ(m->Level(t), 1) << MInigame_Fishing::ToName(t);
  EXPECT_EQ(m->iceFishingCount, FishingGameManager::fishingData.fishingBase.dailyFishingCount);
  EXPECT_EQ(m->maxDepth, 50);
  EXPECT_EQ(m->maxFishCount, 1);
  EXPECT_EQ(m->protectDepth, 10);
  EXPECT_EQ(m->expBonus, 0);
  EXPECT_EQ(m->gameState, GameState::None);
  EXPECT_FALSE(m->game->activeSelf()) << "the game's scene waits for the player";
}

// The no-ads try is added before the count is raised to the day's 5. So 2 + 1 = 3 becomes 5, while
// 6 + 1 = 7 stays 7; raising first would turn the 2 into 6.
TEST_F(FishingManagerTest, TheDayChangeGivesTheDaysTriesAndNeverTakesAnyAway) {
  struct Case {
    int tries;
    bool noAds;
    int expected;
  };
  // With the no-ads product the day starts with one more try (dailyAdFishingCount x one ad's tries).
  FishingGameManager::fishingData.fishingBase.dailyAdFishingCount = 1;
  for (const Case& c : {Case{2, false, 5}, Case{8, false, 8}, Case{0, false, 5}, Case{2, true, 5}, Case{0, true, 5},
                        Case{6, true, 7}, Case{8, true, 9}}) {
    SCOPED_TRACE(std::to_string(c.tries) + (c.noAds ? " with no-ads" : ""));
    PlayerPrefsDictionary::SetInt("product_no_ads", c.noAds ? 1 : 0);
    // The tries are written to the save and not to the manager, whose own count is still the last
    // case's result. The second case goes from 5 to 8 only if the day change reads the saved
    // number.
    PlayerPrefsDictionary::SetInt(FishingGameManager::kFishCountKey, c.tries);
    for (const char* k : {FishingGameManager::kDiamondRewardKey, FishingGameManager::kAdRewardKey,
                          FishingGameManager::kDailyFirstShowKey, FishingGameManager::kStartCountKey}) {
      // Any number but 0 would do here; it makes the reset to 0 visible.
      PlayerPrefsDictionary::SetInt(k, 3);
    }
    // This one runs the other way from the counters above: it is emptied first because the day
    // change refills it.
    PlayerPrefsDictionary::SetInt(FishingGameManager::kAdExpKey, 0);
    GameTimeManager::DailyRefreshAction.Invoke();
    EXPECT_EQ(M()->iceFishingCount, c.expected);
    // What the day gave is kept: a restart reads the same count (the no-ads try included).
    EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kFishCountKey), c.expected);
    for (const char* k : {FishingGameManager::kDiamondRewardKey, FishingGameManager::kAdRewardKey,
                          FishingGameManager::kDailyFirstShowKey, FishingGameManager::kStartCountKey}) {
      // The fallback of -1 tells a stored 0 from a key that was removed.
      EXPECT_EQ(PlayerPrefsDictionary::GetInt(k, -1), 0) << k;
    }
    EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kAdExpKey), FishingGameManager::fishingData.fishingBase.oneAdRewardExpCount);
  }
}

TEST_F(FishingManagerTest, LocalMidnightRefreshesTheTries) {
  // Starts in the middle of a day, so the tries can be spent well before the midnight under test.
  engine::Clock::SetNow(engine::LocalDateTime(2031, 3, 2, 10, 0, 0));
  Frames(60 * 2);  // the new clock's first check may be a new day of its own
  M()->UseFishCount();
  M()->UseFishCount();
  // Two of the five tries are gone, which leaves room for the refresh to show.
  ASSERT_EQ(M()->iceFishingCount, 3);
  engine::Clock::SetNow(engine::LocalDateTime(2031, 3, 2, 23, 59, 57));
  // Moves the clock and the frames on together, 60 steps a second, so midnight is crossed in
  // passing and not by a jump.
  auto seconds = [this](int n) {
    for (int i = 0; i < n * 60; ++i) {
      engine::Clock::Advance(1.0 / 60);
      Frames(1);
    }
  };
  // 23:59:57 plus two seconds is 23:59:59, still the old day. Three more reach 00:00:02, and the
  // count is back at 5.
  seconds(2);
  EXPECT_EQ(M()->iceFishingCount, 3);
  seconds(3);
  EXPECT_EQ(M()->iceFishingCount, 5);
}

TEST_F(FishingManagerTest, NoDeveloperDeviceMeansNoFreeTries) {
  // The zero goes into the save only; the restarted manager has to read it from there, and must
  // not hand out the day's tries again.
  PlayerPrefsDictionary::SetInt(FishingGameManager::kFishCountKey, 0);
  Restart();
  EXPECT_EQ(M()->iceFishingCount, 0) << "only the developer's own device, set up locally, plays without running out";
}

TEST_F(FishingManagerTest, TriesAreSavedAndTheirBadgesFollowThem) {
  FishingGameManager* m = M();
  MainUI* hud = GameManager::Instance()->mainUI;
  hud->UnlockMainUI("FishingBtn");
  Frames(2);
  RedDotMgr* dots = RedDotMgr::Instance();
  // The badge is refreshed by hand just this once. Its later changes must come from using and
  // adding tries, since nothing else here asks for an update.
  dots->UpdateRedDot(RedDotTag::FishingGame_FishCount);
  EXPECT_TRUE(dots->RedDotIsOpen(RedDotTag::FishingGame_FishCount));
  // Spends all five starting tries; the one used after that finds none and leaves the count at 0.
  for (int i = 0; i < 5; ++i) m->UseFishCount();
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kFishCountKey), 0);
  EXPECT_FALSE(dots->RedDotIsOpen(RedDotTag::FishingGame_FishCount));
  m->UseFishCount();
  EXPECT_EQ(m->iceFishingCount, 0) << "no try below none";
  m->AddFishCount();
  m->GMAddFishCount(3);
  // AddFishCount gives one try and GMAddFishCount as many as it is told: 0 + 1 + 3 = 4.
  EXPECT_EQ(m->iceFishingCount, 1 + 3);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kFishCountKey), 4);
  EXPECT_TRUE(dots->RedDotIsOpen(RedDotTag::FishingGame_FishCount));
}

TEST_F(FishingManagerTest, SkillExperienceRaisesTheSkillLevelOneLevelAtATime) {
  FishingGameManager* m = M();
  auto& skills = FishingGameManager::fishingData.skillLevelDatas;
  // Index 0 holds what level 1 needs to reach level 2. The Currency fields are set directly
  // because Init does not run again here.
  skills[0].needSkillExpCur = Currency(100);
  skills[1].needSkillExpCur = Currency(200);
  m->AddSkillLevelExp(150);
  // The ratio is not capped at 1: 150 of 100 is 1.5.
  EXPECT_FLOAT_EQ(m->GetSkillLevelExpRatio(), 1.5f);
  // One call raises at most one level and takes that level's need off: 150 - 100 leaves 50. Level
  // 2 needs 200, so the second call returns false and changes nothing.
  EXPECT_TRUE(m->IceFishSkillLevelUpgrade());
  EXPECT_EQ(m->iceFishLevel, 2);
  EXPECT_EQ(m->iceFishingExp, 50);
  EXPECT_FALSE(m->IceFishSkillLevelUpgrade());
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kIceFishLevelKey), 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kIceFishingExpKey), 50);
  EXPECT_EQ(DesignSent("World_1:FishingGame:FishingLv:2:1"), 1);
  EXPECT_EQ(LastTracked("fishing_game_level"), (nlohmann::json{{"level", 2}, {"login_day", 1}}));
}

TEST_F(FishingManagerTest, AnUpgradeIsSoldWithinItsLimits) {
  FishingGameManager* m = M();
  auto& data = FishingGameManager::fishingData;
  // The row of the current level holds the cost and the limits for leaving it. Leaving depth 1
  // needs shield level 3, leaving depth 2 needs skill level 2, and depth 3 is the last row, so
  // there is nothing left to buy.
  data.depthUpgradeData = {Row(50, 10, 0, "protectDepth", 3), Row(80, 20, 2), Row(120, 0)};
  struct Case {
    int protect, skill, depth;
    bool allowed;
  };
  for (const Case& c : {Case{2, 1, 1, false}, Case{3, 1, 1, true}, Case{3, 1, 2, false}, Case{3, 2, 2, true}, Case{3, 2, 3, false}}) {
    // The levels are set as plain fields, so no cost is taken and values such as maxDepth do not
    // follow them.
    m->protectLevel = c.protect;
    m->iceFishLevel = c.skill;
    m->depthLevel = c.depth;
    EXPECT_EQ(m->CanUpgradeFromLimit(FishingUpgradeType::depth), c.allowed)
        << "protect " << c.protect << " skill " << c.skill << " depth " << c.depth;
  }
  // Depth is still at 3, left there by the last case above.
  EXPECT_TRUE(m->UpgradeMaxLevel(FishingUpgradeType::depth));
  EXPECT_FALSE(m->UpgradeMaxLevel(FishingUpgradeType::expBonus)) << "the bonus kinds never say so";
  // Back to a depth whose limits are met, so the cost of 10 against an empty wallet is the one
  // thing that can refuse the upgrade.
  m->depthLevel = 1;
  m->protectLevel = 3;
  EXPECT_FALSE(m->CanUpgradeFromExp(FishingUpgradeType::depth));
  EXPECT_FALSE(m->UpgradeCost(FishingUpgradeType::depth));
  EXPECT_EQ(m->depthLevel, 1) << "not enough FishingExp changes nothing";
  // 15 pays the cost of 10 and leaves 5. The new depth of 80 is the value of the second row, the
  // level just reached.
  GameManager::Instance()->AddResource(ResourcesType::FishingExp, Currency(15), "test");
  EXPECT_TRUE(m->CanUpgradeFromExp(FishingUpgradeType::depth));
  EXPECT_TRUE(m->UpgradeCost(FishingUpgradeType::depth));
  EXPECT_EQ(m->depthLevel, 2);
  EXPECT_EQ(m->maxDepth, 80);
  EXPECT_EQ(Wallet("FishingExp"), 5);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kDepthLevelKey), 2);
  EXPECT_EQ(DesignSent("World_1:FishingGame:Upgrade:depth:2"), 1);
  EXPECT_EQ(LastTracked("fishing_game_upgrade"), (nlohmann::json{{"scene_id", 1}, {"upgrade_type", "depth"}, {"level", 2}}));
}

// The shield's depth is the smaller of its own row and the deepest point, and it must be worked
// out again when either of them changes.
TEST_F(FishingManagerTest, TheShieldNeverReachesPastTheDeepestPoint) {
  FishingGameManager* m = M();
  auto& data = FishingGameManager::fishingData;
  data.protectDepthUpgradeData = {Row(10, 1), Row(300, 1)};
  data.depthUpgradeData = {Row(200, 1), Row(250, 1)};
  // Set by hand, because swapping the table does not change the depth the manager already holds.
  m->maxDepth = 200;
  // Level 2 offers 300 but is held at 200. The call upgrades directly, without the cost that
  // UpgradeCost takes.
  m->ProtectUpgrade();
  EXPECT_EQ(m->protectDepth, 200);
  // With the deepest point at 250 the shield's 300 is cut to 250, though the shield's level has
  // not moved.
  m->DepthUpgrade();
  EXPECT_EQ(m->maxDepth, 250);
  EXPECT_EQ(m->protectDepth, 250) << "a deeper hook lets the shield reach its own row again, up to the new depth";
  // Sent once: the shield's change that came with the deeper hook is not reported as another
  // upgrade.
  EXPECT_EQ(DesignSent("World_1:FishingGame:Upgrade:protect:2"), 1);
}

TEST_F(FishingManagerTest, BoughtBonusesComeBackWithTheirLevelsAfterARestart) {
  FishingGameManager* m = M();
  m->ExpBonusUpgrade();
  m->UpSpeedSlowUpgrade();
  m->FishRareRatioUpgrade();
  // This reference outlives the restart because fishingData belongs to the class and not to the
  // manager that is replaced.
  const auto& data = FishingGameManager::fishingData;
  const float bonus = static_cast<float>(data.GetExpBonusValue(2).value);
  // A bonus of 0 would equal the starting value, and the comparison after the restart would then
  // prove nothing.
  ASSERT_GT(bonus, 0);
  EXPECT_EQ(m->expBonus, bonus);
  Restart();
  m = M();
  // Both the level and the value drawn from it must return; a level read back without applying its
  // row would leave the bonus at 0.
  EXPECT_EQ(m->expBonusLevel, 2);
  EXPECT_EQ(m->expBonus, bonus) << "what was bought stays bought";
  EXPECT_EQ(m->upSpeedSlow, static_cast<float>(data.GetUpSpeedSlowValue(2).value));
  EXPECT_EQ(m->fishRareRatio, static_cast<float>(data.GetFishRareRatioValue(2).value));
}

// The upgrades are followed by no explicit save, so each must store its level itself. The new
// manager then takes the depth of 80 and the two fish from the rows of level 2.
TEST_F(FishingManagerTest, AReloadedWorldsManagerReadsTheSavedLevelsAgain) {
  M()->DepthUpgrade();
  M()->FishCountUpgrade();
  Restart();
  FishingGameManager* m = M();
  EXPECT_TRUE(m->init);
  EXPECT_EQ(m->depthLevel, 2);
  EXPECT_EQ(m->maxDepth, 80);
  EXPECT_EQ(m->maxFishCount, 2);
}

TEST_F(FishingManagerTest, TheStarBadgeChangesEveryFiveStarsAndFishSpritesClamp) {
  FishingGameManager* m = M();
  // Plain names are enough, since only the choice among them is tested.
  m->stars = {"s1", "s2", "s3"};
  struct Case {
    int stars;
    const char* badge;
  };
  // The index is (stars - 1) / 5, held within the list: 5 gives 0, 6 gives 1, 11 gives 2, and 40
  // would give 7 but stops at the last badge.
  for (const Case& c : {Case{-2, "s1"}, Case{0, "s1"}, Case{1, "s1"}, Case{5, "s1"}, Case{6, "s2"}, Case{10, "s2"},
                        Case{11, "s3"}, Case{40, "s3"}}) {
    EXPECT_EQ(m->GetStarSprite(c.stars), c.badge) << c.stars;
  }
  // The sprite checks need the game entered, with its list filled; front and back below are not
  // valid on an empty list.
  Enter();
  ASSERT_FALSE(m->fishSpriteList.empty());
  EXPECT_EQ(m->GetFishSprite(0), m->fishSpriteList.front());
  EXPECT_EQ(m->GetFishSprite(1), "fish_smelt");
  EXPECT_EQ(m->GetFishSprite(999), m->fishSpriteList.back());
  ASSERT_NE(m->GetFishSprite(std::string("fish_pike")), nullptr) << "the fish atlas has loaded";
  // A number outside the list is clamped, but an unknown name answers null, so callers that go by
  // name have to expect it.
  EXPECT_EQ(m->GetFishSprite(std::string("no such fish")), nullptr);
}

TEST_F(FishingManagerTest, EnteringCullsTheRaftAndClosingGivesItBack) {
  GameManager* gm = GameManager::Instance();
  Enter();
  EXPECT_FALSE(gm->isUserInput) << "the raft takes no touches";
  EXPECT_EQ(engine::Camera::main()->cullingMask, 0u) << "the raft is not drawn behind the game";
  EXPECT_EQ(M()->gameState, GameState::Prepare);
  EXPECT_TRUE(M()->game->activeInHierarchy());
  UIManager* ui = UIManager::Instance();
  EXPECT_TRUE(ui->IsShowPanel(FishingPanel::kName));
  ASSERT_TRUE(ui->IsShowPanel("ResPanel"));
  auto* res = ui->GetPanel<ResPanel>("ResPanel");
  std::vector<ResourcesType> rows = res->ShownRows();
  // Sorted because the test is about which resources are shown, not the order of their rows.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<ResourcesType>{ResourcesType::Diamond, ResourcesType::Gear}));
  EXPECT_FALSE(res->JumpShown(ResourcesType::Gear)) << "no way to the game from inside it";
  MainUITag* gear = gm->mainUI->GetTag("GearAddButton");
  ASSERT_NE(gear, nullptr);
  // The HUD's own gear button is hidden while the game is open and must come back on closing.
  EXPECT_FALSE(gear->MainObj()->activeSelf());

  // Hiding the panel is the whole way out: nothing is called on the manager, so the hiding itself
  // must lead to the input, the camera, the HUD and the state being restored.
  ui->HideUI(FishingPanel::kName);
  Frames(2);
  EXPECT_TRUE(gm->isUserInput);
  EXPECT_NE(engine::Camera::main()->cullingMask, 0u);
  EXPECT_EQ(M()->gameState, GameState::None);
  EXPECT_FALSE(M()->game->activeSelf());
  EXPECT_FALSE(ui->IsShowPanel("ResPanel"));
  EXPECT_TRUE(gear->MainObj()->activeSelf());
}

TEST_F(FishingManagerTest, TheHudsFishingButtonEntersTheGame) {
  MainUI* hud = GameManager::Instance()->mainUI;
  hud->UnlockMainUI("FishingBtn");
  Frames(30);
  engine::UIDriver ui(*rt);
  // Goes in by a tap as a player would, not through InFishingGame, so the link from the button to
  // the manager is covered too.
  ASSERT_TRUE(ui.Tap("FishingBtn"));
  Frames(3);
  EXPECT_EQ(M()->gameState, GameState::Prepare);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel(FishingPanel::kName));
}
