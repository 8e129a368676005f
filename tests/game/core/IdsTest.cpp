/*
 * Pins down how building and unit ids are cut apart by their decimal digits, with tables that pair
 * an id with the expected slice. Ids nest: 130405 is unit 5 of type 1304, which belongs to
 * building 13. Later tests check that a type expands to its units, that names fall back to
 * numbers, and that posts map to their hosting buildings.
 */
#include <gtest/gtest.h>

#include "game/core/Ids.h"

using namespace driftholm;

TEST(IdBuildUnitTest, SlicesDigits) {
  struct Case { int (*op)(int); int id; int expected; };
  // The rows sit on the range edges: GetUnitType gives 0 for 10000 but 1000 for 10001, and
  // GetUnitNumber gives 0 for 10 but 11 for 11.
  const Case cases[] = {
      {IdBuildUnit::GetBuildingType, 9, 0},        {IdBuildUnit::GetBuildingType, 13, 13},
      {IdBuildUnit::GetBuildingType, 1302, 13},    {IdBuildUnit::GetBuildingType, 130201, 13},
      {IdBuildUnit::GetUnitType, 10000, 0},        {IdBuildUnit::GetUnitType, 10001, 1000},
      {IdBuildUnit::GetUnitType, 130405, 1304},    {IdBuildUnit::GetUnitNumber, 10, 0},
      {IdBuildUnit::GetUnitNumber, 11, 11},        {IdBuildUnit::GetUnitNumber, 130405, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(c.op(c.id), c.expected) << c.id;
  EXPECT_EQ(IdBuildUnit::GetUnitId(1401, 3), 140103);
  EXPECT_FALSE(IdBuildUnit::IsBuildingId(100));
  EXPECT_TRUE(IdBuildUnit::IsBuildingId(16));
  EXPECT_FALSE(IdBuildUnit::IsUpgradeBuilding(5012));
  EXPECT_TRUE(IdBuildUnit::IsUpgradeBuilding(130201));
}

TEST(IdBuildUnitTest, UnitListOfATypeHasTenIds) {
  auto list = IdBuildUnit::GetUnitList(1304);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front(), 130401);
  EXPECT_EQ(list.back(), 130410);
  EXPECT_EQ(IdBuildUnit::GetUnitList(130401), std::vector<int>{130401});
}

TEST(IdBuildUnitTest, UnnamedTypePrintsItsNumber) {
  EXPECT_EQ(ToName(UnitType::CatchFishTool), "CatchFishTool");
  EXPECT_EQ(ToName(static_cast<UnitType>(1405)), "1405");
  EXPECT_EQ(ToName(BuildingType::CatchFish), "CatchFish");
}

TEST(IdBuildUnitTest, EachPostIsANamedUnitOfTheBuildingThatHostsIt) {
  struct Case { int post; int building; };
  const Case cases[] = {
      {IdPost::Fishing, IdBuildUnit::CatchFish},    {IdPost::FishPorter, IdBuildUnit::CatchFish},
      {IdPost::Wood, IdBuildUnit::CatchMaterial},    {IdPost::MaterialPorter, IdBuildUnit::CatchMaterial},
      {IdPost::Chef, IdBuildUnit::Kitchen},          {IdPost::Eat, IdBuildUnit::Kitchen},
      {IdPost::Explore, IdBuildUnit::Discovery},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdBuildUnit::GetBuildingId(c.post), c.building) << c.post;
    // A post is a unit type, or one unit of a type: either way the type has a name.
    const int type = c.post < 10000 ? c.post : IdBuildUnit::GetUnitType(c.post);
    // An unnamed type prints as its number, so text that differs from the number proves that a
    // name exists.
    EXPECT_NE(ToName(static_cast<UnitType>(type)), std::to_string(type)) << c.post;
  }
}
