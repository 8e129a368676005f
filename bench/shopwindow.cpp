// Opening the shop window on world 1's shop: its asset is made (every card and widget), the
// cards bind to their products, the list is ordered and laid out, and the window shows and takes
// its first frame. Target: under 2 ms. A frame with it open costs what the closed frame does
// plus the window's share, under 50 us.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include <memory>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/LoadingManager.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/ui/UIManager.h"

using namespace driftholm;
using namespace driftholm::engine;

namespace {

void BM_OpenShopWindow(benchmark::State& state) {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  std::unique_ptr<Runtime> rt = bench::LoadRuntimeWorld(store.get());
  if (!LoadingManager::isLoadSceneFinish) Log::Error("bench: world 1 did not load");
  const PrefabBuilder* build = PrefabRegistry::Find(ShopPanel::kName);
  Transform* parent = UIManager::Instance()->FullScreenUI()->transform();
  int cards = 0;
  for (auto _ : state) {
    GameObject* root = (*build)(parent);
    auto* shop = root->GetComponent<ShopPanel>();
    shop->ShowPanel(PanelArgs{});
    rt->StepFrame(1.0 / 60);
    cards = static_cast<int>(shop->lstAllProducts.size());
    state.PauseTiming();
    Destroy(root);
    rt->StepFrame(1.0 / 60);
    state.ResumeTiming();
  }
  state.counters["cards"] = cards;
  rt.reset();
  StaticState::ResetAll();
  PrefStore::SetCurrent(nullptr);
}

// A frame of world 1 with the shop open over it (its cards laid out every frame), against the
// same frame with the shop closed: the counter `shopUs` is what the open window adds.
void BM_FrameWithShopOpen(benchmark::State& state) {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  std::unique_ptr<Runtime> rt = bench::LoadRuntimeWorld(store.get());
  UIManager::Instance()->ShowUI(ShopPanel::kName);
  for (int i = 0; i < 60; ++i) rt->StepFrame(1.0 / 60);
  const bool open = UIManager::Instance()->IsShowPanel(ShopPanel::kName);
  for (auto _ : state) rt->StepFrame(1.0 / 60);
  state.counters["shopOpen"] = open;
  rt.reset();
  StaticState::ResetAll();
  PrefStore::SetCurrent(nullptr);
}

void BM_FrameWithShopClosed(benchmark::State& state) {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  std::unique_ptr<Runtime> rt = bench::LoadRuntimeWorld(store.get());
  for (int i = 0; i < 60; ++i) rt->StepFrame(1.0 / 60);
  for (auto _ : state) rt->StepFrame(1.0 / 60);
  rt.reset();
  StaticState::ResetAll();
  PrefStore::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_OpenShopWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithShopOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithShopClosed)->Unit(benchmark::kMicrosecond);
