// The boosts' second: the HUD scheduler over every configured boost (cooldowns, rings, places,
// the double boost's countdown) and the saving of their timers, with the scene's bags afloat;
// and that second with the voyage at sea and the daily deals beside it, as the game's tick runs
// them.
#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/sdk/ads/SceneItemRandomManager.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameHost.h"

using namespace driftholm;

namespace {
GameHost& World() {
  static GameHost* host = [] {
    engine::Log::SetEchoEnabled(false);
    auto* h = new GameHost(GameOptions{});
    for (int i = 0; i < 900 && !LoadingManager::isLoadSceneFinish; ++i) h->Step(1.0 / 60.0);
    Links().isGuideFinished = [] { return true; };
    AdsData* data = AdsData::Instance();
    for (auto& [id, e] : data->adsMessageDic) e.isUnlock = true;
    // Eight bags afloat: two for each spawner, with a second point where the world has one.
    auto* bags = SceneItemRandomManager::Instance();
    for (const auto& m : bags->randomMsgs) {
      RandomMsg* msg = m.get();
      engine::Transform* points = msg ? msg->pointListRoot.get() : nullptr;
      if (!points || points->childCount() == 0) continue;
      while (points->childCount() < 2) {
        auto* extra = engine::GameObject::Create("Point_bench");
        extra->transform()->SetParent(points, false);
        extra->transform()->SetPosition(points->GetChild(0)->position() + engine::Vec3{2.5f, 0, 0});
      }
      msg->maxCount = 2;
      msg->indexLst = {0, 1};
    }
    for (int i = 0; i < 20; ++i) bags->Step(100000);
    // A voyage that never ends while the benchmark runs.
    ExploreMgr* m = ExploreMgr::Instance();
    m->MaxExplorTime = 1e9f;
    m->UnlockMgr();
    for (int i = 0; i < 60; ++i) h->Step(1.0 / 60.0);
    if (m->ExploreState == ExploreStateType::WaitExplore) m->GoToExplore({1});
    return h;
  }();
  return *host;
}
}  // namespace

// The scheduler's second and the saving of the boosts' timers.
static void BM_EveryBoostsSecond(benchmark::State& state) {
  World();
  AdsCtrl* ctrl = AdsCtrl::Instance;
  AdsData* data = AdsData::Instance();
  for (auto _ : state) {
    ctrl->Time();
    for (const auto& [id, e] : data->adsMessageDic) data->UpdatePlayerPrefs(id);
  }
  state.counters["bags"] = static_cast<double>(SceneItemRandomManager::Instance()->itemsBases.size());
}
BENCHMARK(BM_EveryBoostsSecond);

// A frame of the bag spawners with every point taken.
static void BM_BagSpawnersFrame(benchmark::State& state) {
  World();
  auto* bags = SceneItemRandomManager::Instance();
  for (auto _ : state) bags->Step(1.0f / 60.0f);
}
BENCHMARK(BM_BagSpawnersFrame);

// One game second of all of them: every boost with its saving, the eight bags' spawners, the
// voyage at sea and the deals.
static void BM_BoostsBagsVoyageAndDealsSecond(benchmark::State& state) {
  World();
  AdsCtrl* ctrl = AdsCtrl::Instance;
  AdsData* data = AdsData::Instance();
  auto* bags = SceneItemRandomManager::Instance();
  ExploreMgr* voyage = ExploreMgr::Instance();
  ShopManager* shop = ShopManager::Instance();
  if (bags->itemsBases.size() != 8) {
    state.SkipWithError("the world's spawners do not float eight bags");
    return;
  }
  for (auto _ : state) {
    ctrl->Time();
    for (const auto& [id, e] : data->adsMessageDic) data->UpdatePlayerPrefs(id);
    bags->Step(1.0f);
    voyage->OneSecond();
    shop->UpdateOnceSecond();
    if (voyage->NowExplorTime > 1e8f) voyage->NowExplorTime = 0;
  }
  state.counters["bags"] = static_cast<double>(bags->itemsBases.size());
  state.counters["atSea"] = voyage->ExploreState == ExploreStateType::Exploring;
}
BENCHMARK(BM_BoostsBagsVoyageAndDealsSecond);
