/*
 * Follows star experience from the gain to the paid reward: a gain raises levels, each level
 * leaves rewards pending, and a window lists them until a claim pays them. Most tests replace the
 * level table with small round rows after starting the world, so the sums can be followed by hand.
 * Star holds the level reached and StarReward the level up to which rewards are settled; the gap
 * between them is what the window shows. The last test uses the game's own table and checks what
 * these keys lead to at start.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/UIDriver.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/progression/missions/StarRewardPlane.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// Gives the tests a small level table and short ways to gain experience and to read the window.
class StarLevelTest : public driftholm::testing::WorldFixture {
 protected:
  // Rows of 100, 150 and 200 experience for levels 0 to 2, a last row for level 3; level 0 pays
  // 100 wood, level 1 50 wood and 2 diamonds.
  void UseRows() {
    // Writes into the running world's own table, so the tests call it after StartWorld and before
    // any gain.
    std::vector<StarLevelData>& rows = G::dc().gsd->starLevels;
    rows.assign(4, {});
    for (int i = 0; i < 4; ++i) rows[static_cast<std::size_t>(i)].Level = i;
    // LvUpExp is the price of leaving that row's level. Row 3 gets none, being the top.
    rows[0].LvUpExp = 100;
    rows[1].LvUpExp = 150;
    rows[2].LvUpExp = 200;
    rows[0].resDatas = {ResData(ResourcesType::Wood, 100, "1")};
    rows[1].resDatas = {ResData(ResourcesType::Wood, 50, "1"), ResData(ResourcesType::Diamond, 2, "1")};
  }
  StarLevelManager* Stars() { return StarLevelManager::Instance(); }
  StarRewardPlane* Window() { return UIManager::Instance()->GetPanel<StarRewardPlane>(StarRewardPlane::kName); }
  bool WindowShown() { return UIManager::Instance()->IsShowPanel(StarRewardPlane::kName); }
  void Gain(int exp) { GameManager::Instance()->AddResource(ResourcesType::StarEXP, Currency(exp), "test"); }
  // Reduces the entries to type and amount, which can be compared with a plain list.
  static std::vector<std::pair<ResourcesType, Currency>> Listed(const std::vector<ResData>& list) {
    std::vector<std::pair<ResourcesType, Currency>> out;
    for (const auto& r : list) out.emplace_back(r.eType, r.GetCurrency());
    return out;
  }
};
using Listing = std::vector<std::pair<ResourcesType, Currency>>;
}  // namespace

TEST_F(StarLevelTest, AGainRaisesSeveralLevelsSpendsTheirExperienceAndOpensOneWindow) {
  StartWorld();
  UseRows();
  std::vector<int> announced;
  Stars()->starAct.Add([&announced](int level) { announced.push_back(level); });
  // 260 pays 100 for level 1 and 150 for level 2; the 10 left are short of the 200 for level 3.
  Gain(260);
  EXPECT_EQ(Stars()->GetStarLevel(), 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Star"), 2);
  EXPECT_EQ(G::dc().GetItemInt("StarEXP"), 10);
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  const auto ids = driftholm::testing::DesignIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "World_1:StarLevel:1"), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "World_1:StarLevel:2"), 1);
  Frames(5);
  ASSERT_TRUE(WindowShown());
  // Wood from both levels is merged into one entry, 100 + 50, and stands before the diamonds.
  const Listing expected = {{ResourcesType::Wood, Currency(150)}, {ResourcesType::Diamond, Currency(2)}};
  EXPECT_EQ(Listed(Window()->resData), expected);
  // Shown again before a claim, the same amounts; the rows themselves are untouched.
  Stars()->ShowRewardPlane();
  EXPECT_EQ(Listed(Window()->resData), expected);
  // Adding up must work on copies: if the 50 were added into row 0, it would read 150 here and
  // grow with each showing.
  EXPECT_EQ(G::dc().gsd->starLevels[0].resDatas[0].GetCurrency(), Currency(100));
  // The bar measures against the current level's row, so 10 of 200.
  EXPECT_FLOAT_EQ(Stars()->GetSceneProgress(), 10.0f / 200.0f);
}

TEST_F(StarLevelTest, ALevelGainedWhileAGuideHoldsTheScreenOpensItsWindowOnceTheGuideIsThrough) {
  StartWorld();
  UseRows();
  bool guiding = true;
  auto& running = Links().isGuideStepRunning;
  const auto kept = running;
  running = [&guiding] { return guiding; };
  Gain(100);
  EXPECT_EQ(Stars()->GetStarLevel(), 1) << "the level itself is gained at once";
  // Two seconds with the guide running, to show that the window is held back and not merely slow.
  Frames(120);
  EXPECT_FALSE(WindowShown());
  guiding = false;
  Frames(40);
  EXPECT_TRUE(WindowShown());
  EXPECT_EQ(Listed(Window()->resData), (Listing{{ResourcesType::Wood, Currency(100)}}));
  running = kept;
}

TEST_F(StarLevelTest, TheWindowPaysOnceAndALevelGainedWhileItIsOpenJoinsIt) {
  StartWorld();
  UseRows();
  Gain(100);
  Frames(5);
  ASSERT_TRUE(WindowShown());
  EXPECT_EQ(Listed(Window()->resData), (Listing{{ResourcesType::Wood, Currency(100)}}));
  // Exactly the price of level 2. The open window takes the new reward into its list, 100 + 50
  // wood and the diamonds, without being closed.
  Gain(150);  // level 2 while the window is open
  Frames(2);
  EXPECT_EQ(Listed(Window()->resData), (Listing{{ResourcesType::Wood, Currency(150)}, {ResourcesType::Diamond, Currency(2)}}));
  const int wood = G::dc().GetItemInt("Wood"), diamonds = G::dc().GetItemInt("Diamond");
  // Three seconds, so that the button is ready before it is tapped.
  Frames(180);  // the buttons grow in one after the other
  engine::UIDriver driver(*rt);
  ASSERT_TRUE(driver.Tap("RewardBtn"));
  Frames(5);
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(G::dc().GetItemInt("Wood"), wood + 150);
  EXPECT_EQ(G::dc().GetItemInt("Diamond"), diamonds + 2);
  // The claim settles both levels at once by moving StarReward up to the current level, which
  // leaves the later claim nothing to pay.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("StarReward"), 2);
  EXPECT_EQ(driftholm::testing::DesignIds().back(), "World_1:SceneLevelReward:2:Normal");
  EXPECT_FALSE(Stars()->ClaimStarRewards(1)) << "paid once";
  EXPECT_EQ(G::dc().GetItemInt("Wood"), wood + 150);
}

TEST_F(StarLevelTest, WithNoAdsTheDoubledClaimIsTheOnlyOneAndPaysTwice) {
  // Stored before the start, so the world comes up with it.
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  StartWorld();
  UseRows();
  Gain(100);
  Frames(5);
  ASSERT_TRUE(WindowShown());
  EXPECT_FALSE(Window()->RewardBtn->gameObject()->activeSelf());
  EXPECT_TRUE(Window()->freeReward->activeSelf());
  const int wood = G::dc().GetItemInt("Wood");
  Frames(180);  // the doubled claim grows in
  engine::UIDriver driver(*rt);
  ASSERT_TRUE(driver.Tap("DoubleRewardBtn"));
  Frames(5);
  // Level 0 pays 100 wood, doubled to 200.
  EXPECT_EQ(G::dc().GetItemInt("Wood"), wood + 200);
  EXPECT_FALSE(WindowShown());
}

TEST_F(StarLevelTest, AtTheTopLevelExperienceStaysAndTheBarIsFull) {
  StartWorld();
  UseRows();
  // Level 3 is the last row, so there is no next level to spend the 500 on.
  driftholm::testing::SetStarLevel(3);
  Gain(500);
  EXPECT_EQ(Stars()->GetStarLevel(), 3);
  EXPECT_EQ(G::dc().GetItemInt("StarEXP"), 500);
  EXPECT_FLOAT_EQ(Stars()->GetSceneProgress(), 1);
  EXPECT_TRUE(Stars()->IsMaxLevel());
}

TEST_F(StarLevelTest, TheHudsStarBarAndLevelFollow) {
  StartWorld();
  UseRows();
  // 50 of the 100 for level 1 fills half the bar.
  Gain(50);
  Frames(30);
  MainUI* hud = GameManager::Instance()->mainUI;
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->StarExp.get(), nullptr);
  EXPECT_NEAR(hud->StarExp->fillAmount(), 0.5f, 0.01f);
  // 110 in all: 100 go into level 1, and the 10 left are measured against 150.
  Gain(60);
  Frames(30);
  EXPECT_NEAR(hud->StarExp->fillAmount(), 10.0f / 150.0f, 0.01f);
  ASSERT_NE(hud->GetTag("StarText"), nullptr);
  EXPECT_EQ(hud->GetTag("StarText")->UIText->text, "1");
}

// What the saved keys say at start.
TEST_F(StarLevelTest, TheSavedLevelAtStart) {
  struct Case {
    int star1, star, starReward;  // -1: absent
    int level;
    bool window;
    Listing listed;
  };
  // A window is due where StarReward lies below the level. In the third case 2 against 5 leaves
  // the rows from 2 up to but not including 5; the other two end with both values equal.
  for (const Case& c : {
           Case{4, -1, 4, 4, false, {}},       // the old key moves once
           Case{-1, 3, -1, 3, false, {}},      // nothing pending is stored as such
           Case{-1, 5, 2, 5, true,             // rows 2, 3 and 4 of world 1 are pending
                {{ResourcesType::Diamond, Currency(55)}, {ResourcesType::Wood, Currency(1000)},
                 {ResourcesType::Ticket, Currency(1)}, {ResourcesType::FreeChest, Currency(1)}}},
       }) {
    SCOPED_TRACE(c.level);
    // Each case needs a store, runtime and statics of its own, and the keys must be written before
    // StartWorld, since they are read at the start.
    store = engine::PrefStore::InMemory();
    engine::PrefStore::SetCurrent(store.get());
    rt = std::make_unique<engine::Runtime>();
    driftholm::testing::ResetGameStatics();
    if (c.star1 >= 0) PlayerPrefsDictionary::SetInt("Star1", c.star1);
    if (c.star >= 0) PlayerPrefsDictionary::SetInt("Star", c.star);
    if (c.starReward >= 0) PlayerPrefsDictionary::SetInt("StarReward", c.starReward);
    StartWorld();
    Frames(40);
    EXPECT_EQ(Stars()->GetStarLevel(), c.level);
    EXPECT_FALSE(PlayerPrefsDictionary::HasKey("Star1"));
    // Showing the window settles nothing: StarReward keeps its saved value until a claim. Without
    // a window it equals the level, even where the key was absent.
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("StarReward", -1), c.window ? c.starReward : c.level);
    EXPECT_EQ(WindowShown(), c.window);
    if (c.window) {
      EXPECT_EQ(Listed(Window()->resData), c.listed);
    }
  }
  // A later level stays as it is at the next start.
  PlayerPrefsDictionary::SetInt("Star", 7);
  GameManager::Instance()->ReloadLevel();
  Frames(300);
  EXPECT_EQ(Stars()->GetStarLevel(), 7);
}
