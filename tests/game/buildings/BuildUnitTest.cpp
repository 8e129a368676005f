#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "game/buildings/BuildUnit.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class BuildUnitTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    engine::PrefabRegistry::Register("UnitModelTest", [](engine::Transform* parent) {
      auto* o = engine::GameObject::Create("Model");
      if (parent) o->transform()->SetParent(parent, false);
      return o;
    });
    for (const char* key : {"Units/Stool_Lv1", "Units/Stool_Lv2", "Units/Stool_Lv3"}) {
      engine::Assets::Current().manifest().Add(
          engine::AssetEntry{key, engine::AssetKind::Prefab, engine::Json("UnitModelTest"), key});
    }
  }
  void TearDown() override {
    engine::PrefabRegistry::Unregister("UnitModelTest");
    WorldFixture::TearDown();
  }
  BuildUnit* Unit(std::vector<std::string> keys) {
    auto* o = engine::GameObject::Create("Stool");
    auto* unit = o->AddComponent<BuildUnit>();
    unit->modelNameList = std::move(keys);
    return unit;
  }
};

TEST_F(BuildUnitTest, ALevelBeyondTheModelsDoesNothingAndOneWithinLoadsItsKey) {
  BuildUnit* two = Unit({"Units/Stool_Lv1", "Units/Stool_Lv2"});
  two->DiamondUpgrade(3);
  Frames(5);
  EXPECT_FALSE(two->curAnimatorModelParent);
  EXPECT_FALSE(two->creating);

  BuildUnit* three = Unit({"Units/Stool_Lv1", "Units/Stool_Lv2", "Units/Stool_Lv3"});
  int loaded = 0;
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
  EXPECT_NE(three->curAnimatorModelParent.get(), old);
}

TEST_F(BuildUnitTest, AModelThatFailsToLoadLetsTheNextSwapTryAgain) {
  BuildUnit* unit = Unit({"Units/NoSuchModel", "Units/Stool_Lv2"});
  unit->DiamondUpgrade(1);
  Frames(5);
  EXPECT_FALSE(unit->curAnimatorModelParent);
  EXPECT_TRUE(engine::Log::Contains("unit model Units/NoSuchModel did not load"));
  unit->DiamondUpgrade(2);
  Frames(5);
  ASSERT_TRUE(unit->curAnimatorModelParent);
  EXPECT_EQ(unit->curAnimatorModelParent->name(), "Units/Stool_Lv2");
}

}  // namespace
}  // namespace driftholm::testing
