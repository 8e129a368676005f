/*
 * Opens the star level panel and the star reward window in a started world and reads back their
 * cards, texts, scales and payouts. The tests write the state first (roster, star level rows,
 * saved keys, resources) straight into the shared singletons and then open the panel, so what it
 * shows can be worked out from the numbers in the test. Frames are run between an action and its
 * checks because the reward buttons grow in over time; a check made too early or too late sees a
 * different scale.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/UIDriver.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/SurvivorCard.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/progression/missions/StarLevelPanel.h"
#include "game/progression/missions/StarRewardPlane.h"
#include "game/ui/UIManager.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class StarPanelsTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
  }
  // Survivors of the given qualities in world 1's roster, one of each, in the order given.
  void Roster(const std::vector<SurvivorQuality>& qualities) {
    SurvivorManager* sm = SurvivorManager::Instance();
    std::vector<SurvivorSaveData::SurvivorInstance> list;
    int unique = 500;
    // Takes the first survivor in the data with the wanted quality. Asking for one quality twice
    // would give the same id under two unique numbers. A quality nobody has adds nothing, which
    // the size check below catches; that assertion ends only this helper, not the test that called
    // it.
    for (SurvivorQuality q : qualities) {
      for (const auto& [id, data] : sm->survivorDatasDict) {
        if (data.quality == q) {
          list.push_back({id, unique++});
          break;
        }
      }
    }
    ASSERT_EQ(list.size(), qualities.size()) << "world 1 has a survivor of each quality asked for";
    // Replaces the whole dictionary, so world 1 is the only world with survivors and nothing from
    // an earlier roster stays behind.
    sm->curWorldSurvivorDic = {{1, list}};
  }
  StarLevelPanel* OpenStars() {
    UIManager::Instance()->ShowUI(StarLevelPanel::kName);
    Frames(5);
    return UIManager::Instance()->GetPanel<StarLevelPanel>(StarLevelPanel::kName);
  }
};
}  // namespace

TEST_F(StarPanelsTest, TheStarPanelShowsTheRosterBestFirstAndFollowsItsChanges) {
  Roster({SurvivorQuality::White, SurvivorQuality::Orange, SurvivorQuality::Green, SurvivorQuality::Blue});
  StarLevelPanel* panel = OpenStars();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->survivorSceneItemList.size(), 4u);
  std::vector<int> shown;
  for (const auto& h : panel->survivorSceneItemList) shown.push_back(static_cast<int>(h->survivor->quality));
  // Qualities compare as numbers: Orange 5, Blue 3, Green 2, White 1. The roster was given as 1,
  // 5, 2, 3, so this order can only come from the panel's own sorting.
  EXPECT_EQ(shown, (std::vector<int>{5, 3, 2, 1}));
  EXPECT_EQ(panel->starLevelText->text, std::to_string(StarLevelManager::Instance()->GetStarLevel()));
  EXPECT_NE(panel->survivorsValueText->text.find("4/"), std::string::npos) << panel->survivorsValueText->text;
  UIManager::Instance()->HideUI(StarLevelPanel::kName);
  Frames(3);
  // One survivor replaced by another: the new one shows, the old one does not.
  Roster({SurvivorQuality::White, SurvivorQuality::Purple, SurvivorQuality::Green, SurvivorQuality::Blue});
  panel = OpenStars();
  shown.clear();
  for (const auto& h : panel->survivorSceneItemList) shown.push_back(static_cast<int>(h->survivor->quality));
  EXPECT_EQ(shown, (std::vector<int>{4, 3, 2, 1}));
  // A smaller roster hides the card left over.
  Roster({SurvivorQuality::Green});
  UIManager::Instance()->HideUI(StarLevelPanel::kName);
  Frames(3);
  panel = OpenStars();
  int active = 0;
  for (const auto& h : panel->survivorSceneItemList) active += h->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 1);
}

TEST_F(StarPanelsTest, TheExperienceTextIsTheFilledShareOfTheNextLevelsNeed) {
  std::vector<StarLevelData>& rows = G::dc().gsd->starLevels;
  // Three blank rows replace the loaded table, so the need at level 0 is exactly 150. With 75
  // experience added, the text reads 75/150 and the bar fills to 75 / 150 = 0.5.
  rows.assign(3, {});
  for (int i = 0; i < 3; ++i) rows[static_cast<std::size_t>(i)].Level = i;
  rows[0].LvUpExp = 150;
  rows[1].LvUpExp = 300;
  PlayerPrefsDictionary::SetInt(StarLevelManager::kStarRewardKey, 0);
  GameManager::Instance()->AddResource(ResourcesType::StarEXP, Currency(75), "test");
  StarLevelPanel* panel = OpenStars();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->starExpValueText->text, "75/150");
  EXPECT_FLOAT_EQ(panel->starExp1Img->fillAmount(), 0.5f);
}

TEST_F(StarPanelsTest, TheRewardWindowPaysTheMergedLevelsDoubledAndListsFeatures) {
  std::vector<StarLevelData>& rows = G::dc().gsd->starLevels;
  rows.assign(6, {});
  for (int i = 0; i < 6; ++i) {
    rows[static_cast<std::size_t>(i)].Level = i;
    rows[static_cast<std::size_t>(i)].LvUpExp = 10;
    // Row i pays i + 1 diamonds, so a sum tells which rows were merged: row 2 pays 3 and row 3
    // pays 4.
    rows[static_cast<std::size_t>(i)].resDatas = {ResData(ResourcesType::Diamond, i + 1, "1")};
  }
  driftholm::testing::SetStarLevel(4);
  // The saved key holds the level up to which rewards are claimed. At star level 4 with the key at
  // 2, the rows of levels 2 and 3 are due, and the claim below moves the key to 4.
  PlayerPrefsDictionary::SetInt(StarLevelManager::kStarRewardKey, 2);
  // Must be set before the window opens, since it decides which of the two claim buttons shows.
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  StarLevelManager::Instance()->ShowRewardPlane();
  Frames(3);
  auto* window = UIManager::Instance()->GetPanel<StarRewardPlane>(StarRewardPlane::kName);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->resData.size(), 1u);
  EXPECT_EQ(window->resData[0].GetCurrency(), Currency(3 + 4)) << "the rows of levels 2 and 3 merged";
  EXPECT_GT(window->scatteredStars, 0);
  EXPECT_FLOAT_EQ(window->DoubleRewardBtn->transform()->localScale().x, 0) << "the buttons grow in later";
  // Only the doubled claim, free and centred.
  EXPECT_FALSE(window->RewardBtn->gameObject()->activeSelf());
  EXPECT_TRUE(window->freeReward->activeSelf());
  EXPECT_FLOAT_EQ(window->DoubleRewardBtn->gameObject()->rectTransform()->anchoredPosition().x, 0);
  // A feature row for the daily login shows the login's title.
  window->ShowPanel(PanelArgs{std::vector<std::string>{"F_Dailylogin"}, window->resData});
  // Long enough for the buttons to finish growing. The tap further down aims at the doubled
  // button's centre, so it has to come after this.
  Frames(180);
  ASSERT_EQ(window->FItemLivingPool.size(), 1u);
  auto* feature = window->FItemLivingPool[0]->GetComponent<StarRewardItem>();
  EXPECT_EQ(feature->Name->text, LinkText("Text_DailyLogin_TopText"));
  EXPECT_TRUE(window->FItemParent->activeSelf());
  ASSERT_EQ(window->ItemLivingPool.size(), 1u);
  EXPECT_FLOAT_EQ(window->RewardBtn->transform()->localScale().x, 1);

  // Read just before the tap, so the difference is the claim alone: (3 + 4) * 2 = 14.
  const int diamonds = G::dc().GetItemInt("Diamond");
  engine::UIDriver ui(*rt);
  const auto at = engine::UIDriver::ScreenCenterOf(window->DoubleRewardBtn->gameObject());
  ASSERT_TRUE(at);
  ui.TapAt(*at);
  Frames(5);
  EXPECT_EQ(G::dc().GetItemInt("Diamond"), diamonds + 14);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(StarLevelManager::kStarRewardKey), 4);
  EXPECT_EQ(driftholm::testing::DesignIds().back(), "World_1:SceneLevelReward:4:Noads");
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(StarRewardPlane::kName));
  // Closing moves the single resource row from the living pool to the dead one, where it stays for
  // reuse, so the pools are still read through the window pointer after it is hidden.
  EXPECT_TRUE(window->ItemLivingPool.empty()) << "rows are put away";
  EXPECT_EQ(window->ItemDeadPool.size(), 1u);
}
