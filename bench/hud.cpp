// A frame of world 1 with its HUD, three panels open over it and 20 meter bars on the world
// canvas, with one finger tap hit-tested against the interface and the world. Target: under 0.1 ms
// for the whole frame, the world's survivors and buildings included.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "game/core/LoadingManager.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/UIManager.h"
#include "game/world/GameAssembly.h"
#include "game/world/WorldScenes.h"

using namespace driftholm;
using namespace driftholm::engine;

namespace {

struct World {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  std::unique_ptr<Runtime> rt;
  std::vector<GameObject*> followed;

  World() {
    rt = bench::LoadRuntimeWorld(store.get());
    if (!LoadingManager::isLoadSceneFinish) Log::Error("bench: world 1 did not load");
    UIManager* ui = UIManager::Instance();
    ui->ShowUI("SettingsUI");
    ui->ShowPopUI("QuitPanel");
    ui->ShowPopUI("ResPanel");
    for (int i = 0; i < 60; ++i) rt->StepFrame(1.0 / 60);
    for (int i = 0; i < 20; ++i) {
      auto* o = GameObject::Create("Bar" + std::to_string(i));
      o->transform()->SetPosition({-28.0f + 0.8f * static_cast<float>(i), 0, -6});
      SceneCanvas::Instance()->GetStateBar(o->transform(), {0, 2, 0});
      followed.push_back(o);
    }
    rt->StepFrame(1.0 / 60);
    for (const char* name : {"SettingsUI", "QuitPanel", "ResPanel"}) {
      if (!ui->IsShowPanel(name)) std::fprintf(stderr, "bench: %s is not open\n", name);
    }
  }
  ~World() {
    rt.reset();
    StaticState::ResetAll();
    PrefStore::SetCurrent(nullptr);
  }
};

// The middle of the screen, over the panels: a tap there is hit-tested but closes none of them.
constexpr Vec2 kTap{375.0f, 667.0f};

void BM_HudFrameWithPanelsAndBars(benchmark::State& state) {
  Input::Reset();
  World w;
  int frame = 0;
  int hits = 0;
  for (auto _ : state) {
    ++frame;
    // Every frame taps: a finger lands one frame and lifts the next.
    if (frame % 2) {
      Input::BeginTouch(0, kTap);
    } else {
      Input::EndTouch(0, kTap);
    }
    w.rt->StepFrame(1.0 / 60);
    RaycastHit hit;
    if (const Camera* camera = Camera::main()) hits += Physics::Raycast(camera->ScreenPointToRay(kTap), hit, 1000);
    benchmark::DoNotOptimize(EventSystem::current()->IsPointerOverGameObject(0));
  }
  state.counters["worldHits"] = hits;
  int open = 0;
  for (const char* name : {"SettingsUI", "QuitPanel", "ResPanel"}) open += UIManager::Instance()->IsShowPanel(name);
  state.counters["panelsOpen"] = open;
  Input::Reset();
}

}  // namespace

BENCHMARK(BM_HudFrameWithPanelsAndBars)->Unit(benchmark::kMicrosecond);
