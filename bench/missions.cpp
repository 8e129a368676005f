// A CaughtMaterial report against world 1's missions: when it advances a visible mission (with
// its share of the record's write at the frame's commit), and when no mission takes it.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/CoreServices.h"
#include "game/progression/missions/MissionManager.h"
#include "game/world/GameHost.h"

using namespace driftholm;

namespace {
GameHost& World() {
  static GameHost* host = bench::LoadWorld();
  return *host;
}

// World 1's salvage task (103, "hook ** pieces of flotsam") is visible from the start.
constexpr int kSalvageTask = 103;
}  // namespace

static void BM_CaughtMaterialAdvancesAVisibleMission(benchmark::State& state) {
  World();
  MissionManager* mm = MissionManager::Instance();
  Mission* task = mm->GetMission(kSalvageTask);
  // A target out of reach: every report advances it.
  task->conditionValue1 = Currency(2000000000);
  for (auto _ : state) {
    mm->UpdateMission(ConditionType::CaughtMaterial, 1, kAnyTarget);
    // Its share of the save: the record written at the frame's commit.
    mm->m_missionData->WriteMissions();
  }
  state.counters["progress"] = task->progressValue.GetValueFloat();
}
BENCHMARK(BM_CaughtMaterialAdvancesAVisibleMission);

static void BM_CaughtMaterialThatNoMissionTakes(benchmark::State& state) {
  World();
  MissionManager* mm = MissionManager::Instance();
  // The salvage task is done and claimed: its bucket stays, and skips it.
  Mission* task = mm->GetMission(kSalvageTask);
  task->conditionValue1 = Currency(1);
  mm->UpdateMission(ConditionType::CaughtMaterial, 1, kAnyTarget);
  mm->ClaimMission(kSalvageTask);
  for (auto _ : state) mm->UpdateMission(ConditionType::CaughtMaterial, 1, kAnyTarget);
}
BENCHMARK(BM_CaughtMaterialThatNoMissionTakes);

BENCHMARK_MAIN();
