// The unlock and construction pop-ups: where a shortage sends the player, the stars row, and the
// construction shown, refreshed and closed with its timer.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "support/StandIn.h"
#include "game/panels/BuildPanels.h"
#include "game/panels/ShortageTips.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"
#include "game/panels/ShortageFixture.h"

using namespace driftholm;

namespace {
// Adds the upgrade manager, a pop-up opener and a wallet setter to the shortage fixture, whose
// SentTo runs a click and reports where it led.
class BuildPanelsTest : public driftholm::testing::ShortageFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    um = UpgradeManager::Instance();
  }
  // Passes `id` as the panel's sole argument and runs three frames before looking the panel up.
  // The lookup may give null, so tests check it before use.
  template <class T>
  T* Open(const std::string& name, int id) {
    UIManager::Instance()->ShowPopUI(name, PanelArgs{id});
    Frames(3);
    return UIManager::Instance()->GetPanel<T>(name);
  }
  // Sets the balance instead of adding to it: the currency is held by reference and cleared first,
  // so amounts from earlier table rows do not pile up.
  void Wallet(ResourcesType type, int amount) {
    Currency& have = G::dc().GetItems(std::string(ToName(type)));
    have.Clean();
    have.Add(amount);
  }
  UpgradeManager* um = nullptr;
};
}  // namespace

TEST_F(BuildPanelsTest, BuildingALockedBuildingGoesWhereItsCostsSay) {
  const int kitchen = 14;
  BuildingModel* b = um->GetBuildingData(kitchen);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->buildingUnlockTimeData, nullptr);
  // With no stars required, the costs alone decide what the build button does.
  b->buildingUnlockTimeData->unlockNeedStar = 0;
  b->buildingUnlockTimeData->unlockCost = {ResData(ResourcesType::Coin, 100, "1"), ResData(ResourcesType::Wood, 100, "1"),
                                            ResData(ResourcesType::Metal, 100, "1")};
  // `building` covers two results that go together: a construction timer exists and the panel has
  // closed itself.
  struct Case {
    const char* what;
    int coin, wood, metal;
    const char* expect;
    bool building;
  };
  // The first row is short of everything and shows that wood is dealt with before metal and coins.
  // The covered row has to stay last, because it starts a construction that GetMakeTime would
  // still find in the rows after it.
  const Case cases[] = {
      {"wood short, whatever else", 0, 0, 0, "ResTips Wood", false},
      {"only metal short", 100, 100, 10, "exchange BuildingUnlock", false},
      {"only coins short", 0, 100, 100, "", false},
      {"all covered", 100, 100, 100, "", true},
  };
  for (const auto& c : cases) {
    Wallet(ResourcesType::Coin, c.coin);
    Wallet(ResourcesType::Wood, c.wood);
    Wallet(ResourcesType::Metal, c.metal);
    // Wallet changes the currencies directly, so this runs after it and before the panel opens.
    um->UpdateResEnough();
    auto* panel = Open<BuildingUnlockPanel>("BuildingUnlockPanel", kitchen);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::count_if(panel->txtCost.begin(), panel->txtCost.end(), [](const auto& t) { return t->gameObject()->activeSelf(); }), 3);
    // "ResTips Wood" comes from the shortage event, "exchange BuildingUnlock" from the log of the
    // open exchange window, and an empty string means that neither appeared.
    EXPECT_EQ(SentTo([panel] { panel->BuildBtnOnClick(); }), c.expect) << c.what;
    EXPECT_EQ(BuildingMakeTime::GetMakeTime(kitchen) != nullptr, c.building) << c.what;
    EXPECT_EQ(UIManager::Instance()->IsShowPanel("BuildingUnlockPanel"), !c.building) << c.what;
    UIManager::Instance()->HideUI("BuildingUnlockPanel");
    Frames(2);
  }
}

TEST_F(BuildPanelsTest, PayingTheMetalExchangeBuildsAndCloses) {
  const int kitchen = 14;
  BuildingModel* b = um->GetBuildingData(kitchen);
  b->buildingUnlockTimeData->unlockNeedStar = 0;
  b->buildingUnlockTimeData->unlockCost = {ResData(ResourcesType::Wood, 100, "1"), ResData(ResourcesType::Metal, 100, "1")};
  Wallet(ResourcesType::Wood, 100);
  Wallet(ResourcesType::Metal, 30);
  um->UpdateResEnough();
  auto* panel = Open<BuildingUnlockPanel>("BuildingUnlockPanel", kitchen);
  ASSERT_EQ(SentTo([panel] { panel->BuildBtnOnClick(); }), "exchange BuildingUnlock");
  ResourcesTips* tips = ResourcesTips::tips.get();
  ASSERT_EQ(tips->tranformUsed.size(), 1u);
  // Only the gap is offered: 100 needed less 30 held leaves 70.
  EXPECT_EQ(tips->tranformUsed[0].GetCurrency(), Currency(70));
  EXPECT_EQ(tips->GetSaveKey, "building_making");
  // The diamonds arrive after the offer is on screen, and there are plenty, so the payment itself
  // cannot run short.
  Wallet(ResourcesType::Diamond, 100000);
  tips->UsedBtnOnClick();
  Frames(2);
  // Paying carries on with the build; the build button is not pressed a second time.
  EXPECT_NE(BuildingMakeTime::GetMakeTime(kitchen), nullptr);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("BuildingUnlockPanel"));
}

TEST_F(BuildPanelsTest, AMissingStarShowsTheStarsRowInsteadOfTheBuildButton) {
  BuildingModel* b = um->GetBuildingData(14);
  b->buildingUnlockTimeData->unlockNeedStar = 99;
  auto* panel = Open<BuildingUnlockPanel>("BuildingUnlockPanel", 14);
  Frames(20);  // the camera reaches the building, then the window opens
  EXPECT_EQ(panel->txtNeedStar->text, "99");
  b->isLimited = true;  // the star gate, as the model keeps it
  // Called directly so that the panel redraws with the flag just set on the model.
  panel->UpdateCost(true);
  EXPECT_TRUE(panel->limitedStar->activeSelf());
  EXPECT_FALSE(panel->btnBuild->gameObject()->activeSelf());
}

TEST_F(BuildPanelsTest, TheConstructionPanelShowsItsTimerAndClosesWithoutOne) {
  BuildingMakeData data;
  data.id = 100301;
  data.nameLanguageId = "Unit_CampFurniture2_Name";
  data.makeTime = 61;
  data.adSkipTime = 600;
  data.maxAdNumber = 2;
  data.maxTimeDiamond = 60;
  // The timer has to exist before the panel opens, since the panel closes itself for an id without
  // one.
  auto t = BuildingMakeTime::CreateMakeTimer(data, [] {});
  auto* panel = Open<BuildingMakePanel>("BuildingMakePanel", 100301);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("BuildingMakePanel"));
  EXPECT_EQ(panel->FinishCost(), "2") << "61 s at 60 s a diamond";
  EXPECT_EQ(panel->Title(), t->titleName);
  EXPECT_EQ(panel->Time(), t->showTime);
  // At 60 frames a second, the 3 frames of Open and these 65 make about 1.13 s, so one full second
  // has been counted off. The cost rounds up: 61 / 60 gives 2 diamonds, 60 / 60 gives 1.
  Frames(65);
  EXPECT_EQ(panel->FinishCost(), "1") << "a second later: 60 s left";
  // Closing leaves the construction running.
  UIManager::Instance()->HideUI("BuildingMakePanel");
  Frames(2);
  EXPECT_NE(BuildingMakeTime::GetMakeTime(100301), nullptr);
  // Opened for something that is not being built, it closes at once.
  Open<BuildingMakePanel>("BuildingMakePanel", 999999);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("BuildingMakePanel"));
}
