// A resource change with its wallet save: the amount changes, "data_center" is written as JSON
// through the preference wrapper (which marks it for cloud save).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/G.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"

using namespace driftholm;

namespace {

void BM_ResourceChangeWithWalletSave(benchmark::State& state) {
  auto store = engine::PrefStore::InMemory();
  engine::PrefStore::SetCurrent(store.get());
  engine::Runtime rt;
  SetActiveWorld(1);
  G::ResetForTests();
  auto& dc = G::dc();
  dc.Load();
  // A wallet of a playing world: its resources and a few shared ones.
  for (const char* name : {"Wood", "Metal", "Food", "Gear", "Star", "Diamond", "Coin", "Ticket", "StarEXP"}) {
    dc.AddItem(name, Currency(123456));
  }
  const Currency one(1);
  for (auto _ : state) {
    dc.AddItem("Wood", one);
    store->Commit();  // the frame's commit is part of the cost of a change
  }
  G::ResetForTests();
  SetActiveWorld(0);
  engine::PrefStore::SetCurrent(nullptr);
}
BENCHMARK(BM_ResourceChangeWithWalletSave)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Ten resource changes in a frame and the frame's commit, on a file-backed store: the cost of
// one change with its save is a tenth of an iteration.
void BM_TenResourceChangesFileBacked(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm-bench-wallet-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    auto store = engine::PrefStore::OpenFile(dir / "prefs.db");
    engine::PrefStore::SetCurrent(store.get());
    engine::Runtime rt;
    SetActiveWorld(1);
    G::ResetForTests();
    auto& dc = G::dc();
    dc.Load();
    for (const char* name : {"Wood", "Metal", "Food", "Gear", "Star", "Diamond", "Coin", "Ticket", "StarEXP"}) {
      dc.AddItem(name, Currency(123456));
    }
    store->Commit();
    const Currency one(1);
    for (auto _ : state) {
      for (int i = 0; i < 10; ++i) {
        if (i % 3 == 2) {
          dc.UseItem("Metal", one);
        } else {
          dc.AddItem(i % 2 ? "Food" : "Wood", one);
        }
      }
      store->Commit();
    }
    state.counters["per_change"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    G::ResetForTests();
    SetActiveWorld(0);
    engine::PrefStore::SetCurrent(nullptr);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TenResourceChangesFileBacked)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- a wallet change with everything it triggers, on world 1's real buildings and the HUD

namespace {

constexpr double kFrame = 1.0 / 60;

// A colony of world 1 with its first three buildings and ten survivors at work, in memory.
struct WalletWorld {
  std::unique_ptr<GameHost> host;
  WalletWorld() {
    engine::Log::SetEchoEnabled(false);
    engine::StaticState::ResetAll();
    GameOptions options;
    options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
    host = std::make_unique<GameHost>(options);
    scenarios::SeedColony(scenarios::World1State("FirstThree"), 10);
    scenarios::WaitForPlacement(*host, kFrame);
    for (int i = 0; i < 60 * 60; ++i) host->Step(kFrame);
  }
  ~WalletWorld() {
    host->Quit();
    host.reset();
    engine::StaticState::ResetAll();
  }
};

// N wood changes through the resource API (a gain, then a spend of the same, so the wallet and
// the warehouse stay where they are) and the frame they fall in, beside a frame without any,
// taken in turn so the drift of a loaded machine cancels: `us_per_change` is the difference
// over N. N = 0 measures plain frames; under callgrind (bench/colony.sh) the instructions of a
// change are the difference of the dumps of N and of 0 over N.
void BM_WalletChangesInAFrame(benchmark::State& state) {
  const int changes = static_cast<int>(state.range(0));
  WalletWorld world;
  GameHost& host = *world.host;
  auto* gm = GameManager::Instance();
  const Currency one(1);
  int sign = 0;
  double extra = 0;
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < changes; ++i) {
      if ((sign++ & 1) == 0) {
        gm->AddResource(ResourcesType::Wood, one, "bench");
      } else {
        gm->UseResource(ResourcesType::Wood, one, "bench");
      }
    }
    host.Step(kFrame);
    CALLGRIND_TOGGLE_COLLECT;
    const auto t1 = std::chrono::steady_clock::now();
    if (!RUNNING_ON_VALGRIND) host.Step(kFrame);
    const auto t2 = std::chrono::steady_clock::now();
    extra += std::chrono::duration<double>((t1 - t0) - (t2 - t1)).count();
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  if (RUNNING_ON_VALGRIND) {
    const std::string name = "wallet " + std::to_string(changes) + " changes " +
                             std::to_string(state.iterations()) + " frames";
    CALLGRIND_DUMP_STATS_AT(name.c_str());
  }
  if (changes > 0) state.counters["us_per_change"] = extra * 1e6 / static_cast<double>(state.iterations()) / changes;
  state.counters["us_changes_in_frame"] = extra * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WalletChangesInAFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (RUNNING_ON_VALGRIND) b->Iterations(60);
    });

}  // namespace
