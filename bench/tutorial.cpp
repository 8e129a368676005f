// One frame of the tutorial's own work on world 1: the hand kept on a world anchor through the
// camera, the strip mask up, a dialogue line's timer and the idle check. Target: under 2 us.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include <memory>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/LoadingManager.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/world/GameAssembly.h"
#include "game/world/WorldScenes.h"

using namespace driftholm;
using namespace driftholm::engine;

namespace {

struct World {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  std::unique_ptr<Runtime> rt;
  NoviceGuidance* guide = nullptr;
  UINoviceGuidance* overlay = nullptr;
  PlayerTallGuide* talk = nullptr;

  World() {
    rt = bench::LoadRuntimeWorld(store.get());
    guide = NoviceGuidance::Instance();
    overlay = guide->uINovice;
    overlay->gameObject()->SetActive(true);
    auto* mark = GameObject::Create("WorldMark");
    mark->transform()->SetPosition({-3, 0, 2});
    auto* anchor = mark->AddComponent<UINoviceFinger>();
    anchor->fingerTag = UINoviceFingerTag::Normal;
    anchor->isUseWorldPosition = false;
    rt->StepFrame(1.0 / 60);
    overlay->ShowFinger(UINoviceFingerTag::Normal, {}, {}, 0, false);
    overlay->ShowMask2(375, 600, 300, 90);
    guide->PlayTallGuidanceTallData(1, {});
    for (int i = 0; i < 60; ++i) rt->StepFrame(1.0 / 60);
    talk = overlay->TallGuide.get();
    if (!overlay->IsFingerShown() || !talk->StarWaitTime) Log::Error("bench: the tutorial frame is not set up");
  }
};

void BM_TutorialFrame(benchmark::State& state) {
  static World world;
  for (auto _ : state) {
    world.overlay->LateUpdate();
    world.talk->NowTime = 0;  // keep the line's timer running
    world.talk->Update();
    world.guide->Update();
  }
}
BENCHMARK(BM_TutorialFrame);

}  // namespace
