// A resource change with its wallet save: the amount changes, "data_center" is written as JSON
// through the preference wrapper (which marks it for cloud save).
#include <benchmark/benchmark.h>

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
