/*
 * Checks a director's life from saved level and card count to its bonus on building attributes.
 * Director restores itself from PlayerPrefs and its upgrade table. DirectorManager decides which
 * directors serve the current world, applies their bonuses, takes cards and coins for upgrades and
 * answers which directors a chest may give. Saved values and attributes must therefore be in place
 * before the registry is built, as the tests do with Save and AddAttribute. Texts come through the
 * replaceable Links().text hook, which the fixture puts back after each test.
 */
#include <gtest/gtest.h>

#include "engine/PrefStore.h"
#include "game/actors/Director.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/actors/ActorFixture.h"

namespace driftholm::testing {
namespace {

// Costs and effects grow with the level, so a wrong row shows up in the numbers. Level 3, for
// example, has an effect of 1500, which is 15 %, and needs 6 cards and 300 coins.
DirectorData Row(int id, int rows, std::vector<std::string> effect = {"KitchenStove"}, int building = -1) {
  DirectorData d;
  d.id = id;
  d.NamdLanguageId = "Director_Name_" + std::to_string(id);
  d.effect = std::move(effect);
  d.OnBuildId = building;
  d.unlockCount = 3;
  d.employCondition = 99;  // out of reach unless a test says otherwise
  for (int r = 0; r < rows; ++r) {
    DirectorUpgradeData row;
    row.level = r + 1;
    row.effectValues = {500 * (r + 1)};
    row.needExp = 2 * (r + 1);
    row.needCoin = 100 * (r + 1);
    d.directorUpgradeData.push_back(row);
  }
  // Runs after the fields are filled, as it would after reading a row from data.
  d.OnAfterRead();
  return d;
}

// Must come before the Director or the registry is built, since they read these keys then.
void Save(int id, int level, int exp) {
  engine::PlayerPrefs::SetInt("director_level" + std::to_string(id), level);
  engine::PlayerPrefs::SetInt("director_exp" + std::to_string(id), exp);
}

class DirectorTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    // A copy of the global links is kept because some tests replace the text hook. Without putting
    // it back, the stub would leak into later tests.
    links_ = Links();
    GameManager::Instance();
  }
  void TearDown() override {
    ActorFixture::TearDown();
    Links() = links_;
  }
  CoreLinks links_;
  // Reads one stove unit. The attribute must have been added first, as the result is used without
  // a null check.
  float Stove() { return BuildAttributeMgr::Instance()->GetAttribute(140101)->value; }
  // Registers a configuration: world 1 lists `world1`, world 2 lists `world2`, every world `common`.
  DirectorManager* Registry(std::vector<DirectorData> rows, std::vector<int> world1, std::vector<int> world2 = {},
                            std::vector<int> common = {}) {
    // Key -1 stands for the list that applies in every world.
    G::dc().gd->DirectorSceneSettings = {{1, world1}, {2, world2}, {-1, common}};
    DirectorJsonData data;
    data.directorDatas = std::move(rows);
    auto* m = DirectorManager::Instance();
    m->InitValue(std::move(data));
    return m;
  }
};

TEST_F(DirectorTest, RestoresFromItsSavedLevelAndCards) {
  struct Case {
    int rows, savedLevel, savedExp;
    int level, exp;
    DirectorState state;
    int needCards, needCoins;
  };
  const Case cases[] = {
      {5, 3, 2, 3, 2, DirectorState::Unlock, 6, 300},     // row 2's costs
      {5, 7, 0, 5, 0, DirectorState::FullLevel, 10, 500},  // clamped to the table
      {0, 4, 0, 1, 0, DirectorState::FullLevel, 0, 0},     // no table
      {5, 0, 2, 0, 2, DirectorState::HoldButLock, 3, 0},  // cards but not unlocked: no coins
      {5, 0, -4, 0, 0, DirectorState::Lock, 3, 100},       // a negative saved count reads 0
  };
  for (const auto& c : cases) {
    Save(1, c.savedLevel, c.savedExp);
    // Built directly, without a registry, so the case depends on the row and the two saved numbers
    // alone. A saved level of 7 with 5 rows, for instance, becomes 5 and reports the costs of the
    // last row: 10 cards and 500 coins.
    Director d(Row(1, c.rows), false);
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, saved " << c.savedLevel << "/" << c.savedExp);
    EXPECT_EQ(d.level, c.level);
    EXPECT_EQ(d.exp, c.exp);
    EXPECT_EQ(d.directorState, c.state);
    EXPECT_EQ(d.GetCurLevelNeedCardCount(), c.needCards);
    EXPECT_EQ(d.GetCurLevelNeedCoinCount(), c.needCoins);
  }
}

TEST_F(DirectorTest, UnlockingTakesTheUnlockCardsAndNoCoins) {
  BuildAttributeMgr::Instance()->AddAttribute(140101, 10, 10);
  Save(4, 0, 5);
  auto* m = Registry({Row(4, 5)}, {4});
  G::dc().AddItem(G::COIN, Currency(1000));
  ASSERT_TRUE(m->GetDiretor(4)->IsCanUnlock());
  // Takes the 3 unlock cards out of 5 and leaves the 1000 coins alone. The new level and count are
  // saved at once, and the first row's 500 raises the stove by 5 %.
  EXPECT_TRUE(m->DirectorUpgrade(4));
  const Director* d = m->GetDiretor(4);
  EXPECT_EQ(d->level, 1);
  EXPECT_EQ(d->exp, 2);
  EXPECT_EQ(d->directorState, DirectorState::Unlock);
  EXPECT_EQ(G::dc().GetItems(G::COIN).GetValueInt(), 1000);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("director_level4"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("director_exp4"), 2);
  EXPECT_FLOAT_EQ(Stove(), 10 * 1.05f);
}

TEST_F(DirectorTest, ALevelUpPaysCardsAndCoinsOrDoesNotHappen) {
  // Level 1 asks for 2 cards and 100 coins. With 150 coins the upgrade leaves 0 cards and 50
  // coins, and a refused one must take neither.
  Save(4, 1, 2);
  auto* m = Registry({Row(4, 5)}, {4});
  // 2 cards held and 100 coins needed: without the coins nothing changes, even for the free path.
  EXPECT_FALSE(m->DirectorUpgrade(4));
  EXPECT_FALSE(m->DirectorUpgradeFree(4));
  EXPECT_EQ(m->GetDiretor(4)->level, 1);
  EXPECT_EQ(m->GetDiretor(4)->exp, 2);
  G::dc().AddItem(G::COIN, Currency(150));
  EXPECT_TRUE(m->DirectorUpgrade(4));
  EXPECT_EQ(m->GetDiretor(4)->level, 2);
  EXPECT_EQ(m->GetDiretor(4)->exp, 0);
  EXPECT_EQ(G::dc().GetItems(G::COIN).GetValueInt(), 50);
}

TEST_F(DirectorTest, TheLastLevelIsFull) {
  // Level 4 asks for 8 cards and 400 coins, both held exactly. The step reaches level 5 of 5,
  // after which a further upgrade is refused.
  Save(4, 4, 8);
  auto* m = Registry({Row(4, 5)}, {4});
  G::dc().AddItem(G::COIN, Currency(400));
  EXPECT_TRUE(m->DirectorUpgrade(4));
  EXPECT_EQ(m->GetDiretor(4)->directorState, DirectorState::FullLevel);
  EXPECT_FALSE(m->GetDiretor(4)->IsCanUpGrade());
  EXPECT_FALSE(m->DirectorUpgrade(4));
}

TEST_F(DirectorTest, EffectsReachEveryUnitOfTheirTypes) {
  auto* attrs = BuildAttributeMgr::Instance();
  attrs->AddAttribute(140101, 10, 10);
  attrs->AddAttribute(140102, 20, 20);
  attrs->AddAttribute(140201, 4, 4);
  struct Case {
    std::vector<int> values;
    float stove, table;
  };
  // A single value serves all the effects, otherwise values are matched to effects by position. In
  // the second case the stoves get 500, or 5 %, and the table 800, or 8 %, so the table's 4
  // becomes 4.32.
  const Case cases[] = {{{500}, 0.05f, 0.05f}, {{500, 800}, 0.05f, 0.08f}};
  for (const auto& c : cases) {
    Save(4, 1, 0);
    DirectorData row = Row(4, 1, {"KitchenStove", "KitchenTable"});
    row.directorUpgradeData[0].effectValues = c.values;
    Director d(row, true);
    EXPECT_FLOAT_EQ(d.EffectValue["KitchenStove"], c.stove);
    EXPECT_FLOAT_EQ(d.EffectValue["KitchenTable"], c.table);
    // The second case expects 10.5 again and not 11, so the bonus of the first must not pile up.
    // Both stove units, 140101 and 140102, follow the one effect.
    EXPECT_FLOAT_EQ(attrs->GetAttribute(140101)->value, 10 * (1 + c.stove));
    EXPECT_FLOAT_EQ(attrs->GetAttribute(140102)->value, 20 * (1 + c.stove));
    EXPECT_FLOAT_EQ(attrs->GetAttribute(140201)->value, 4 * (1 + c.table));
  }
}

TEST_F(DirectorTest, DisplayedValuesRoundUpToThousandthsAndPercentsToEven) {
  struct Case {
    int raw;
    float bonus, shown;
    const char* text;
  };
  // Raw values are ten-thousandths. 1234 is a bonus of 0.1234, shown as 0.124 after rounding up,
  // with the text 12%. The text drops the sign, so -500 reads 5%.
  const Case cases[] = {
      {1234, 0.1234f, 0.124f, "12%"}, {1500, 0.15f, 0.15f, "15%"}, {-500, -0.05f, -0.05f, "5%"},
      {125, 0.0125f, 0.013f, "1%"},   {5, 0.0005f, 0.001f, "0%"},
  };
  for (const auto& c : cases) {
    Save(4, 1, 0);
    DirectorData row = Row(4, 1, {"Kitchen_EatTime"});
    row.directorUpgradeData[0].effectValues = {c.raw};
    Director d(row, false);
    SCOPED_TRACE(c.raw);
    EXPECT_FLOAT_EQ(d.EffectValue["Kitchen_EatTime"], c.bonus);
    EXPECT_FLOAT_EQ(d.GetCurLevelEffectValue(0, 1), c.shown);
    EXPECT_EQ(d.GetCurLevelValueText(0, 1), c.text);
    // Level 0, not yet unlocked, has no row and gives 0 instead of reading before the table.
    EXPECT_EQ(d.GetCurLevelEffectValue(0, 0), 0);
  }
}

TEST_F(DirectorTest, EffectTextsFillTheValueAndGreyThePreview) {
  Links().text = [](const std::string& key) -> std::string {
    // The star is where the value goes. At saved level 2 that is 10%, while the level-one preview
    // gives 5% and has its colour tag swapped for grey.
    return key == "Explain" ? "<color=#51FF00>+*</color>" : key;
  };
  Save(4, 2, 0);
  DirectorData row = Row(4, 5, {"KitchenStove"});
  row.effectExplain = {"Explain"};
  Director d(row, false);
  EXPECT_EQ(d.GetCurLevelEffectExplain(0), "<color=#51FF00>+10%</color>");
  EXPECT_EQ(d.GetLevelOneEffectExplain(0), "<color=#9A9A9A>+5%</color>");
}

// Bonuses belong to the world a director serves, and two of them on one value add up.
TEST_F(DirectorTest, OnlyThisWorldsDirectorsChangeItsValuesAndTheyAddUp) {
  BuildAttributeMgr::Instance()->AddAttribute(140101, 10, 10);
  for (int id : {1, 2, 3}) Save(id, 1, 0);
  // 1 serves world 1, 2 serves world 2 only, 3 serves every world; all three push 5 %.
  auto* m = Registry({Row(1, 5), Row(2, 5), Row(3, 5)}, {1}, {2}, {3});
  // The two bonuses are summed before they are applied: 5 % and 5 % give 11, where multiplying
  // them in turn would give 11.025.
  EXPECT_FLOAT_EQ(Stove(), 10 * 1.10f);
  EXPECT_TRUE(m->IsContainsDirector(2));  // known, for its cards and the chest pool
  EXPECT_FALSE(m->IsIndexed(2));
  EXPECT_EQ(m->Summary(), (nlohmann::json{{"1", 1}, {"3", 1}}));
}

TEST_F(DirectorTest, ADirectorListedTwiceHasOneCard) {
  // Director 1 is in both the world's list and the common one. It must appear once in the
  // building's list and once under its effect, or its card would be shown twice.
  auto* m = Registry({Row(1, 5, {"KitchenStove"}, 14), Row(2, 5, {"KitchenStove"}, 14)}, {1, 2}, {}, {1});
  auto list = m->GetDirectorsByBuilding(14);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(m->dicEffectDirectors["KitchenStove"], (std::vector<int>{1, 2}));
}

TEST_F(DirectorTest, CardsForAnUnknownDirectorAreRefused) {
  auto* m = Registry({Row(1, 5)}, {1});
  EXPECT_FALSE(m->AddDirectorCards(42, 3, "exchange_RareCard"));
  // The default of -1 comes back only if nothing was saved, so the refused call must not leave a
  // key behind.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("director_exp42", -1), -1);
  EXPECT_TRUE(m->AddDirectorCards(1, 3));
  // 3 cards meet the unlock count of 3, which moves the state on to HoldButLock without unlocking.
  EXPECT_EQ(m->GetDiretor(1)->directorState, DirectorState::HoldButLock);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("director_exp1"), 3);
}

TEST_F(DirectorTest, ALookupOfAnUnregisteredDirectorChangesNothing) {
  BuildAttributeMgr::Instance()->AddAttribute(140101, 10, 10);
  Save(9, 3, 0);
  auto* m = Registry({Row(1, 5), Row(9, 5)}, {1});
  // Director 9 has a row but is in no world's list. It is built on first request and kept, so the
  // same pointer comes back. Its saved level 3 would add 15 % if it were registered, yet the stove
  // stays at 10.
  Director* first = m->GetDiretor(9);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->level, 3);
  EXPECT_EQ(m->GetDiretor(9), first);  // built once
  EXPECT_FLOAT_EQ(Stove(), 10);
  EXPECT_EQ(m->GetDiretor(77), nullptr);  // no row at all
}

TEST_F(DirectorTest, TheChestPoolHoldsObtainableDirectorsOfOpenWorlds) {
  DirectorData a = Row(1, 5), b = Row(2, 5), c = Row(3, 5), shopOnly = Row(4, 5), byLevel = Row(5, 5);
  // A condition of 0 is met from the start, so these four need no further progress. shopOnly is
  // then kept out of the pool by its flag alone.
  for (DirectorData* d : {&a, &b, &c, &shopOnly}) d->employCondition = 0;
  shopOnly.ChestCanOpen_NoUnlock = false;
  byLevel.employType = "level";
  byLevel.employCondition = 1;
  // a and shopOnly and byLevel serve world 1, b world 2, c every world.
  G::dc().gd->DirectorSceneSettings = {{1, {1, 4, 5}}, {2, {2}}, {-1, {3}}};
  DirectorJsonData data;
  data.directorDatas = {a, b, c, shopOnly, byLevel};
  auto* m = DirectorManager::Instance();
  m->InitValue(data);
  EXPECT_EQ(m->GetGainNormalDirector(1), (std::vector<int>{1, 3}));
  // This key opens world 2, which brings in director 2.
  engine::PlayerPrefs::SetInt("world_skip_unlock2", 1);
  EXPECT_EQ(m->GetGainNormalDirector(1), (std::vector<int>{1, 2, 3}));
  // A building-level director is obtainable only once a card arrives.
  EXPECT_EQ(m->GetDiretor(5)->directorState, DirectorState::Lock);
  m->UpdateAll();
  EXPECT_EQ(m->GetDiretor(5)->directorState, DirectorState::Lock);
  m->AddDirectorCards(5, 1);
  // The order is by list and not by id: world 1 gives 1 and 5, world 2 gives 2, and the common
  // list gives 3.
  EXPECT_EQ(m->GetGainNormalDirector(1), (std::vector<int>{1, 5, 2, 3}));
  EXPECT_EQ(m->GetGainNormalDirector(2), std::vector<int>{});
}

TEST_F(DirectorTest, UnlockTextsNameTheLimit) {
  // In these templates the star takes the limit and the @ takes the building's name. An empty name
  // leaves the space after it, which is why the second text starts with a blank.
  Links().text = [](const std::string& key) -> std::string {
    if (key == "Text_NeedStarLevel") return "star *";
    if (key == "Text_NeedBuildLevl") return "@ level *";
    return key;
  };
  DirectorData star = Row(1, 5);
  star.employType = "star";
  star.employCondition = 3;
  DirectorData level = Row(2, 5, {"KitchenStove"}, 14);
  level.employType = "level";
  level.employCondition = 4;
  EXPECT_EQ(star.GetUnlockStr(), "star 3");
  // Without the building's model its name key is empty.
  EXPECT_EQ(level.GetUnlockStr(), " level 4");
}

}  // namespace
}  // namespace driftholm::testing
