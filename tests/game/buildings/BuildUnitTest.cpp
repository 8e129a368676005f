/*
 * Runs building units and unlock hints through real frames and checks what becomes visible. A unit
 * takes a level, loads the model whose key sits at level minus one in modelNameList, and holds the
 * result in curAnimatorModelParent, which is read after a few frames have passed. The first
 * fixture builds lone units on a stub prefab, while the diamond unit tests use the units already
 * standing in World 1. There the level is stored in UpgradeManager before BuildManager is told,
 * and the object, its model and the bedroom's birds must follow.
 */
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "game/buildings/BuildUnit.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/DiamondUnitProp.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class BuildUnitTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    // The factory names its object "Model", so the key that the tests later read as the model's
    // name must have been given during loading.
    engine::PrefabRegistry::Register("UnitModelTest", [](engine::Transform* parent) {
      auto* o = engine::GameObject::Create("Model");
      if (parent) o->transform()->SetParent(parent, false);
      return o;
    });
    // The three keys lead to the same factory, which leaves the loaded object's name as the sign
    // of which level was chosen.
    for (const char* key : {"Units/Stool_Lv1", "Units/Stool_Lv2", "Units/Stool_Lv3"}) {
      engine::Assets::Current().manifest().Add(
          engine::AssetEntry{key, engine::AssetKind::Prefab, engine::Json("UnitModelTest"), key});
    }
  }
  void TearDown() override {
    // The registration was made through a static call under a fixed name, so it is withdrawn by
    // that name and not left for the next test to run into.
    engine::PrefabRegistry::Unregister("UnitModelTest");
    WorldFixture::TearDown();
  }
  // Makes a unit that stands outside a building, with the given keys as its level list: level 1
  // reads keys[0], level 3 reads keys[2].
  BuildUnit* Unit(std::vector<std::string> keys) {
    auto* o = engine::GameObject::Create("Stool");
    auto* unit = o->AddComponent<BuildUnit>();
    unit->modelNameList = std::move(keys);
    return unit;
  }
};

TEST_F(BuildUnitTest, ALevelBeyondTheModelsDoesNothingAndOneWithinLoadsItsKey) {
  BuildUnit* two = Unit({"Units/Stool_Lv1", "Units/Stool_Lv2"});
  // Level 3 would need index 2 of a list of two. No load may begin, so creating must be false as
  // well as the model empty.
  two->DiamondUpgrade(3);
  Frames(5);
  EXPECT_FALSE(two->curAnimatorModelParent);
  EXPECT_FALSE(two->creating);

  BuildUnit* three = Unit({"Units/Stool_Lv1", "Units/Stool_Lv2", "Units/Stool_Lv3"});
  int loaded = 0;
  // Counts completed loads, so one swap that reported twice would show up as 2.
  three->AddLoadCompleAction([&loaded] { ++loaded; });
  three->DiamondUpgrade(3);
  Frames(5);
  ASSERT_TRUE(three->curAnimatorModelParent);
  EXPECT_EQ(three->curAnimatorModelParent->name(), "Units/Stool_Lv3");
  EXPECT_EQ(loaded, 1);
  // The next level's model replaces it.
  engine::GameObject* old = three->curAnimatorModelParent.get();
  three->DiamondUpgrade(2);
  Frames(5);
  EXPECT_EQ(three->curAnimatorModelParent->name(), "Units/Stool_Lv2");
  // The old pointer serves for its address alone. It must not be dereferenced here, since the
  // object it named has been replaced.
  EXPECT_NE(three->curAnimatorModelParent.get(), old);
}

TEST_F(BuildUnitTest, AModelThatFailsToLoadLetsTheNextSwapTryAgain) {
  // The first key was never added to the manifest, so level 1 fails while level 2 can load.
  BuildUnit* unit = Unit({"Units/NoSuchModel", "Units/Stool_Lv2"});
  unit->DiamondUpgrade(1);
  Frames(5);
  EXPECT_FALSE(unit->curAnimatorModelParent);
  EXPECT_TRUE(engine::Log::Contains("unit model Units/NoSuchModel did not load"));
  // The failed load must leave nothing behind that holds up a later one: this call reads index 1
  // and has to end with a model.
  unit->DiamondUpgrade(2);
  Frames(5);
  ASSERT_TRUE(unit->curAnimatorModelParent);
  EXPECT_EQ(unit->curAnimatorModelParent->name(), "Units/Stool_Lv2");
}

}  // namespace
}  // namespace driftholm::testing

namespace driftholm::testing {
namespace {

class UnlockHintTest : public WorldFixture {};

// A hint at the locked kitchen, with its four state objects.
BuildUnlockTips* KitchenHint() {
  auto* o = engine::GameObject::Create("KitchenHint");
  auto* tips = o->AddComponent<BuildUnlockTips>();
  // The four states start switched off, so one found active later was turned on by the hint. They
  // are in place before Init runs.
  for (auto* h : {&tips->NeedUnlockObj, &tips->NoMoneyObj, &tips->UnlockObj, &tips->UnlockingObj}) {
    auto* state = engine::GameObject::Create("State");
    state->transform()->SetParent(o->transform(), false);
    state->SetActive(false);
    *h = engine::Handle<engine::GameObject>(state);
  }
  tips->Init(IdBuildUnit::Kitchen);
  return tips;
}

TEST_F(UnlockHintTest, AHintRefreshesAtMostFiveTimesASecond) {
  StartWorld();
  // Both cases cover one second. At 60 frames the 0.2 s spacing allows 5 refreshes; frames of 0.25
  // s are longer than the spacing, so each of the 4 may refresh once.
  const struct {
    double dt;
    int frames, refreshes;
  } cases[] = {{1.0 / 60, 60, 5}, {0.25, 4, 4}};
  for (const auto& c : cases) {
    BuildUnlockTips* tips = KitchenHint();
    // One frame passes before the counter is read, which keeps the refreshes of the hint's start
    // out of the difference.
    Frames(1);
    const int before = tips->refreshes;
    Frames(c.frames, c.dt);
    // The tolerance of one allows for where within an interval the counting begins.
    EXPECT_NEAR(tips->refreshes - before, c.refreshes, 1) << c.dt;
    // The kitchen is locked and cannot be paid for at the start: exactly one state shows.
    int shown = 0;
    for (auto* h : {&tips->NeedUnlockObj, &tips->NoMoneyObj, &tips->UnlockObj, &tips->UnlockingObj}) shown += (*h)->activeSelf();
    EXPECT_EQ(shown, 1) << c.dt;
    EXPECT_FALSE(tips->UnlockingObj->activeSelf());
  }
}

}  // namespace
}  // namespace driftholm::testing

namespace driftholm::testing {
namespace {

// World 1's diamond units in their buildings: each level shows its own model, the object itself
// only from level 1; the bedroom's model carries a bird per standing bed.
class DiamondUnitTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
  }
  // Stores the level first and announces it second, so code that asks UpgradeManager during the
  // announcement finds the new level. The frames afterwards give the model time to load.
  void Raise(int unit, int level) {
    UpgradeManager::Instance()->SetUnitLevel(unit, level);
    BuildManager::Instance()->UnitUpGrade(unit, level);
    Frames(5);
  }
};

TEST_F(DiamondUnitTest, TheCampsDiamondUnitsShowTheModelOfTheirLevel) {
  BuildSceneBase* camp = BuildManager::Instance()->GetBuild(10);
  for (int unit : {100801, 100901}) {
    BuildUnit* object = camp->GetBuildUnit(unit);
    ASSERT_NE(object, nullptr) << unit;
    EXPECT_FALSE(object->gameObject()->activeSelf()) << "hidden before its first level";
    Raise(unit, 1);
    EXPECT_TRUE(object->gameObject()->activeSelf());
    ASSERT_TRUE(object->curAnimatorModelParent) << unit;
    EXPECT_EQ(object->curAnimatorModelParent->name(), object->modelNameList[0]);
    // Goes from 1 straight to 3. The model must come from index 2, without level 2 having been
    // shown in between.
    Raise(unit, 3);
    ASSERT_TRUE(object->curAnimatorModelParent);
    EXPECT_EQ(object->curAnimatorModelParent->name(), object->modelNameList[2]) << "the third level's model";
    EXPECT_EQ(object->GetComponent<DiamondUnitProp>()->cacheLevel, 3);
  }
}

TEST_F(DiamondUnitTest, TheBedroomsDiamondModelShowsABirdPerStandingBed) {
  auto* bedroom = dynamic_cast<Bedroom*>(BuildManager::Instance()->GetBuild(15));
  ASSERT_NE(bedroom, nullptr);
  UpgradeManager::Instance()->SetBuildingLevel(15, 1);
  BuildManager::Instance()->BuildUpGrade(15, 1);
  Frames(10);
  // Two beds stand before the diamond unit gets its first model, so that model has to pick up beds
  // raised earlier and not just later unlocks.
  for (int bed : {150101, 150102}) Raise(bed, 1);
  Raise(150201, 1);
  BuildUnit* diamond = bedroom->GetBuildUnit(150201);
  ASSERT_NE(diamond, nullptr);
  ASSERT_TRUE(diamond->curAnimatorModelParent);
  Seat* birds = diamond->curAnimatorModelParent->GetComponentInChildren<Seat>(true);
  ASSERT_NE(birds, nullptr);
  // Reads the four birds in order; a place without an object counts as not shown.
  auto shown = [&] {
    std::vector<bool> out;
    for (int i = 0; i < 4; ++i) out.push_back(birds->At(i) && birds->At(i)->activeSelf());
    return out;
  };
  // The expectation is built from the stored levels, not from fixed values, and so holds whatever
  // beds the world starts with. Bird i belongs to bed 150101 + i.
  const std::vector<bool> beds = {UpgradeManager::Instance()->GetUnitLevel(150101) > 0,
                                  UpgradeManager::Instance()->GetUnitLevel(150102) > 0,
                                  UpgradeManager::Instance()->GetUnitLevel(150103) > 0,
                                  UpgradeManager::Instance()->GetUnitLevel(150104) > 0};
  EXPECT_EQ(shown(), beds);
  Raise(150103, 1);
  bedroom->UnitUnlock(150103);
  EXPECT_TRUE(birds->At(2)->activeSelf()) << "a new bed brings its bird";
  // A new model of the diamond unit shows them again.
  Raise(150201, 2);
  ASSERT_TRUE(diamond->curAnimatorModelParent);
  // The Seat has to be fetched again, because the earlier pointer belongs to the model that level
  // 2 replaced.
  birds = diamond->curAnimatorModelParent->GetComponentInChildren<Seat>(true);
  ASSERT_NE(birds, nullptr);
  EXPECT_TRUE(birds->At(2)->activeSelf());
}

}  // namespace
}  // namespace driftholm::testing
