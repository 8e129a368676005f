// Colonies of world 1 with 10, 50, 100 and 200 survivors (the fishing deck, the kitchen and the
// bedroom built, every job in the roster, grown ten game minutes so every post, queue, table and
// bed is in use): what one frame costs, and what it costs per survivor. Targets at 100 and 200
// survivors: 0.12 us (450 instructions) per survivor, the 100-survivor frame under 15 us.
//
// The machine is shared, so time can mislead; instructions cannot. Under callgrind every run
// counts only its measured frames and dumps them under its own name: bench/colony.sh prints
// instructions per frame and per survivor from the dumps.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/actors/CharacterManager.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"

using namespace driftholm;

namespace {
constexpr double kFrame = 1.0 / 60;
// Frames counted under callgrind: a whole game second.
constexpr int kCountedFrames = 60;

struct Colony {
  std::unique_ptr<GameHost> host;
  explicit Colony(int survivors) {
    engine::Log::SetEchoEnabled(false);
    engine::StaticState::ResetAll();
    // A colony this size is a player long past the first world's guide.
    NoviceGuidance::newSaveSkipsGuide = true;
    GameOptions options;
    options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
    // The save in memory: the frame is measured, not the disk.
    host = std::make_unique<GameHost>(options);
    scenarios::SeedColony(scenarios::World1State("FirstThree"), survivors);
    if (!scenarios::WaitForPlacement(*host, kFrame)) engine::Log::Error("bench: the survivors were never placed");
    for (int i = 0; i < 600 * 60; ++i) host->Step(kFrame);
  }
  ~Colony() {
    host->Quit();
    host.reset();
    engine::StaticState::ResetAll();
  }
};

void BM_ColonyFrame(benchmark::State& state) {
  const int survivors = static_cast<int>(state.range(0));
  Colony colony(survivors);
  GameHost& host = *colony.host;
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    CALLGRIND_TOGGLE_COLLECT;
    host.Step(kFrame);
    CALLGRIND_TOGGLE_COLLECT;
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  if (RUNNING_ON_VALGRIND) {
    const std::string name = "colony " + std::to_string(survivors) + " survivors " +
                             std::to_string(state.iterations()) + " frames";
    CALLGRIND_DUMP_STATS_AT(name.c_str());
  }
  state.counters["survivors"] = static_cast<double>(CharacterManager::Instance()->Survivors().size());
  state.counters["per_survivor"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * survivors,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColonyFrame)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (RUNNING_ON_VALGRIND) b->Iterations(kCountedFrames);
    });

}  // namespace
