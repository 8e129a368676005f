/*
 * Checks the rules behind the handbook: milestone states and claims in CustomConditionManager,
 * unlocks in CollectionManager, and the conditions that let items into the drop pool. An unlock
 * raises the saved counters, the counters move the milestones, and a claim pays and leaves a saved
 * mark. Most of this state lives in PlayerPrefsDictionary, so the tests set a counter first and
 * then register or check, since changing the counter alone updates nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SavedKeys.h"
#include "game/core/GameSceneManager.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CustomConditionManager.h"
#include "game/progression/collection/DropCtrl.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

double Wallet(const char* key) { return std::strtod(G::dc().GetItemAmountString(key, 0).c_str(), nullptr); }

// Builds a milestone the way a configuration row would be filled. GetCurrency comes last, once the
// reward is in place.
ConditionData Row(int id, const char* kind, const char* target, ResData reward) {
  ConditionData d;
  d.id = id;
  d.conditionType = kind;
  d.conditionValue = target;
  d.resourcesData = reward;
  d.GetCurrency();
  return d;
}

class HandbookTest : public WorldFixture {
 protected:
  CustomConditionManager* Conditions() { return CustomConditionManager::Instance(); }
  CollectionManager* Book() { return CollectionManager::Instance(); }
  // Replaces the registered milestones with a group that has only flotsam rows. Calling it a
  // second time stands for a new start of the game, as the states are worked out again from the
  // saved values.
  void Register(std::vector<ConditionData> flotsam) {
    CollectionMission group;
    group.missions_Item = std::move(flotsam);
    Conditions()->Init(group);
  }
};

// With 7 saved, the target of 5 is met and the target of 10 is not. The shown value is held at the
// target, so the first stays at 5 while the second goes from 7 to 8 and then to 10.
TEST_F(HandbookTest, MilestonesLoadFromTheSavedCounter) {
  StartWorld();
  PlayerPrefsDictionary::SetInt("ConditionValueCollection_Flotsam", 7);
  Register({Row(1, "Collection_Flotsam", "5", {"Diamond", 10, "1"}), Row(2, "Collection_Flotsam", "10", {"Diamond", 20, "1"})});
  const auto& list = Conditions()->curCollectionList_Item;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->missionState, MissionState::HasFinishedButNoGetRewards);
  EXPECT_EQ(list[0]->CurrentValue, 5);
  EXPECT_EQ(list[1]->missionState, MissionState::HasAccepedButNoFinish);
  EXPECT_EQ(list[1]->CurrentValue, 7);
  EXPECT_FALSE(PlayerPrefsDictionary::HasKey("ConditionType:Collection_FlotsamId:1_Completed")) << "found at load: no mark";
  Conditions()->AddProgress(collection::ConditionType::Collection_Flotsam, 1);
  EXPECT_EQ(list[0]->CurrentValue, 5);
  EXPECT_EQ(list[1]->CurrentValue, 8);
  Conditions()->AddProgress(collection::ConditionType::Collection_Flotsam, 2);
  EXPECT_EQ(list[1]->missionState, MissionState::HasFinishedButNoGetRewards);
  // This milestone was reached during play, so its mark is written, unlike that of the one found
  // complete at load.
  EXPECT_TRUE(PlayerPrefsDictionary::IsMarked("ConditionType:Collection_FlotsamId:2_Completed"));
}

// The counter of 3 meets the first target of 2 but not the second of 4. The reward is three
// minutes of wood income and is claimed with a factor of 2, which makes income x 6.
TEST_F(HandbookTest, AClaimPaysOnceWithItsMarkInTheSameStep) {
  StartWorld();
  PlayerPrefsDictionary::SetInt("ConditionValueCollection_Flotsam", 3);
  Register({Row(1, "Collection_Flotsam", "2", {"Income", 3, "1"}), Row(2, "Collection_Flotsam", "4", {"Diamond", 10, "1"})});
  const double income = GameManager::Instance()->GetWoodIncome().GetValueFloat();
  ASSERT_GT(income, 0);
  const double before = Wallet("Wood");
  Conditions()->GetReward(1, 2);
  // Checked before any frame has run. The mark must not wait for the flying icons, or stopping the
  // game while they fly would leave a paid milestone open to a second claim.
  EXPECT_TRUE(PlayerPrefsDictionary::IsMarked("ConditionType:Collection_FlotsamId:1_HasGotRewards"));
  EXPECT_EQ(Conditions()->GetCondtion(1)->missionState, MissionState::HasGotRewards);
  Frames(120);  // the flying icons land
  EXPECT_NEAR(Wallet("Wood") - before, income * 6, 1.0);
  const double after = Wallet("Wood");
  Conditions()->GetReward(1, 2);
  Frames(120);
  EXPECT_EQ(Wallet("Wood"), after) << "a taken milestone pays nothing";
  // Clearing the log first makes the count of 1 belong to the unknown id alone.
  engine::Log::Clear();
  Conditions()->GetReward(99, 1);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
  // Taken stays taken across a start, even below the counter.
  Register({Row(1, "Collection_Flotsam", "2", {"Income", 3, "1"})});
  EXPECT_EQ(Conditions()->GetCondtion(1)->missionState, MissionState::HasGotRewards);
}

// A refused unlock must leave both the entry count and the milestone counter alone, whether the
// id, the kind or the repetition is the reason. Otherwise milestones could be reached without new
// entries.
TEST_F(HandbookTest, UnlockingCountsOnceAndOnlyForEntriesTheBookHas) {
  StartWorld();
  CollectionManager* book = Book();
  const int counter = PlayerPrefsDictionary::GetCount("ConditionValueCollection_Flotsam", 0);
  EXPECT_FALSE(book->NewUnlock("Item", 999)) << "no such entry";
  EXPECT_FALSE(book->NewUnlock("Wreck", 1));
  // Read before the first valid unlock, so a refused call that still counted would show here.
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("Item", 0), 0);
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("ConditionValueCollection_Flotsam", 0), counter);
  EXPECT_TRUE(book->NewUnlock("Item", 1));
  EXPECT_FALSE(book->NewUnlock("Item", 1)) << "collected already";
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("Item", 0), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("ConditionValueCollection_Flotsam", 0), counter + 1);
  EXPECT_TRUE(book->NewUnlock("Fish", 1));
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("Fish", 0), 1);
  EXPECT_EQ(book->CollectedCount(CollectionType::Item), 1);
  EXPECT_EQ(book->CollectedCount(CollectionType::Fish), 1);
}

// One unlock writes the entry's mark, the entry count and the milestone counter. All three must be
// uploaded, or a restored save could hold a count that does not match its marks.
TEST_F(HandbookTest, UnlockMarksAndCountsTravelWithTheMilestoneCounter) {
  StartWorld();
  ASSERT_TRUE(Book()->NewUnlock("Item", 1));
  const std::string mark = Book()->itemsDic_Item.at(1).UnlockKey();
  for (const std::string& key : {mark, std::string("Item"), std::string("ConditionValueCollection_Flotsam")}) {
    const auto families = SavedKeys::Find(key);
    ASSERT_FALSE(families.empty()) << key;
    EXPECT_EQ(families[0]->travel, KeyTravel::Uploaded) << key;
  }
  EXPECT_TRUE(SavedKeys::IsProtected("ConditionType:Collection_FlotsamId:1_HasGotRewards"));
  EXPECT_TRUE(SavedKeys::IsProtected("first_chest_open"));
}

// An item joins the pool when its condition is met and checked. Item 6 waits for an opened chest,
// and item 3 for building 11 at level 2.
TEST_F(HandbookTest, ConditionsPutTheirItemsIntoTheDropPool) {
  StartWorld();
  DropCtrl* drops = GameSceneManager::Instance()->dropCtrl;
  ASSERT_NE(drops, nullptr);
  Frames(30);  // the models load
  auto pooled = [&](int id) {
    return std::any_of(drops->ItemsList.begin(), drops->ItemsList.end(), [id](const DropItem& d) { return d.id == id; });
  };
  EXPECT_TRUE(pooled(1)) << "star level 0 is met from the start";
  EXPECT_FALSE(pooled(6));
  PlayerPrefsDictionary::SetInt("OpenChestCount", 1);
  Book()->CheckSingleConditionStatus("OpenChestCount");
  Frames(30);
  EXPECT_TRUE(pooled(6));
  // A building condition by its id and level.
  EXPECT_FALSE(pooled(3));
  Book()->CheckSingleBuideStatus(11, 2);
  Frames(30);
  EXPECT_TRUE(pooled(3));
  const std::size_t size = drops->ItemsList.size();
  // Level 5 meets the same condition again. A second copy of the id would change the pool's size.
  Book()->CheckSingleBuideStatus(11, 5);
  Frames(30);
  EXPECT_EQ(drops->ItemsList.size(), size) << "an id in the pool is not added again";
}

// The counter adds the size of each movement and not the balance: 50 gained and 30 spent make 80,
// not 20. Conditions that use DiamondCost therefore advance on income as well.
TEST_F(HandbookTest, DiamondsGainedAndSpentBothCount) {
  StartWorld();
  const int before = PlayerPrefsDictionary::GetCount("DiamondCost", 0);
  auto* gm = GameManager::Instance();
  gm->AddResource(ResourcesType::Diamond, Currency(50), "test");
  gm->UseResource(ResourcesType::Diamond, Currency(30), "test");
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("DiamondCost", 0) - before, 80);
}

}  // namespace
}  // namespace driftholm::testing
