/*
 * Checks that G turns names into resource and UI model types, and that an unknown name gives None
 * and an error line.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/core/G.h"

using namespace driftholm;

TEST(G, EnumTypesByName) {
  EXPECT_EQ(G::GetEnumType("Wood"), ResourcesType::Wood);
  EXPECT_EQ(G::GetEnumType("CurrenyChest"), ResourcesType::CurrenyChest);
  EXPECT_EQ(G::GetUIModelType("Shop"), UIModelType::Shop);
  EXPECT_EQ(G::GetUIModelType("FishingGame"), UIModelType::FishingGame);
  // Empty, wrong case and unknown: matching is exact, so "wood" is not Wood.
  for (const char* bad : {"", "wood", "Nothing"}) {
    engine::Log::Clear();
    EXPECT_EQ(G::GetEnumType(bad), ResourcesType::None) << bad;
    EXPECT_EQ(G::GetUIModelType(bad), UIModelType::None) << bad;
    EXPECT_TRUE(engine::Log::Contains("资源类型转换失败 " + std::string(bad), engine::LogLevel::Error)) << bad;
  }
  for (const auto& entry : AllUIModelTypes()) EXPECT_EQ(G::GetUIModelType(entry.name), entry.type) << entry.name;
}
