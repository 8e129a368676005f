/*
 * Tests the exploring boat: how the crew is split between wood and fish, the voyage out and home,
 * level changes on the way, the preview of one unit and the cargo display. The fixture replaces
 * the links to the exploration code, so a test sets the voyage's progress through a plain field.
 * It also supplies a small level model, because the crew's places come from the model that a level
 * change brings in. A voyage then runs from GoExplore through AdsBackHome to GetReward, with
 * frames stepped in between to let the boat sail.
 */
#include <gtest/gtest.h>

#include "game/actors/ActorServices.h"
#include "game/actors/CharacterManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/actors/Character.h"
#include "game/buildings/discovery/Discovery.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

TEST(DiscoverySplit, TheWoodShareDecidesWhoNetsMaterial) {
  struct Case {
    int count, woodPercent;
    bool wood, fish;
    int fishers, layout;
  };
  // With both kinds on offer, the wood share is cut to whole explorers and the rest fish: 70 % of
  // 4 is 2.8, so 2 take wood and 2 fish. With one kind only, everyone goes for it. The layout is
  // the fish share in tenths, with halves going to the even number: 25 % wood gives 7.5 and so 8,
  // 35 % gives 6.5 and so 6.
  const Case cases[] = {
      {4, 70, true, true, 2, 3},  {4, 25, true, true, 3, 8},   {4, 35, true, true, 3, 6},
      {4, 70, false, true, 4, 3}, {4, 70, true, false, 0, 3},  {1, 90, true, true, 1, 1},
      {3, 0, true, true, 3, 10},  {5, 100, true, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " explorers, wood " << c.woodPercent << "%");
    int fishers = 0;
    for (int i = 0; i < c.count; ++i) fishers += Discovery::Fishes(i, c.count, c.woodPercent, c.wood, c.fish);
    EXPECT_EQ(fishers, c.fishers);
    EXPECT_EQ(Discovery::CargoLayout(c.woodPercent), c.layout);
  }
}

class DiscoveryTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Kept so that TearDown can put the links back, since the functions set below refer to this
    // fixture.
    saved_ = ExploreLink::Get();
    auto& link = ExploreLink::Get();
    // Reads the field at each call, so a test can move the voyage on by changing progress.
    link.GetTimePecent = [this] { return progress; };
    link.BaseWoodCurrency = [] { return Currency(100); };
    link.BaseFishCurrency = [] { return Currency(100); };
    StartWorld();
    Frames(30);
    boat = dynamic_cast<Discovery*>(BuildManager::Instance()->GetBuild(16));
    // The model has to be in place before the level change that uses it.
    OfferLevelModel();
    UpgradeManager::Instance()->SetBuildingLevel(16, 1);
    boat->BuildUpGrade(1);
    Frames(5);
  }
  // A built boat's level model, handed to the next level change: the crew's places and the boat
  // with its deck.
  void OfferLevelModel() {
    auto* model = engine::GameObject::Create("Discovery_LvT");
    auto* crew = engine::GameObject::Create("ExplorePos");
    crew->transform()->SetParent(model->transform(), false);
    // Six places in a row, 0.4 apart, from x -2 to 0.
    for (int i = 0; i < 6; ++i) {
      auto* at = engine::GameObject::Create("Crew_" + std::to_string(i));
      at->transform()->SetParent(crew->transform(), false);
      at->transform()->SetLocalPosition({-2.0f + 0.4f * static_cast<float>(i), 0, -2.2f});
    }
    auto* ship = engine::GameObject::Create("Ship");
    ship->transform()->SetParent(model->transform(), false);
    auto* hull = engine::GameObject::Create("Boat");
    hull->transform()->SetParent(ship->transform(), false);
    engine::GameObject::Create("Deck")->transform()->SetParent(hull->transform(), false);
    ship->AddComponent<driftholm::Seat>()->gameObjects = {engine::Handle<engine::GameObject>(hull)};
    // Kept inactive because it serves as the prefab, not as an object in the scene.
    model->SetActive(false);
    BuildManager::Instance()->dicBuildingPrefabs[16] = engine::Handle<engine::GameObject>(model);
  }
  void TearDown() override {
    // Comes before the base class takes the world down, so the links no longer point into a
    // fixture that is about to go.
    ExploreLink::Get() = saved_;
    WorldFixture::TearDown();
  }
  // Returns at most n ids and possibly fewer, so callers check the size. Survivors are spawned
  // only if there are none yet, and entries whose character is gone are skipped.
  std::vector<int> Crew(int n) {
    if (CharacterManager::Instance()->characterIdDict.empty()) SurvivorGameManager::Instance()->SpawnSurvivors(true);
    Frames(5);
    std::vector<int> ids;
    for (const auto& [id, c] : CharacterManager::Instance()->characterIdDict) {
      if (c && static_cast<int>(ids.size()) < n) ids.push_back(id);
    }
    return ids;
  }
  ExploreLink saved_;
  Discovery* boat = nullptr;
  float progress = 0.25f;
};

TEST_F(DiscoveryTest, AVoyageSeatsItsCrewSailsFillsItsCargoAndComesBack) {
  ASSERT_NE(boat, nullptr);
  ASSERT_FALSE(boat->PosList.empty()) << "the boat's level model gives the crew places: "
                                       << (boat->curLevelModel ? boat->curLevelModel->name() : "none") << " "
                                       << (BuildManager::Instance()->GetBuildingPrefab(16) != nullptr);
  PlayerPrefsDictionary::SetInt("World_1curWoordPecent", 70);
  std::vector<int> ids = Crew(4);
  ASSERT_GE(ids.size(), 2u);
  ids.push_back(987654);  // no such survivor: skipped
  boat->GoExplore(ids);
  ASSERT_EQ(boat->CharacterList.size(), ids.size() - 1);
  EXPECT_TRUE(boat->IsGoExplore);
  EXPECT_EQ(boat->CharacterList[0]->transform()->parent(), boat->PosList[0].get());
  EXPECT_EQ(boat->CharacterList[0]->workType, WorkType::Explore);
  // It sails out from the berth rather than appearing at sea, its crew on deck.
  const engine::Vec3 berth = boat->transform()->position();
  EXPECT_TRUE(boat->IsSailing());
  EXPECT_NEAR(boat->ModelParent->position().z, berth.z, 1e-4);
  // The crew's distance from the boat at the start, compared again under way to show that they
  // move along with it.
  const float deckOffset = boat->CharacterList[0]->transform()->position().z - boat->ModelParent->position().z;
  EXPECT_FLOAT_EQ(boat->SkyAlpha(), -0.7f);
  Frames(70);
  const float under = boat->ModelParent->position().z;
  EXPECT_GT(under, berth.z + 1);
  EXPECT_LT(under, boat->outSide->position().z - 1);
  EXPECT_NEAR(boat->CharacterList[0]->transform()->position().z - under, deckOffset, 1e-3) << "the crew sail with it";
  EXPECT_NEAR(boat->SkyAlpha(), -0.25f, 1e-4);
  EXPECT_TRUE(boat->Fx2->activeSelf());
  // 70 % wood: layout 3; a quarter of the way, three of its ten pieces.
  EXPECT_EQ(boat->FishWood->CurFoodPecent, 3);
  EXPECT_EQ(boat->FishWood->ShownPieces(true), 3);
  progress = 0.5f;
  // 61 seconds carry the display past its next refresh. Halfway shows six pieces and not five,
  // because pieces 0 to 5 are all at or below the mark of 5.
  Frames(60 * 61);
  EXPECT_EQ(boat->FishWood->ShownPieces(true), 6);  // refreshed once a minute
  EXPECT_FALSE(boat->IsSailing());
  EXPECT_NEAR(boat->ModelParent->position().z, boat->outSide->position().z, 1e-4);
  // Taken now because the crew list is emptied when the boat berths, while the character itself
  // lives on.
  Character* first = boat->CharacterList[0].get();
  boat->AdsBackHome();
  EXPECT_FALSE(boat->IsGoExplore);
  EXPECT_EQ(boat->FishWood->ShownPieces(false), 10);
  // Home along its way back, the crew still aboard until it berths.
  Frames(60);
  EXPECT_TRUE(boat->IsSailing());
  EXPECT_LT(boat->ModelParent->position().z, boat->outSide->position().z - 1);
  EXPECT_GT(boat->ModelParent->position().z, berth.z + 1);
  ASSERT_FALSE(boat->CharacterList.empty());
  EXPECT_EQ(first->transform()->parent(), boat->PosList[0].get());
  Frames(6 * 60);
  EXPECT_FALSE(boat->IsSailing());
  // The boat comes to rest at the last point of its way back, which is where the crew is let off.
  EXPECT_NEAR(boat->ModelParent->position().z, boat->BackLinePath->GetPath().back().z, 1e-4);
  EXPECT_TRUE(boat->CharacterList.empty());
  EXPECT_EQ(first->transform()->parent(), CharacterManager::Instance()->transform());
  EXPECT_TRUE(first->IsWalking());
  boat->GetReward();
  EXPECT_EQ(boat->FishWood->ShownPieces(true), 0);
  EXPECT_TRUE(boat->RepairObj->activeSelf());
  boat->SetRepair(false);
  EXPECT_FALSE(boat->RepairObj->activeSelf());
}

TEST_F(DiscoveryTest, ANewVoyageWhileTheBoatSailsHomeSendsTheLastCrewAshoreFirst) {
  std::vector<int> ids = Crew(2);
  ASSERT_EQ(ids.size(), 2u);
  boat->GoExplore({ids[0]});
  // Six seconds are enough for the boat to reach its place at sea, so the way home starts from
  // there.
  Frames(6 * 60);
  Character* last = boat->CharacterList.at(0).get();
  boat->AdsBackHome();
  // Half a second into the return the boat is still sailing and its sailor still aboard, which is
  // the state the next voyage has to clear up.
  Frames(30);
  ASSERT_TRUE(boat->IsSailing());
  boat->GoExplore({ids[1]});
  EXPECT_EQ(last->transform()->parent(), CharacterManager::Instance()->transform()) << "not left on deck";
  EXPECT_TRUE(last->IsWalking());
  // Only the new sailor is listed; the one from the last voyage is not carried over.
  ASSERT_EQ(boat->CharacterList.size(), 1u);
  EXPECT_EQ(boat->CharacterList[0].get(), CharacterManager::Instance()->GetCharacter(ids[1]));
  Frames(6 * 60);
  EXPECT_NEAR(boat->ModelParent->position().z, boat->outSide->position().z, 1e-4);
}

TEST_F(DiscoveryTest, ANewLevelAtSeaKeepsTheCrewAboardAndOneAfterTheVoyageLeavesThemAshore) {
  std::vector<int> ids = Crew(1);
  ASSERT_EQ(ids.size(), 1u);
  boat->GoExplore(ids);
  Frames(6 * 60);
  // A handle and not a plain pointer: it turns false when its object is destroyed, which is how
  // the test sees that the sailor outlives the deck.
  engine::Handle<Character> sailor = boat->CharacterList.at(0);
  const engine::Handle<engine::Transform> oldPlace = boat->PosList.at(0);
  // A new model for the next level, so that the old deck is replaced while someone stands on it.
  OfferLevelModel();
  UpgradeManager::Instance()->SetBuildingLevel(16, 2);
  boat->BuildUpGrade(2);
  Frames(5);
  ASSERT_TRUE(sailor) << "the old deck goes, its sailor does not";
  EXPECT_FALSE(oldPlace) << "the old deck is gone";
  EXPECT_EQ(sailor->transform()->parent(), boat->PosList.at(0).get()) << "on the new deck";
  // The parent of a place is the group of crew places, and that group has to hang from
  // ModelParent, the object that sails.
  EXPECT_EQ(boat->PosList[0]->parent()->parent(), boat->ModelParent.get()) << "which rides on the boat";
  boat->AdsBackHome();
  Frames(6 * 60);
  ASSERT_TRUE(boat->CharacterList.empty());
  // The same level change with nobody aboard: the sailor now ashore must not be fetched back onto
  // the new deck.
  OfferLevelModel();
  UpgradeManager::Instance()->SetBuildingLevel(16, 3);
  boat->BuildUpGrade(3);
  Frames(5);
  EXPECT_EQ(sailor->transform()->parent(), CharacterManager::Instance()->transform()) << "ashore stays ashore";
}

TEST_F(DiscoveryTest, TheDiamondUnitPreviewsOnlyBeforeItIsBuilt) {
  auto tip = [] {
    // The search includes inactive objects, as the tip has to be found while it is hidden too.
    for (auto* item : engine::Runtime::Current().FindObjectsOfType<UpgradeTipItem>(true)) {
      if (item->Id == 160501) return item;
    }
    // The cast gives both returns the same type, which the lambda needs to have its return type
    // deduced.
    return static_cast<UpgradeTipItem*>(nullptr);
  };
  ASSERT_NE(tip(), nullptr);
  boat->CreateGreenMode(160401);  // no preview for the other units
  EXPECT_FALSE(tip()->gameObject()->activeSelf());
  boat->CreateGreenMode(160501);
  EXPECT_TRUE(tip()->gameObject()->activeSelf());
  // Hides the tip shown just before, so that the last check tells whether the built unit brings it
  // up again.
  UpgradeTipsMgr::HideAll();
  UpgradeManager::Instance()->SetUnitLevel(160501, 1);
  boat->CreateGreenMode(160501);
  EXPECT_FALSE(tip()->gameObject()->activeSelf());
}

TEST_F(DiscoveryTest, TheCargoDisplayShowsPiecesByProgress) {
  DiscoveryFishWood* cargo = boat->FishWood.get();
  cargo->InitChangePecent(4);
  EXPECT_EQ(cargo->ShownPieces(true), 0);
  cargo->ChangeWoodFoodChild(0.25f);
  EXPECT_EQ(cargo->ShownPieces(true), 3);  // pieces 0, 1 and 2
  cargo->ChangeWoodFoodChild(0);
  EXPECT_EQ(cargo->ShownPieces(true), 3);  // no change at 0
  // The layout stops at 10, so 14 is cut down to it.
  cargo->InitChangePecent(14);
  EXPECT_EQ(cargo->CurFoodPecent, 10);
}

}  // namespace
}  // namespace driftholm::testing
