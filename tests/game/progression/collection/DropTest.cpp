/*
 * Checks flotsam drops from the pool of items to the pick-up. DropCtrl takes an item from
 * ItemsList, places it at a free point and keeps it as wasteObj until it is taken. The pick-up
 * then pays, unlocks the item in CollectionManager and counts towards the day. The interval is
 * switched off, so the only drops are those a test creates, and the counts can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/PrefStore.h"
#include "game/core/G.h"
#include "game/core/GameSceneManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/DropCtrl.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

double Wallet(const char* key) { return std::strtod(G::dc().GetItemAmountString(key, 0).c_str(), nullptr); }

class DropTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    drops = GameSceneManager::Instance()->dropCtrl;
    ASSERT_NE(drops, nullptr);
    drops->dropInterval = false;  // the test places its own drops
    drops->Unlock();
    // Two items in the pool: the bottle (from the start) and the compass.
    PlayerPrefsDictionary::SetInt("OpenChestCount", 1);
    CollectionManager::Instance()->CheckSingleConditionStatus("OpenChestCount");
    Frames(30);
    ASSERT_EQ(drops->ItemsList.size(), 2u);
  }
  DropCtrl* drops = nullptr;
};

// The limit counts drops that are still afloat. Creating one more at the limit is refused quietly,
// with the count and the list both staying at 3.
TEST_F(DropTest, DropsStopAtTheAliveLimitAndNeverRepeatTheLastWhileItFloats) {
  const int limit = G::dc().gsd->propmsg.sceneAliveMaxCount;
  ASSERT_EQ(limit, 3);
  int last = -1;
  for (int i = 0; i < limit; ++i) {
    drops->CreateItem(drops->TransbuildId, 0);
    ASSERT_EQ(drops->curSceneWasteCount, i + 1);
    const int id = drops->wasteObj->itemId;
    EXPECT_NE(id, last) << "a new drop differs from the one still floating";
    last = id;
  }
  drops->CreateItem(drops->TransbuildId, 0);
  EXPECT_EQ(drops->curSceneWasteCount, limit);
  EXPECT_EQ(drops->curItemLst.size(), static_cast<std::size_t>(limit));
}

TEST_F(DropTest, NoFreePointNoDrop) {
  drops->CreateItem(drops->TransbuildId, 0);
  ASSERT_EQ(drops->curSceneWasteCount, 1);
  // The drop hangs two levels below its spawn point, so the grandparent is the point that is now
  // taken. With that as the only choice, no second drop can be placed.
  engine::Transform* taken = drops->wasteObj->transform()->parent()->parent();
  const std::vector<engine::Handle<engine::Transform>> only{engine::Handle<engine::Transform>(taken)};
  drops->CreateItem(only, 0);
  EXPECT_EQ(drops->curSceneWasteCount, 1);
  // Drops wait for their unlock.
  DropCtrl locked;
  EXPECT_FALSE(locked.IsShowItem(drops->TransbuildId, 0));
}

TEST_F(DropTest, APickUpPaysUnlocksAndCountsTheDay) {
  drops->CreateItem(drops->TransbuildId, 0);
  CollectionObject* drop = drops->wasteObj.get();
  ASSERT_NE(drop, nullptr);
  const int id = drop->itemId;
  const double wood = Wallet("Wood");
  // The day's count rises at once, both in memory and in the saved number. The wood and the
  // removal from the scene are checked only after the effect has had its frames.
  drop->TriggerEffect();
  EXPECT_EQ(drops->curTakeWasteCount, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Drop_MaxNumber", 0), 1);
  Frames(120);
  EXPECT_GT(Wallet("Wood"), wood);
  EXPECT_EQ(drops->curSceneWasteCount, 0);
  EXPECT_TRUE(CollectionManager::Instance()->itemsDic_Item.at(id).isUnlock);
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("GetCollectionItem", 0), 1);
  // A second drop of a collected item still pays and counts, and unlocks nothing new.
  const int before = PlayerPrefsDictionary::GetCount("Item", 0);
  drops->CreateItem(drops->TransbuildId, 0);
  // The item is chosen by the controller, so the id is overwritten to make certain that this is
  // one already collected.
  drops->wasteObj->itemId = id;
  drops->wasteObj->TriggerEffect();
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("Item", 0), before);
  EXPECT_EQ(PlayerPrefsDictionary::GetCount("GetCollectionItem", 0), 2);
  // The daily refresh must clear the saved number and the one in memory together, or the two would
  // disagree for the rest of the day.
  GameTimeManager::DailyRefreshAction.Invoke();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Drop_MaxNumber", 0), 0);
  EXPECT_EQ(drops->curTakeWasteCount, 0);
}

}  // namespace
}  // namespace driftholm::testing
