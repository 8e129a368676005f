// A player taps a locked building on the raft, closes its unlock pop-up by its background and with
// the back key, starts a timed unit unlock and reads its construction pop-up, then switches the
// language.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/SystemLanguage.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/panels/BuildPanels.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"
#include "support/GameFixture.h"

using namespace driftholm;
using engine::Input;

namespace building_popup_scenario {

namespace {
class BuildingPopupScenario : public driftholm::testing::WorldFixture {
 protected:
  // A finger down and up on the screen point over a world position.
  void TapWorld(engine::Vec3 at) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(at);
    Input::BeginTouch(0, {p.x, p.y});
    Frames(1);
    Input::EndTouch(0, {p.x, p.y});
    Frames(1);
  }
  void BackKey() {
    Input::PressKey(engine::KeyCode::LeftArrow);
    Frames(1);
    Input::ReleaseKey(engine::KeyCode::LeftArrow);
    Frames(1);
  }
};
}  // namespace

TEST_F(BuildingPopupScenario, TapALockedBuildingThenUnlockAUnitOnATimerInTwoLanguages) {
  StartWorld();
  UIManager* ui = UIManager::Instance();
  BuildSceneBase* fishing = BuildManager::Instance()->GetBuild(IdBuildUnit::CatchFish);
  ASSERT_NE(fishing, nullptr);
  ASSERT_FALSE(UpgradeManager::Instance()->IsUnlockBuilding(IdBuildUnit::CatchFish));

  // The tap on the locked fishing deck opens its unlock pop-up on the stack, with the mask up.
  TapWorld(fishing->transform()->position() + engine::Vec3{0, 1, 0});
  Frames(3);  // the pop-up is made from its asset
  ASSERT_TRUE(ui->IsShowPanel("BuildingUnlockPanel"));
  auto* unlock = ui->GetPanel<BuildingUnlockPanel>("BuildingUnlockPanel");
  ASSERT_NE(unlock, nullptr);
  EXPECT_EQ(unlock->shownWith, std::vector<int>{IdBuildUnit::CatchFish});
  EXPECT_EQ(UIWindown::PopUpListCount(), 1);
  EXPECT_TRUE(UIWindown::IsMaskShown());
  EXPECT_FALSE(GameManager::Instance()->isUserInput) << "the world takes no gestures under the mask";
  EXPECT_EQ(unlock->Title(), "Fishing Deck");
  EXPECT_EQ(unlock->Body(), "Survivors fish here, and a breeding pool keeps the fish coming.");

  // While it is up, a tap on another building lands on the dimmed background: the pop-up closes
  // and the world does not take the tap.
  TapWorld(BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen)->transform()->position() + engine::Vec3{0, 1, 0});
  Frames(3);
  EXPECT_FALSE(ui->IsShowPanel("BuildingUnlockPanel"));
  EXPECT_EQ(unlock->shownWith, std::vector<int>{IdBuildUnit::CatchFish}) << "not opened again for the kitchen";
  EXPECT_EQ(UIWindown::PopUpListCount(), 0);
  TapWorld(fishing->transform()->position() + engine::Vec3{0, 1, 0});
  Frames(3);
  ASSERT_TRUE(ui->IsShowPanel("BuildingUnlockPanel"));

  // The back key closes it and gives the world its gestures back.
  BackKey();
  EXPECT_FALSE(ui->IsShowPanel("BuildingUnlockPanel"));
  EXPECT_EQ(UIWindown::PopUpListCount(), 0);
  EXPECT_FALSE(UIWindown::IsMaskShown());
  EXPECT_TRUE(GameManager::Instance()->isUserInput);

  // A unit of the camp unlocks on a 30-second timer: its construction pop-up comes up.
  GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000), "test");
  UpgradeManager* um = UpgradeManager::Instance();
  um->UpdateResEnough();
  const int tarpaulin = IdBuildUnit::CampFurniture3;
  ASSERT_TRUE(um->GetUnitData(tarpaulin)->IsCanUnlock());
  um->UnlockUnit(tarpaulin);
  Frames(3);
  ASSERT_TRUE(ui->IsShowPanel("BuildingMakePanel"));
  auto* make = ui->GetPanel<BuildingMakePanel>("BuildingMakePanel");
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(make->shownWith, std::vector<int>{tarpaulin});
  EXPECT_TRUE(UIWindown::IsMaskShown());
  EXPECT_EQ(make->Title(), "Tarpaulin");
  EXPECT_EQ(make->Finish(), "Finish");
  EXPECT_EQ(make->Skip(), "Skip 0 min [2/2]");  // ten seconds an ad: no whole minute
  EXPECT_EQ(make->Time(), "00:00:30");
  Frames(65);  // a second of game time passes on the timer
  EXPECT_EQ(make->Time(), "00:00:29");

  // Switching to Simplified Chinese re-translates what the pop-up shows.
  LanguageManager::Instance()->ChangeText(engine::SystemLanguage::ChineseSimplified);
  Frames(120);
  EXPECT_EQ(make->Title(), "防水篷布");
  EXPECT_EQ(make->Finish(), "完成");
  EXPECT_EQ(make->Skip(), "跳过0分钟 [2/2]");

  // The timer runs out: the unit stands at level 1 and the pop-up has gone.
  Frames(60 * 31);
  EXPECT_EQ(um->GetUnitLevel(tarpaulin), 1);
  EXPECT_FALSE(ui->IsShowPanel("BuildingMakePanel"));
  EXPECT_FALSE(UIWindown::IsMaskShown());
}

}  // namespace building_popup_scenario
