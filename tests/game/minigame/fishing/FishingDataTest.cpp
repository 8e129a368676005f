// The fishing configuration's derived values, lookups and gear roll, on small tables.
#include <gtest/gtest.h>

#include <deque>

#include "engine/Json.h"
#include "engine/Resources.h"
#include "game/minigame/fishing/FishingData.h"

using namespace driftholm;
using namespace driftholm::MInigame_Fishing;

namespace {

// Init runs after the parse because the values it derives, such as the running weights, come from
// the rows just read. A failed parse is reported but does not stop the test, since EXPECT_TRUE is
// not fatal.
FishingData Read(const std::string& json) {
  FishingData data;
  EXPECT_TRUE(engine::ParseRecord(json, data, "test"));
  data.Init();
  return data;
}

FishData Species(int id, int rare = 0) {
  FishData f;
  f.id = id;
  f.isRare = rare;
  return f;
}

}  // namespace

// Each weight is a running total over the row's entries: 40, then 40 + 10 = 50, then 50 + 50 =
// 100. The species ids keep the same order, so one index serves both lists.
TEST(FishingData, EntriesBuildCumulativeWeightsInTheirOrder) {
  FishingData data = Read(R"({"fishDatas": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}, {"id": 6}, {"id": 7}],
                              "fishingDepthData": [{"depthMin": 1, "depthMax": 50, "fishId": ["3,40", "5,10", "7,50"]}]})");
  const FishingDepthData& row = data.fishingDepthData[0];
  EXPECT_EQ(row.fishWeight, (std::vector<int>{40, 50, 100}));
  EXPECT_EQ(row.speciesIds, (std::vector<int>{3, 5, 7}));
}

// Checked at two levels: ParseFishEntry must refuse the text, and Init must then leave the refused
// entry without any weight.
TEST(FishingData, AnEntryThatIsNotTwoNumbersIsNeverDrawn) {
  struct Case {
    const char* entry;
    bool ok;
  };
  // The refused forms are a missing number on either side, a wrong separator, a third number, a
  // letter and a leading space.
  for (const Case& c : {Case{"3,40", true}, Case{"3,", false}, Case{",4", false}, Case{"3;40", false},
                        Case{"3,4,5", false}, Case{"a,4", false}, Case{" 3,4", false}}) {
    int id = 0, weight = 0;
    EXPECT_EQ(ParseFishEntry(c.entry, id, weight), c.ok) << c.entry;
  }
  // The bad middle entry keeps its slot but repeats the total before it: 10, 10 + 0, 10 + 5 = 15.
  // A zero-wide step can't be picked, and the later entries keep their index in fishId.
  FishingData data = Read(R"({"fishingDepthData": [{"fishId": ["1,10", "x", "2,5"]}]})");
  EXPECT_EQ(data.fishingDepthData[0].fishWeight, (std::vector<int>{10, 10, 15}));
}

// Only species 2 is marked rare, so only its own step of the running total may grow; the totals
// after it move along by the same amount.
TEST(FishingData, RareSpeciesWeighMoreWithTheRareRatio) {
  FishingData data;
  data.fishDatas = {Species(1), Species(2, 1), Species(3)};
  FishingDepthData row;
  row.fishId = {"1,40", "2,10", "3,50"};
  data.fishingDepthData = {row};
  data.Init();
  // The ratio counts in ten-thousandths: 5000 adds half, so the rare weight 10 becomes 15 and the
  // totals are 40, 55, 105.
  data.UpdateWeight(5000);
  EXPECT_EQ(data.fishingDepthData[0].fishWeight, (std::vector<int>{40, 55, 105}));
  // Going back to 0 gives the plain totals again, so each update must start from the entries' own
  // weights and not from the last result.
  data.UpdateWeight(0);
  EXPECT_EQ(data.fishingDepthData[0].fishWeight, (std::vector<int>{40, 50, 100}));
}

// Ids and levels count from 1. Anything below takes the first row and anything above takes the
// last, so callers may ask for a level past the end of a table.
TEST(FishingData, LookupsClampToTheTable) {
  FishingData data = Read(R"({"fishDatas": [{"id": 1, "food": 10}, {"id": 2, "food": 20}, {"id": 3, "food": 30}],
                              "depthUpgradeData": [{"value": 50}, {"value": 80}],
                              "skillLevelDatas": [{"needSkillExp": 20, "adExp": 7}, {"needSkillExp": 2, "needSkillExpUnit": "K"}]})");
  EXPECT_EQ(data.GetFishData(0).food, 10);
  EXPECT_EQ(data.GetFishData(-3).food, 10);
  EXPECT_EQ(data.GetFishData(4).food, 30);
  EXPECT_EQ(data.GetDepthValue(0).value, 50);
  EXPECT_EQ(data.GetDepthValue(1).value, 50);
  EXPECT_EQ(data.GetDepthValue(9).value, 80);
  EXPECT_EQ(data.GetSkillLevelExp(1), Currency(20));
  // The unit scales the number: 2 with "K" is 2000.
  EXPECT_EQ(data.GetSkillLevelExp(2), Currency(2000));
  EXPECT_EQ(data.GetAdExp(1), Currency(7));
  // A table the file lacks answers a row of nothing rather than reading past its end.
  EXPECT_EQ(data.GetExpBonusValue(3).value, 0);
}

// The number of prices is the limit, and a purchase counts from 0. Purchase 3 is past the three
// prices and repeats the last one, 80; -1 takes the first. With no prices both the limit and the
// price are 0.
TEST(FishingData, ThePriceListIsTheDaysLimit) {
  struct Case {
    std::vector<int> prices;
    int limit;
    std::vector<int> asked;  // the price of purchases 0, 1, 2, 3
  };
  for (const Case& c : {Case{{20, 40, 80}, 3, {20, 40, 80, 80}}, Case{{}, 0, {0, 0, 0, 0}}}) {
    FishingData data;
    data.fishingBase.diamondRewardFishingCount = c.prices;
    EXPECT_EQ(data.DiamondPurchaseLimit(), c.limit);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data.GetDiamondRewardFishingValue(i), c.asked[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(data.GetDiamondRewardFishingValue(-1), c.asked[0]);
  }
}

// A drop needs a chance roll lower than the row's ratio, so with 5000 a roll of 4999 drops and
// 5000 does not. The row below is the last one whose value the sum has reached; the row reached is
// the next one up, or the same one at the end of the table.
TEST(FishingData, TheGearRollTakesItsChanceFromTheRowBelowAndItsAmountFromTheRowReached) {
  struct Case {
    int sum;
    std::vector<int> rolls;  // chance, then amount
    std::vector<std::pair<int, int>> ratios;  // (value, ratio) of the three rows
    int gear;
    std::pair<int, int> amountRange;  // what the amount roll was offered
  };
  const Case cases[] = {
      // A sum of 5 takes its chance from row 0 (5000) and its amount from row 1 (2 .. 4).
      {5, {4999, 3}, {{0, 5000}, {10, 8000}, {30, 10000}}, 3, {2, 4}},
      {5, {5000, 3}, {{0, 5000}, {10, 8000}, {30, 10000}}, 0, {2, 4}},
      // 30 and more: row 2 for both.
      {30, {9999, 9}, {{0, 5000}, {10, 8000}, {30, 10000}}, 9, {8, 9}},
      {400, {0, 8}, {{0, 5000}, {10, 8000}, {30, 10000}}, 8, {8, 9}},
      // Below the first row: the first row for both.
      {-1, {0, 1}, {{0, 5000}, {10, 8000}, {30, 10000}}, 1, {1, 1}},
      // A chance of 0 never drops, not even on a roll of 0; 10000 always does.
      {30, {0, 9}, {{0, 0}, {10, 0}, {30, 0}}, 0, {8, 9}},
      {30, {9999, 9}, {{0, 10000}, {10, 10000}, {30, 10000}}, 9, {8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sum " + std::to_string(c.sum));
    FishingData data;
    const std::pair<int, int> amounts[] = {{1, 1}, {2, 4}, {8, 9}};
    for (std::size_t i = 0; i < 3; ++i) {
      ValueDrop d;
      d.value = c.ratios[i].first;
      d.ratio = c.ratios[i].second;
      d.minValue = amounts[i].first;
      d.maxValue = amounts[i].second;
      data.valueDrops.push_back(d);
    }
    std::vector<std::pair<int, int>> offered;
    std::deque<int> rolls(c.rolls.begin(), c.rolls.end());
    // Stands in for the random source: it records the range it was offered and answers with the
    // scripted number. Each case scripts just two rolls, so there is no number to hand out for a
    // third.
    const int gear = data.GetDropValueValue(c.sum, [&](int min, int max) {
      offered.emplace_back(min, max);
      const int r = rolls.front();
      rolls.pop_front();
      return r;
    });
    EXPECT_EQ(gear, c.gear);
    // Fatal, because the next lines index both entries. The amount is rolled even when the chance
    // has failed, as in the case of 5000 against 5000, where the gear is 0.
    ASSERT_EQ(offered.size(), 2u) << "both rolls are made, the chance first";
    EXPECT_EQ(offered[0], (std::pair<int, int>{0, 9999}));
    EXPECT_EQ(offered[1], c.amountRange);
  }
}

TEST(FishingData, TheShippedConfigurationReads) {
  auto text = engine::Resources::LoadText(FishingData::kPath);
  // Must stop the test here, as the text is dereferenced next.
  ASSERT_TRUE(text.has_value());
  FishingData data;
  ASSERT_TRUE(engine::ParseRecord(*text, data, FishingData::kPath));
  data.Init();
  EXPECT_GE(data.fishDatas.size(), 10u);
  EXPECT_EQ(data.fishingBase.dailyFishingCount, 5);
  EXPECT_EQ(data.DiamondPurchaseLimit(), 3);
  // Every row draws something: its weights add up.
  for (const auto& row : data.fishingDepthData) EXPECT_GT(row.fishWeight.back(), 0) << row.id;
}
