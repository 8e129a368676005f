// A resource change with its wallet save: the amount changes, "data_center" is written as JSON
// through the preference wrapper (which marks it for cloud save).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/core/G.h"
#include "game/core/CurrentWorld.h"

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
