// The catch-up of eight hours away with every construction timer of world 1 running: the clock's
// check that finds the time away, the timers' catch-up and saves, the welcome-back panel's turn.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreServices.h"
#include "game/world/GameHost.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/OfflinePanel.h"
#include "game/ui/UIManager.h"

using namespace driftholm;

namespace {
GameHost& World() {
  static GameHost* host = [] {
    engine::Clock::SetNow(engine::LocalDateTime(2024, 6, 3, 18, 0, 0));
    auto* h = bench::LoadWorld();
    for (int i = 0; i < 120; ++i) h->Step(1.0 / 60.0);
    return h;
  }();
  return *host;
}

// One timer for every building and every unit of the world that takes time to make.
int StartEveryTimer() {
  auto* um = UpgradeManager::Instance();
  int started = 0;
  for (const auto& b : um->dicBuildingModel()) {
    BuildingMakeData d = b->GetBuildingTimeData();
    if (d.makeTime <= 0) continue;
    d.makeTime = 8 * 3600 + 600;  // still running after the time away
    BuildingMakeTime::CreateMakeTimer(d, [] {});
    ++started;
  }
  for (const auto& u : um->dicUnitModel()) {
    BuildingMakeData d = u->GetUnlockMakeData();
    if (d.makeTime <= 0) continue;
    BuildingMakeTime::CreateMakeTimer(d, [] {});  // these finish on the catch-up
    ++started;
  }
  return started;
}

void StopEveryTimer() {
  auto all = BuildingMakeTime::lstAllMakeTime;
  for (auto& t : all) BuildingMakeTime::RemoveMakeTimer(t->id());
}
}  // namespace

static void BM_EightHoursAwayCatchUp(benchmark::State& state) {
  World();
  auto* clock = GameTimeManager::Instance();
  int timers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StopEveryTimer();
    timers = StartEveryTimer();
    clock->ChangeOfflineTime();
    UIManager::Instance()->HideUI("OfflinePanel");
    PlayerPrefsDictionary::SetString(GameTimeManager::WorldStampKey(),
                                     std::to_string(engine::Clock::NowStamp() - 8 * 3600));
    // The next physics step makes the once-a-second check.
    clock->fixedUpdateTime = 0.99999f;
    state.ResumeTiming();
    clock->FixedUpdate();
  }
  state.counters["timers"] = timers;
  if (clock->PendingOfflineSeconds() != 8 * 3600) state.SkipWithError("the time away was not credited");
}
BENCHMARK(BM_EightHoursAwayCatchUp)->Unit(benchmark::kMicrosecond);

// The welcome-back panel's amounts for a time away: the cap, wood and food within the star
// level's maxima, meals and their texts (the panel is open, so its opening is not replayed).
static void BM_OfflinePanelAmounts(benchmark::State& state) {
  GameHost& host = World();
  UIManager::Instance()->ShowPopUI(OfflinePanel::kName, PanelArgs{8 * 3600});
  for (int i = 0; i < 40; ++i) host.Step(1.0 / 60.0);
  auto* panel = UIManager::Instance()->GetPanel<OfflinePanel>(OfflinePanel::kName);
  // Made, but queued behind another popup (the day's login): fill it all the same.
  if (panel && !panel->isActive) panel->ShowPanel(PanelArgs{8 * 3600});
  if (!panel || !panel->isActive) {
    state.SkipWithError("the offline panel did not open");
    return;
  }
  const PanelArgs away{8 * 3600};
  for (auto _ : state) panel->ShowPanel(away);
  state.counters["cap"] = panel->capSeconds;
  UIManager::Instance()->HideUI(OfflinePanel::kName);
}
BENCHMARK(BM_OfflinePanelAmounts)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
