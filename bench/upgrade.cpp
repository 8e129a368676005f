// Affordability recheck of world 1 and one unit upgrade through the whole flow.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include "engine/Log.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/world/GameHost.h"

using namespace driftholm;

namespace {
GameHost& World() {
  // Built on the first call and shared by both benchmarks, so wood and unit levels carry over from
  // one to the next.
  static GameHost* host = bench::LoadWorld();
  return *host;
}
}  // namespace

static void BM_AffordabilityRecheck(benchmark::State& state) {
  World();
  auto* um = UpgradeManager::Instance();
  // Added once, so the timed rechecks repeat with no further wood added between them.
  G::dc().GetItems("Wood").Add(5);
  for (auto _ : state) um->UpdateResEnough();
}
BENCHMARK(BM_AffordabilityRecheck);

static void BM_UnitUpgradeFlow(benchmark::State& state) {
  World();
  auto* um = UpgradeManager::Instance();
  const int unit = 110101;
  G::dc().GetItems("Wood").Add(1000000000);
  for (auto _ : state) {
    state.PauseTiming();
    // Put back to level 1 with the clock paused; otherwise each iteration would start from the
    // level the last one left.
    um->SetUnitLevel(unit, 1);
    um->UpdateUnitModel(unit, false);
    um->UpdateBuildingModel(11);
    um->upgradeTime = false;
    state.ResumeTiming();
    um->UpgradeUnit(unit);
  }
}
BENCHMARK(BM_UnitUpgradeFlow);

BENCHMARK_MAIN();
