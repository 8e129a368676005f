/*
 * Checks chest opening at two levels. The first tests build a small table of chests and reward
 * rows by hand and draw from it without a world, with the card candidates fixed, so results are
 * exact or fall in a small known set. The fixture tests then open chests through the manager in a
 * started world, where the openings of one call become a single reveal, reveals wait in a queue,
 * and counters are saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

using Draw = std::vector<std::pair<std::string, int>>;

ChestRewardData Reward(int id, const char* type, std::vector<int> count) {
  ChestRewardData r;
  r.id = id;
  r.chestItemType = type;
  r.CountNumber = std::move(count);
  // Runs last, once the fields are filled in, as it would after a row is read from data.
  r.OnAfterRead();
  return r;
}

// The rows are ids of reward rows, not positions. An id with no matching row gives nothing, which
// one test below relies on.
ChestJsonData Chest(int id, int rare, int epic, std::vector<int> rows) {
  ChestJsonData c;
  c.id = id;
  c.rareCardCount = rare;
  c.epicCardCount = epic;
  c.RewardIdList = std::move(rows);
  return c;
}

// A card drawn three times appears as three entries, so this counts copies, not distinct cards.
int Cards(const Draw& d) { return static_cast<int>(std::count_if(d.begin(), d.end(), [](const auto& p) { return p.first == "Director"; })); }

TEST(ChestDraw, TheFreeChestGivesTheFirstListBeforeDrawing) {
  ChestData data({Chest(1, 1, 0, {1}), Chest(2, 1, 0, {1})}, {Reward(1, "RareCard", {1, 1})}, {7, 0, 8});
  data.cardSource = [](int) { return std::vector<int>{3, 4}; };
  // The position in the first list belongs to the caller and is moved on by OpenChest. With the
  // list 7, 0, 8, the free chest takes it 0 to 1 (card 7), 1 to 2 (no card) and 2 to 3 (card 8);
  // chest 2 leaves it alone.
  int first = 0;
  EXPECT_EQ(data.OpenChest(1, first), (Draw{{"Director", 7}}));
  EXPECT_EQ(first, 1);
  const Draw rare = data.OpenChest(2, first);
  ASSERT_EQ(rare.size(), 1u);
  EXPECT_TRUE(rare[0].second == 3 || rare[0].second == 4) << "only the free chest follows the list";
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(data.OpenChest(1, first).empty()) << "a 0 entry uses its slot and gives no card";
  EXPECT_EQ(first, 2);
  EXPECT_EQ(data.OpenChest(1, first), (Draw{{"Director", 8}}));
  // The list is used up, so the free chest now draws from the candidates 3 and 4 and the position
  // stays at 3.
  const Draw normal = data.OpenChest(1, first);
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_TRUE(normal[0].second == 3 || normal[0].second == 4);
  EXPECT_EQ(first, 3);
}

TEST(ChestDraw, ResourceRowsDrawWithinTheirBoundsAndOtherTypesPayNothing) {
  ChestData data({Chest(0, 0, 0, {1, 2, 3, 9})}, {Reward(1, "Wood", {5, 5}), Reward(2, "Coin", {5, 10}), Reward(3, "Diamond", {50, 60})},
                 {});
  std::set<int> coins;
  for (int i = 0; i < 200; ++i) {
    int first = 0;
    const Draw d = data.OpenChest(0, first);
    ASSERT_EQ(d.size(), 2u) << "the Diamond row and the missing row give nothing";
    EXPECT_EQ(d[0], (std::pair<std::string, int>{"Wood", 5}));
    EXPECT_EQ(d[1].first, "Coin");
    coins.insert(d[1].second);
  }
  // The upper bound is left out: 5 to 10 gives 5 through 9, while equal bounds, as in the Wood
  // row, give that number itself. With 200 even draws, missing one of five values is practically
  // impossible.
  EXPECT_EQ(coins, (std::set<int>{5, 6, 7, 8, 9}));
  int first = 0;
  EXPECT_TRUE(data.OpenChest(42, first).empty()) << "no such chest";
}

TEST(ChestDraw, ExtraCopiesGoFirstToEachCardsPreferredCount) {
  ChestData one({Chest(3, 3, 0, {1})}, {Reward(1, "RareCard", {1, 1})}, {});
  one.cardSource = [](int) { return std::vector<int>{5}; };
  int first = 0;
  // The chest owes three cards but has one row and one candidate, so the copies beyond the
  // preferred one go to the same card.
  EXPECT_EQ(one.OpenChest(3, first), (Draw{{"Director", 5}, {"Director", 5}, {"Director", 5}}));
  ChestData two({Chest(3, 3, 0, {1, 1})}, {Reward(1, "RareCard", {1, 2})}, {});
  two.cardSource = [](int) { return std::vector<int>{5, 6}; };
  for (int i = 0; i < 50; ++i) {
    const Draw d = two.OpenChest(3, first);
    ASSERT_EQ(Cards(d), 3);
    // Both rows get a different card before the spare copy is handed out, so the first two entries
    // differ and the third repeats one of them.
    EXPECT_NE(d[0].second, d[1].second) << "two distinct directors";
  }
  // Candidates that run out skip their rows.
  ChestData none({Chest(3, 2, 1, {1, 2})}, {Reward(1, "RareCard", {1, 1}), Reward(2, "EpicCard", {1, 1})}, {});
  none.cardSource = [](int) { return std::vector<int>{}; };
  EXPECT_TRUE(none.OpenChest(3, first).empty());
}

TEST(ChestDraw, IncomeBecomesWoodRoundedUpAndMerges) {
  // Each entry is rounded up before merging: 2 * 10.4 = 20.8 becomes 21 and 3 * 10.4 = 31.2
  // becomes 32, together 53. Merging first would give 5 * 10.4 = 52. The merged Wood keeps the
  // place of the first Income entry.
  const auto res = ChestManager::GetRes({{ResourcesType::Income, 2}, {ResourcesType::Coin, 4}, {ResourcesType::Income, 3}}, 10.4f);
  ASSERT_EQ(res.size(), 2u);
  EXPECT_EQ(res[0].eType, ResourcesType::Wood);
  EXPECT_EQ(res[0].GetCurrency().GetValueFloat(), 53);  // 21 + 32
  EXPECT_EQ(res[1].eType, ResourcesType::Coin);
  EXPECT_EQ(res[1].GetCurrency().GetValueFloat(), 4);
}

// Has no SetUp of its own, so each test calls StartWorld before it asks for the manager.
class ChestOpenTest : public WorldFixture {};

TEST_F(ChestOpenTest, OpeningsMergeIntoOneRevealAndCount) {
  StartWorld();
  ChestManager* chests = ChestManager::Instance();
  ASSERT_NE(chests->chestData, nullptr);
  chests->chestData->cardSource = [](int quality) { return quality == 1 ? std::vector<int>{1, 2} : std::vector<int>{3}; };
  // Sizes are compared with what is already queued, so the test does not depend on the queue
  // starting empty.
  const std::size_t waiting = chests->OpenChestList.size();
  chests->OpenChest(ResourcesType::RareChest, 3, "test");
  ASSERT_EQ(chests->OpenChestList.size(), waiting + 1);
  // Refers into the queue, so it is read before the next OpenChest adds to it.
  const auto& reveal = chests->OpenChestList.back();
  int copies = 0;
  for (const auto& c : reveal.cards) copies += c.count;
  EXPECT_EQ(copies, 6) << "two rare cards a chest";
  std::set<ResourcesType> types;
  // Inserting a type a second time returns false, so two resource entries of one type fail here.
  for (const auto& r : reveal.resources) EXPECT_TRUE(types.insert(r.eType).second) << "merged by type";
  EXPECT_EQ(PlayerPrefsDictionary::GetCount(ChestManager::kOpenChestCountKey, 0), 3);
  chests->OpenChest(ResourcesType::RareChest, 0, "test");
  EXPECT_EQ(chests->OpenChestList.size(), waiting + 2) << "an empty reveal still queues";
  EXPECT_TRUE(chests->OpenChestList.back().cards.empty());
  EXPECT_EQ(PlayerPrefsDictionary::GetCount(ChestManager::kOpenChestCountKey, 0), 3);
  chests->OpenChest(ResourcesType::Wood, 1, "test");
  EXPECT_EQ(chests->OpenChestList.size(), waiting + 2) << "not a chest";
}

TEST_F(ChestOpenTest, TheFirstFreeChestSavesItsCountWithItsCard) {
  StartWorld();
  ChestManager* chests = ChestManager::Instance();
  chests->OpenChest(ResourcesType::FreeChest, 1, "test");
  EXPECT_EQ(PlayerPrefsDictionary::GetCount(ChestManager::kFirstChestKey, 0), 1);
  ASSERT_FALSE(chests->OpenChestList.back().cards.empty());
  EXPECT_EQ(chests->OpenChestList.back().cards[0].id, 1) << "world 1's first listed director";
}

TEST_F(ChestOpenTest, ThePreviewListsOnlyWhatPays) {
  StartWorld();
  ChestManager* chests = ChestManager::Instance();
  const auto preview = chests->GetRewardDatas(ResourcesType::EpicChest);
  ASSERT_FALSE(preview.empty());
  for (const auto& line : preview) {
    EXPECT_NE(line.itemType, ResourcesType::Diamond);
    // An epic chest shows 3 rare cards and 1 epic card; lines for other rewards carry no fixed
    // number and must show 0.
    const int expected = line.itemType == ResourcesType::RareCard ? 3 : line.itemType == ResourcesType::EpicCard ? 1 : 0;
    EXPECT_EQ(line.Number, expected) << ToName(line.itemType);
  }
}

TEST_F(ChestOpenTest, RevealsFollowOneAnother) {
  StartWorld();
  ChestManager* chests = ChestManager::Instance();
  // Emptied first, so the two openings below are the only reveals and the sizes can be checked
  // exactly.
  chests->OpenChestList.clear();
  chests->OpenChest(ResourcesType::RareChest, 1, "test");
  chests->OpenChest(ResourcesType::RareChest, 1, "test");
  Frames(12);
  EXPECT_TRUE(chests->IsShowPanel) << chests->OpenChestList.size();
  EXPECT_EQ(chests->OpenChestList.size(), 1u) << "the second waits for the panel";
  auto* panel = UIManager::Instance()->GetPanel<ChestPlane>(ChestPlane::kName);
  ASSERT_NE(panel, nullptr);
  // Closing frees the panel for the next reveal. The second one then leaves the queue, and
  // IsShowPanel is true again because of it.
  panel->ResetPanel();  // the player closes the reveal
  Frames(12);
  EXPECT_TRUE(chests->OpenChestList.empty());
  EXPECT_TRUE(chests->IsShowPanel);
}

}  // namespace
}  // namespace driftholm::testing
