#include <gtest/gtest.h>

#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/OfflinePanel.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class OfflinePanelTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    // A wood income of 100 a minute and a food income of 10.
    auto& p = G::dc().gsd->oneIncomeParm;
    p.catchMaterialC = 1, p.catchMaterialB = 1, p.materialSortingTime = 1, p.catchMaterialT = 0;
    p.catchFishC = 1, p.catchFishB = 1, p.fishTransportTime = 1, p.catchFishT = 0;
    Links().unitValue = [](int id) -> float {
      switch (id) {
        case 110201: return 100;
        case 110301: return 100;
        case 110401: return 60;
        case 130201: return 1;
        case 130101: return 10;
        case 130501: return 60;
        case 130401: return 10;
        default: return 0;
      }
    };
    Links().currentUnits = [](int b) -> std::vector<std::pair<int, bool>> {
      if (b == 11) return {{110201, true}, {110301, true}, {110401, true}};
      return {{130101, true}, {130201, true}, {130401, true}, {130501, true}};
    };
    ASSERT_EQ(GameManager::Instance()->GetWoodIncome(), Currency(100));
    ASSERT_EQ(GameManager::Instance()->GetFoodIncome(), Currency(10));
  }
  OfflinePanel* Open(int seconds) {
    UIManager::Instance()->ShowPopUI(OfflinePanel::kName, PanelArgs{seconds});
    Frames(3);
    return UIManager::Instance()->GetPanel<OfflinePanel>(OfflinePanel::kName);
  }
  int Wood() const { return G::dc().GetItemInt("Wood"); }
};
}  // namespace

TEST_F(OfflinePanelTest, TheTimeAwayIsCountedUpToTheCapAndPaidOnce) {
  const int before = Wood();
  OfflinePanel* panel = Open(3 * 3600);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->capSeconds, 7200);
  EXPECT_EQ(panel->countedSeconds, 7200);
  EXPECT_EQ(panel->woodReward, Currency(6000));  // 120 minutes x 100 x 0.5
  EXPECT_EQ(panel->foodReward, Currency(600));
  EXPECT_EQ(panel->eatCount, 120);
  EXPECT_NE(panel->txtWelcome->text, "OfflinePanel_OfflineTitle");
  EXPECT_EQ(panel->txtAddWood->text, "+" + Currency(6000).GetValueOmit());
  UIManager::Instance()->HideUI(OfflinePanel::kName);  // closing collects
  EXPECT_EQ(Wood(), before + 6000);
  EXPECT_EQ(MunicipalManager::Instance()->GetCurTotalNum(), 120) << "the meals eaten while away";
  EXPECT_FALSE(GameTimeManager::Instance()->isShowOffinePanel);
  panel->GetOneReward();  // nothing is left to take
  panel->HidePanel();
  EXPECT_EQ(Wood(), before + 6000);
}

TEST_F(OfflinePanelTest, OfflineTimeInTheWalletRaisesTheCapAndTheStarLevelsMaximumHolds) {
  GameManager::Instance()->AddResource(ResourcesType::OfflineTime, Currency(3600), "test");
  OfflinePanel* panel = Open(20 * 3600);
  EXPECT_EQ(panel->capSeconds, 10800);
  EXPECT_EQ(panel->woodReward, Currency(9000));
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  const int before = Wood();
  panel->GetOneReward();
  EXPECT_EQ(Wood(), before + 18000);  // twice with the no-ads product
  // A longer absence is held to the world's maximum for its star level.
  GameManager::Instance()->AddResource(ResourcesType::OfflineTime, Currency(100000), "test");
  panel = Open(200000);
  EXPECT_EQ(panel->woodReward, Currency(20000));
}
