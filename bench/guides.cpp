// One frame of the feature guides on world 1 once the scripted guide is through: the chained
// guides' routine in the fishing button's HUD finger loop, the exploration guide waiting for its
// button, and the HUD finger kept on its anchor. Target: under 1 us.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include <memory>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/tutorial/FeatureGuides.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"

using namespace driftholm;
using namespace driftholm::engine;

namespace {

struct GuidesWorld {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  std::unique_ptr<Runtime> rt;
  NoviceGuidance* guide = nullptr;
  UINoviceGuidance* overlay = nullptr;
  // The two routines run here, apart from the rest of the world's.
  Scheduler routines;
  Scheduler::Clock clock{0, 0, 0, 0};

  void Step() {
    ++clock.frame;
    clock.time += 1.0 / 60;
    clock.unscaledTime += 1.0 / 60;
    routines.Resume(-1, clock);
  }

  GuidesWorld() {
    PrefStore::SetCurrent(store.get());
    store->SetInt("noviceGuidanceIndex_1", 21);
    store->SetInt("noviceGuidance_1", 1);
    store->SetInt("FinishCollectGuidance", 1);
    rt = bench::LoadRuntimeWorld(store.get());
    guide = NoviceGuidance::Instance();
    overlay = guide->uINovice;
    MainUITag* fishing = GameManager::Instance()->mainUI->GetTag("FishingBtn");
    fishing->IsUnlock = true;
    fishing->gameObject()->SetActive(true);
    // The guide's own run up to its HUD finger: dialogue 16 closed.
    for (int i = 0; i < 600 && guide->DialogueOnShow() != 16; ++i) rt->StepFrame(1.0 / 60);
    PlayerTallGuide* talk = overlay->TallGuide.get();
    for (int i = 0; i < 600 && !talk->CloseBtn->gameObject()->activeInHierarchy(); ++i) {
      talk->SkipTall();
      rt->StepFrame(1.0 / 60);
    }
    talk->CloseBtn->onClick.Invoke();
    for (int i = 0; i < 120 && !guide->FishingMainUIShow; ++i) rt->StepFrame(1.0 / 60);
    // The same two routines again, on the bench's own scheduler.
    guide->StopAllCoroutines();
    routines.Start(guide, FunctionGuideRoutine(Handle<NoviceGuidance>(guide)), RoutinePolicy::SurviveDeactivation, "", clock);
    routines.Start(guide, ExploreGuideRoutine(Handle<NoviceGuidance>(guide)), RoutinePolicy::SurviveDeactivation, "", clock);
    for (int i = 0; i < 4 * 60; ++i) Step();
    if (!guide->FishingMainUIShow || !overlay->IsShowMainUIFinger || routines.size() != 2 || guide->isExploreGuideing) {
      Log::Error("bench: the guides are not waiting in their loops");
    }
  }
};

void BM_FeatureGuidesFrame(benchmark::State& state) {
  static GuidesWorld world;
  if (world.routines.size() != 2 || !world.overlay->IsShowMainUIFinger) {
    state.SkipWithError("the guides are not waiting in their loops");
    return;
  }
  for (auto _ : state) {
    world.Step();
    world.overlay->LateUpdate();
  }
}
BENCHMARK(BM_FeatureGuidesFrame);

}  // namespace
