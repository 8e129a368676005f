/*
 * Starts from director rows that pass the check, spoils one thing at a time and expects
 * CheckDirectorData to report that fault and nothing else. A second test does the same for the
 * lists that refer to rows by id.
 */
#include <gtest/gtest.h>

#include "game/actors/DirectorDataCheck.h"

namespace driftholm {
namespace {

// The baseline must produce no report line, because the tests count lines exactly. A new rule in
// the check has to be met here too.
DirectorData Good(int id) {
  DirectorData d;
  d.id = id;
  d.effect = {"KitchenStove"};
  DirectorUpgradeData row;
  row.effectValues = {500};
  d.directorUpgradeData = {row};
  return d;
}

TEST(DirectorDataCheck, RowsTheModelCannotUseAreReported) {
  struct Case {
    const char* what;
    void (*breakIt)(DirectorData&);
    const char* mentions;
  };
  const Case cases[] = {
      {"quality", [](DirectorData& d) { d.quality = 3; }, "quality 3"},
      {"unlock", [](DirectorData& d) { d.unlockCount = 0; }, "unlockCount"},
      {"employ", [](DirectorData& d) { d.employType = "stars"; }, "employType 'stars'"},
      {"building", [](DirectorData& d) { d.OnBuildId = 42; }, "OnBuildId 42"},
      {"effect", [](DirectorData& d) { d.effect = {"Stove"}; }, "effect 'Stove'"},
      {"values", [](DirectorData& d) { d.directorUpgradeData[0].effectValues.clear(); }, "no effectValues"},
      {"counts", [](DirectorData& d) {
         // Two values for three effects leave the third without one.
         d.effect = {"KitchenStove", "KitchenTable", "KitchenFridge"};
         d.directorUpgradeData[0].effectValues = {1, 2};
       }, "one per effect"},
  };
  for (const auto& c : cases) {
    DirectorJsonData data;
    data.directorDatas = {Good(1), Good(2)};
    // Row 1 stays valid, so a single line in the report also shows that the fault is not blamed on
    // the wrong row.
    c.breakIt(data.directorDatas[1]);
    DataCheckReport report;
    CheckDirectorData(data, {{1, {1, 2}}}, "manager_data", report);
    EXPECT_TRUE(report.Mentions(c.mentions)) << c.what;
    EXPECT_EQ(report.lines().size(), 1u) << c.what;
  }
}

TEST(DirectorDataCheck, ScenesAndTheShopNameRowsThatExist) {
  DirectorJsonData data;
  data.directorDatas = {Good(1), Good(1)};
  data.ShopDirectorIdList = {8};
  DataCheckReport report;
  // Scene -1 lists director 1 as well and must add no line. That leaves three faults: the repeated
  // id 1, the 5 in scene 1 and the 8 in the shop.
  CheckDirectorData(data, {{1, {1, 5}}, {-1, {1}}}, "manager_data", report);
  EXPECT_TRUE(report.Mentions("director 1 is listed twice"));
  EXPECT_TRUE(report.Mentions("scene 1 lists director 5"));
  EXPECT_TRUE(report.Mentions("the shop lists director 8"));
  EXPECT_EQ(report.lines().size(), 3u);
}

}  // namespace
}  // namespace driftholm
