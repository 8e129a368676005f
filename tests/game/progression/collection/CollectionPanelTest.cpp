/*
 * Checks the handbook panel against its configuration and claims milestones through the progress
 * bar. Unlocking entries in CollectionManager moves the bar, the bar's two buttons claim the next
 * milestone, and the result is read from the wallet, the bar's own count and the saved claim
 * marks. Milestones are claimed in order, so the number of entries unlocked beforehand decides how
 * many claims can succeed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/CustomConditionManager.h"
#include "game/progression/collection/RewardProgress.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// The wallet keeps amounts as text, so the value is parsed here. A missing item reads as 0.
double Wallet(const char* key) { return std::strtod(G::dc().GetItemAmountString(key, 0).c_str(), nullptr); }

class CollectionPanelTest : public WorldFixture {
 protected:
  // The panel is fetched without being shown, so its cells and bars can be used while the handbook
  // is closed. The frames give it time to be built.
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    Frames(30);
    panel = UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName);
    ASSERT_NE(panel, nullptr);
  }
  CollectionPanel* panel = nullptr;
};

// The expected cells and bar lengths come from the configuration, so new entries or milestones
// need no change here. An id outside it must give null and not some other cell.
TEST_F(CollectionPanelTest, BothBooksHaveACellPerEntryAndTheirBars) {
  const auto& config = *CollectionManager::collectionConfig;
  for (const auto& row : config.collectionItem) EXPECT_NE(panel->Entry(CollectionType::Item, row.Id), nullptr) << row.Id;
  for (const auto& row : config.collectionFish) EXPECT_NE(panel->Entry(CollectionType::Fish, row.Id), nullptr) << row.Id;
  EXPECT_EQ(panel->Entry(CollectionType::Item, 999), nullptr);
  RewardProgress* items = panel->itemMission.get();
  RewardProgress* fish = panel->itemFish.get();
  ASSERT_NE(items, nullptr);
  ASSERT_NE(fish, nullptr);
  EXPECT_EQ(items->maxRewardCount, static_cast<int>(config.collectionMissionGroup.missions_Item.size()));
  EXPECT_EQ(fish->maxRewardCount, static_cast<int>(config.collectionMissionGroup.missions_Fish.size()));
  UIManager::Instance()->ShowPopUI(CollectionPanel::kName, PanelArgs{std::any(), std::any(std::string("Fish"))});
  Frames(30);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel(CollectionPanel::kName));
  // Switching tabs has no result to compare. These calls check that both tables can be selected,
  // with frames run on each.
  CollectionManager::Instance()->OnTableSelect(0);
  Frames(5);
  CollectionManager::Instance()->OnTableSelect(1);
  Frames(5);
}

// Four entries reach the milestones at 2 and 4, so two claims succeed and a third finds nothing.
// Two entries more reach the next one.
TEST_F(CollectionPanelTest, TheBarClaimsOnceAndTwiceThroughTheAd) {
  Links().isNoAds = [] { return true; };  // the ad gate grants at once
  RewardProgress* bar = panel->itemMission.get();
  ASSERT_NE(bar, nullptr);
  // World 1's first two flotsam milestones: 2 entries for 10 diamonds, 4 for three minutes' wood.
  for (int id : {1, 2, 4, 5}) ASSERT_TRUE(CollectionManager::Instance()->NewUnlock("Item", id));
  EXPECT_TRUE(bar->isCanGetReward);
  double before = Wallet("Diamond");
  bar->GetRewardBtnOnClick();
  // The reward arrives over some frames, so the wallet is read only after they have run.
  Frames(120);
  EXPECT_EQ(Wallet("Diamond") - before, 10);
  EXPECT_EQ(bar->getRewardCount, 1);
  EXPECT_TRUE(PlayerPrefsDictionary::IsMarked("ConditionType:Collection_FlotsamId:1_HasGotRewards"));
  before = Wallet("Diamond");
  bar->GetRewardBtnOnClick();
  Frames(120);
  // An unchanged diamond count shows that the second tap moved on and did not pay the first
  // milestone again.
  EXPECT_EQ(Wallet("Diamond"), before) << "the second milestone is wood";
  EXPECT_EQ(bar->getRewardCount, 2);
  EXPECT_FALSE(bar->isCanGetReward);
  bar->DoubleRewardBtnOnClick();
  EXPECT_EQ(bar->getRewardCount, 2) << "nothing to claim: nothing happens";
  // Two more: the third milestone (a rare chest) through the ad, twice.
  for (int id : {3, 6}) ASSERT_TRUE(CollectionManager::Instance()->NewUnlock("Item", id));
  ASSERT_TRUE(bar->isCanGetReward);
  bar->DoubleRewardBtnOnClick();
  Frames(5);
  // The count goes up by one although the reward is doubled, because it counts milestones and not
  // payouts.
  EXPECT_EQ(bar->getRewardCount, 3);
  EXPECT_TRUE(PlayerPrefsDictionary::IsMarked("ConditionType:Collection_FlotsamId:3_HasGotRewards"));
}

}  // namespace
}  // namespace driftholm::testing
