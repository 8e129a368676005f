// The water's bands of fish and the species they are drawn as.
#include "game/minigame/fishing/FishingFixture.h"

#include <map>
#include <set>

#include "engine/Random.h"

using namespace driftholm;
using namespace driftholm::testing;
using MInigame_Fishing::FishingDepthData;

namespace {

class FishingBandsTest : public FishingWorld {
 protected:
  void SetUp() override {
    FishingWorld::SetUp();
    Enter();
  }
  // Each entry is a text of species id and weight, so "3,40" is species 3 with weight 40.
  static FishingDepthData Row(int min, int max, std::vector<std::string> entries) {
    FishingDepthData r;
    r.depthMin = min;
    r.depthMax = max;
    r.fishId = std::move(entries);
    return r;
  }
  // Puts new depth rows in and builds their weights as the load does.
  void Rows(std::vector<FishingDepthData> rows) {
    // The table is static and shared with the manager, so a change here is what its next draw
    // uses. Init has to follow, or the new rows would be drawn without weights of their own.
    auto& data = FishingGameManager::fishingData;
    data.fishingDepthData = std::move(rows);
    data.Init();
  }
  // Counts how often the rare mark stands in a fish's name. Re-rolling a rare fish must not add a
  // second one.
  static int Marks(const std::string& name) {
    int n = 0;
    for (std::size_t at = name.find("(补)"); at != std::string::npos; at = name.find("(补)", at + 1)) ++n;
    return n;
  }
};

}  // namespace

TEST_F(FishingBandsTest, TheWaterIsFilledInTenMetreBandsToAHundredMetresBelowTheDeepestPoint) {
  FishingGameManager* m = M();
  EXPECT_EQ(m->fishPosDict.size(), 14u) << "50 m deep: bands 10 to 140";
  m->maxDepth = 500;
  m->CreateFish();
  // Keys run in tens from 10 to 90 beyond the deepest point: 500 gives a last key of 590 and 59
  // bands, the last reaching down to 600.
  ASSERT_EQ(m->fishPosDict.size(), 59u);
  EXPECT_EQ(m->fishPosDict.begin()->first, 10);
  EXPECT_EQ(m->fishPosDict.rbegin()->first, 590);
  // 59 bands of 5 to 7 fish make 295 to 413 in all.
  EXPECT_GE(m->fishList.size(), 295u);
  EXPECT_LE(m->fishList.size(), 413u);
  for (const auto& [key, band] : m->fishPosDict) {
    EXPECT_GE(band.size(), 5u);
    EXPECT_LE(band.size(), 7u);
  }
  const std::size_t before = m->fishList.size();
  m->maxDepth = 600;
  m->CreateFish();
  EXPECT_EQ(m->fishPosDict.size(), 69u) << "a deeper hook adds only the bands below";
  EXPECT_EQ(m->fishPosDict.rbegin()->first, 690);
  EXPECT_GT(m->fishList.size(), before);
  // With the depth unchanged, all the bands exist already and the call must leave them as they
  // are.
  m->CreateFish();
  EXPECT_EQ(m->fishPosDict.size(), 69u) << "nothing is made twice";
}

TEST_F(FishingBandsTest, ABandsFishLieInOrderFromItsTopAndSwimOppositeWaysInTurn) {
  for (const auto& [key, band] : M()->fishPosDict) {
    const float count = static_cast<float>(band.size());
    for (std::size_t i = 0; i < band.size(); ++i) {
      const Fish* f = band[i].get();
      const float depth = -f->startPos.y;
      // Counted from 1. With five fish in band 10 the spacing is 2 m, so the first lies at 12 to
      // 14 m and the second at 14 to 16 m: the ranges meet but do not cross, which keeps the
      // order. The last may lie at 20 to 22 m, past the band's own ten metres.
      const float n = static_cast<float>(i + 1);
      // depth = key + (10 / count) x (r + n), r in [0, 1].
      EXPECT_GE(depth, static_cast<float>(key) + 10 / count * n - 1e-3f) << key << "/" << i;
      EXPECT_LE(depth, static_cast<float>(key) + 10 / count * (n + 1) + 1e-3f) << key << "/" << i;
      EXPECT_GE(f->startPos.x, M()->leftRightBorder.x);
      EXPECT_LE(f->startPos.x, M()->leftRightBorder.y);
    }
  }
  // The first fish made swims towards -x, the next towards +x, and so on.
  const auto& list = M()->fishList;
  // The turn runs on through the whole list and does not begin again with each band.
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->direction, i % 2 == 0 ? -1 : 1) << i;
}

TEST_F(FishingBandsTest, AWeightedDrawGivesEachSpeciesAsManyRollsAsItsWeight) {
  auto& data = FishingGameManager::fishingData;
  // The weights add up to 100, so the rolls 0 to 99 cover each share exactly once.
  FishingDepthData row = Row(1, 50, {"3,40", "5,10", "7,50"});
  data.fishingDepthData = {row};
  data.Init();
  std::map<int, int> count;
  for (int roll = 0; roll < 100; ++roll) {
    // The roll is passed in as a function, here one that ignores its range and returns the loop's
    // number. A boundary wrong by one would show at once as 41 or 39 instead of 40.
    ++count[FishingGameManager::DrawSpecies(data.fishingDepthData[0], [roll](int, int) { return roll; })];
  }
  EXPECT_EQ(count, (std::map<int, int>{{3, 40}, {5, 10}, {7, 50}}));
  // A species of weight 0 is never drawn, first in its row or not.
  data.fishingDepthData = {Row(1, 50, {"3,0", "5,10", "7,0"})};
  data.Init();
  // A fixed seed makes the 2000 draws the same in each run.
  engine::Random::Seed(77);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(FishingGameManager::DrawSpecies(data.fishingDepthData[0], MInigame_Fishing::FishingRoll));
  EXPECT_EQ(seen, std::set<int>{5});
}

TEST_F(FishingBandsTest, TheLastBandOfARowGetsOneRareFishWhenNoneTurnedRare) {
  FishingGameManager* m = M();
  auto& data = FishingGameManager::fishingData;
  for (auto& f : data.fishDatas) f.isRare = 0;
  // Ids count from 1 and the list from 0, so index 1 is species 2.
  data.fishDatas[1].isRare = 1;  // species 2, never drawn on its own
  // The first row ends at 50, so band 40 is its last and band 50 already draws from the second
  // row.
  Rows({Row(1, 50, {"1,100", "2,0"}), Row(51, 2000, {"3,100"})});
  for (int cast = 0; cast < 3; ++cast) {
    m->FishRareRatioChangeFish();
    for (int key : {10, 20, 30}) {
      for (const auto& f : m->fishPosDict.at(key)) EXPECT_EQ(f->id, 1) << key;
    }
    const auto& band40 = m->fishPosDict.at(40);
    // The bound leaves out the last fish, which is the one replaced.
    for (std::size_t i = 0; i + 1 < band40.size(); ++i) EXPECT_EQ(band40[i]->id, 1);
    Fish* last = band40.back().get();
    EXPECT_EQ(last->id, 2) << "band 40 is the row's last: its last fish turns rare";
    EXPECT_EQ(last->spriteRenderer->sharedMaterial, m->glowFishMaterial) << "and glows";
    EXPECT_EQ(Marks(last->gameObject()->name()), 1) << "marked once, however many casts re-roll it";
    for (const auto& f : m->fishPosDict.at(50)) EXPECT_EQ(f->id, 3);
  }
  // Two rare species in the row: the later one is the one placed, and the mark is still one.
  data.fishDatas[0].isRare = 1;
  // Both rare species have weight 0, so the draw gives species 3 and the rare fish has to be
  // placed.
  Rows({Row(1, 50, {"1,0", "2,0", "3,100"}), Row(51, 2000, {"3,100"})});
  m->FishRareRatioChangeFish();
  EXPECT_EQ(m->fishPosDict.at(40).back()->id, 2);
  EXPECT_EQ(Marks(m->fishPosDict.at(40).back()->gameObject()->name()), 1);
}

TEST_F(FishingBandsTest, ADressedFishTakesItsSpeciesLookAndHitArea) {
  FishingGameManager* m = M();
  auto& data = FishingGameManager::fishingData;
  // One row over the whole depth with a single species turns each fish into species 4, whatever
  // the roll.
  Rows({Row(1, 3000, {"4,100"})});
  m->FishRareRatioChangeFish();
  const Fish* pike = m->fishPrefabs[3]->GetComponent<Fish>();
  const Fish* smelt = m->fishPrefabs[0]->GetComponent<Fish>();
  // The two templates must differ in width, or the checks below could not tell which one the hit
  // area came from.
  ASSERT_NE(pike->boxSize.x, smelt->boxSize.x);
  for (const auto& h : m->fishList) {
    const Fish* f = h.get();
    EXPECT_EQ(f->id, 4);
    EXPECT_EQ(f->expValue, data.GetFishData(4).expValue);
    EXPECT_EQ(f->foodValue, data.GetFishData(4).food);
    EXPECT_EQ(f->spriteRenderer->sprite, "fish_pike");
    // Hooked by its own outline, not by the first template's.
    EXPECT_FLOAT_EQ(f->rect.width, pike->boxSize.x);
    EXPECT_FLOAT_EQ(f->rect.height, pike->boxSize.y);
    EXPECT_EQ(f->fishMouthPos, pike->fishMouthPos);
  }
  // A fish drawn as the species it is already keeps its look.
  Fish* f = m->fishList.front().get();
  // A made-up sprite name serves as a marker: the next roll gives species 4 again, and dressing
  // the fish anew would overwrite it.
  f->spriteRenderer->sprite = "kept";
  m->FishRareRatioChangeFish();
  EXPECT_EQ(f->spriteRenderer->sprite, "kept");
}

TEST_F(FishingBandsTest, TheRareRatioUpgradeFavoursRareSpecies) {
  FishingGameManager* m = M();
  auto& data = FishingGameManager::fishingData;
  for (auto& f : data.fishDatas) f.isRare = 0;
  data.fishDatas[1].isRare = 1;
  Rows({Row(1, 3000, {"1,40", "2,10", "3,50"})});
  data.fishRareRatioUpgradeData[1].value = 5000;
  m->FishRareRatioUpgrade();
  EXPECT_EQ(m->fishRareRatio, 5000);
  // The ratio counts in ten-thousandths, so 5000 adds half: the rare weight 10 becomes 15. The
  // list holds running sums: 40, then 40 + 15 = 55, then 55 + 50 = 105. The common species keep
  // their weights, and the total grows past 100.
  EXPECT_EQ(data.fishingDepthData[0].fishWeight, (std::vector<int>{40, 55, 105}));
}
