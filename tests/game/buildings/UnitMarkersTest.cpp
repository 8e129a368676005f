/*
 * Checks where a UnitFxTag places its markers and how many it creates. Each test sets a unit's
 * level, builds a tag, calls CreateFx and reads the result back from the shared marker pool
 * through Markers. The pool outlives a single tag, so Clear has to run between rounds or earlier
 * markers would be counted again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Runtime.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/UnitFxTag.h"
#include "game/core/PoolManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class UnitMarkersTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    um = UpgradeManager::Instance();
  }
  // A tag with `n` marker positions at x = 0, 1, ...
  UnitFxTag* Tag(int target, int n) {
    // The position objects are made before the component is added, so the tag finds them in place.
    auto* o = engine::GameObject::Create("FxTag");
    for (int i = 0; i < n; ++i) {
      auto* at = engine::GameObject::Create("Pos" + std::to_string(i));
      at->transform()->SetParent(o->transform(), false);
      at->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
    }
    auto* tag = o->AddComponent<UnitFxTag>();
    tag->UnitId = target;
    tag->TargetId = target;
    tag->IsAllShow = false;
    return tag;
  }
  // The x of every marker shown now.
  std::vector<float> Markers() {
    std::vector<float> xs;
    auto* pool = PoolManager::Instance()->GetPool(UnitFxTag::kPool);
    if (!pool) return xs;
    for (const auto& h : pool->livePool) {
      if (h && h->activeSelf()) xs.push_back(h->transform()->position().x);
    }
    // Sorted, so that the comparison does not depend on the pool's order.
    std::sort(xs.begin(), xs.end());
    return xs;
  }
  void Clear() {
    if (auto* pool = PoolManager::Instance()->GetPool(UnitFxTag::kPool)) {
      // Walks a copy, so that removing objects cannot disturb the loop.
      auto live = pool->livePool;
      for (const auto& h : live) {
        if (h) pool->RemoveGameObject(h.get());
      }
    }
  }
  UpgradeManager* um = nullptr;
};

TEST_F(UnitMarkersTest, LevelSettingsTakeTheLastAtOrBelowTheUnitsLevelElseTheFirst) {
  const int unit = IdBuildUnit::CampFurniture3;
  // The settings stand at levels 1 and 4, placed at x = 10 and x = 40. Level 3 still takes 10,
  // level 9 takes 40, and level 0, below both, falls back to the first.
  const struct {
    int level;
    float x;
  } cases[] = {{0, 10}, {1, 10}, {3, 10}, {4, 40}, {9, 40}};
  for (const auto& c : cases) {
    Clear();
    um->SetUnitLevel(unit, c.level);
    // With no positions of its own, the tag can take its marker only from fxSettings.
    UnitFxTag* tag = Tag(unit, 0);
    tag->IsEasyMode = false;
    for (int level : {1, 4}) {
      auto* at = engine::GameObject::Create("At" + std::to_string(level));
      at->transform()->SetPosition({10.0f * static_cast<float>(level), 0, 0});
      tag->fxSettings.push_back({level, {engine::Handle<engine::GameObject>(at)}});
    }
    EXPECT_EQ(tag->CreateFx(), 1) << c.level;
    EXPECT_EQ(Markers(), std::vector<float>{c.x}) << c.level;
  }
}

TEST_F(UnitMarkersTest, AsManyMarkersAsTheLevelOrTheValue) {
  const int unit = IdBuildUnit::CampFurniture3;
  um->SetUnitLevel(unit, 2);
  UnitFxTag* byLevel = Tag(unit, 5);
  EXPECT_EQ(byLevel->CreateFx(), 2);
  EXPECT_EQ(Markers(), (std::vector<float>{0, 1}));
  Clear();
  um->SetUnitLevel(unit, 9);
  EXPECT_EQ(byLevel->CreateFx(), 5) << "never more than its positions";
  Clear();
  UnitFxTag* byValue = Tag(unit, 5);
  byValue->IsUseLevelNumber = false;
  const int shown = byValue->CreateFx();
  // The value is cut to a whole number and held to the tag's five positions.
  EXPECT_EQ(shown, std::min(5, static_cast<int>(um->GetUnitValue(unit)))) << "the value's whole part";
}

}  // namespace
}  // namespace driftholm::testing
