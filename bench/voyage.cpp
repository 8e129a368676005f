// The one-second step of the voyage (at sea, and waiting with nothing to change) and of the
// shop's clocks (the daily deals with their refresh check, and the weekly package).
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/CoreServices.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameHost.h"

using namespace driftholm;

namespace {
GameHost& World() {
  static GameHost* host = [] {
    engine::Log::SetEchoEnabled(false);
    auto* h = new GameHost(GameOptions{});
    for (int i = 0; i < 900 && !LoadingManager::isLoadSceneFinish; ++i) h->Step(1.0 / 60.0);
    ExploreMgr* m = ExploreMgr::Instance();
    m->MaxExplorTime = 1e9f;
    m->UnlockMgr();
    for (int i = 0; i < 60; ++i) h->Step(1.0 / 60.0);
    return h;
  }();
  return *host;
}
}  // namespace

static void BM_VoyageSecondAtSea(benchmark::State& state) {
  World();
  ExploreMgr* m = ExploreMgr::Instance();
  if (m->ExploreState == ExploreStateType::WaitExplore) m->GoToExplore({1});
  for (auto _ : state) {
    m->OneSecond();
    // Keep the voyage from ending, whatever the number of iterations.
    if (m->NowExplorTime > 1e8f) m->NowExplorTime = 0;
  }
}
BENCHMARK(BM_VoyageSecondAtSea);

static void BM_DealsAndPackageSecond(benchmark::State& state) {
  World();
  ShopManager* shop = ShopManager::Instance();
  for (auto _ : state) shop->UpdateOnceSecond();
}
BENCHMARK(BM_DealsAndPackageSecond);
