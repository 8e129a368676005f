// Ten chests opened at once (draws, merge, payment and the queued reveal), and a re-check of one
// unlock condition over a handbook of 200 flotsam entries.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include "engine/Log.h"
#include "game/core/CoreServices.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/world/GameHost.h"

using namespace driftholm;

namespace {
GameHost& World() {
  static GameHost* host = bench::LoadWorld();
  return *host;
}
}  // namespace

static void BM_OpenTenChestsAtOnce(benchmark::State& state) {
  World();
  ChestManager* chests = ChestManager::Instance();
  for (auto _ : state) {
    chests->OpenChest(ResourcesType::EpicChest, 10, "bench");
    chests->OpenChestList.clear();
  }
}
BENCHMARK(BM_OpenTenChestsAtOnce);

// The chest manager's own part of it: ten draws and their merge into one reveal, without the
// wallet's listeners that every payment wakes.
static void BM_DrawAndMergeTenChests(benchmark::State& state) {
  World();
  ChestData& data = *ChestManager::Instance()->chestData;
  for (auto _ : state) {
    data.BeginOpening();
    int first = 99;
    std::vector<int> cards;
    std::vector<std::pair<ResourcesType, float>> res;
    for (int i = 0; i < 10; ++i) {
      for (const auto& [kind, value] : data.OpenChest(3, first)) {
        if (kind == "Director") {
          cards.push_back(value);
        } else if (auto type = ResourcesTypeFromName(kind)) {
          res.emplace_back(*type, static_cast<float>(value));
        }
      }
    }
    benchmark::DoNotOptimize(ChestManager::RemoveDuplicates(cards, nullptr));
    benchmark::DoNotOptimize(ChestManager::GetRes(res, 10.4f));
  }
}
BENCHMARK(BM_DrawAndMergeTenChests);

static void BM_CheckOneConditionOverTwoHundredEntries(benchmark::State& state) {
  World();
  CollectionConfig config;
  const char* kinds[] = {"Star", "FishCount", "ExploreCount", "RewardAdCount", "OpenChestCount", "Item", "11", "12"};
  for (int id = 1; id <= 200; ++id) {
    Collectionmsg row;
    row.Id = id;
    row.Icon = "bench_" + std::to_string(id);
    row.Model = "Bottle";
    row.Name = "bench";
    row.UnlockType = kinds[id % 8];
    row.UnlockLevel = id % 5;
    config.collectionItem.push_back(row);
  }
  CollectionManager::DataInit(std::move(config));
  CollectionManager* book = CollectionManager::Instance();
  book->BuildEntries();
  for (auto _ : state) book->CheckSingleConditionStatus("FishCount");
}
BENCHMARK(BM_CheckOneConditionOverTwoHundredEntries);

BENCHMARK_MAIN();
