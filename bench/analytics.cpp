// One analytics event to its service's file: built, buffered and, at the frame's commit, written;
// the cost of the write is shared by the events of the frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/CurrentWorld.h"
#include "game/sdk/analytics/SDKLog.h"
#include "platform/AnalyticsSink.h"

using namespace driftholm;

namespace {
struct Files {
  Files() {
    engine::Log::SetEchoEnabled(false);
    dir = std::filesystem::temp_directory_path() / ("driftholm-bench-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = engine::PrefStore::InMemory();
    engine::PrefStore::SetCurrent(store.get());
    platform::AnalyticsSinks::OpenFiles(dir);
    SetActiveWorld(1);  // as while world 1 runs
  }
  ~Files() {
    SetActiveWorld(0);
    platform::AnalyticsSinks::UseRecording();
    engine::PrefStore::SetCurrent(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::PrefStore> store;
};
// Events a frame commits together: a busy frame of a colony.
constexpr int kEventsPerCommit = 16;
}  // namespace

// A design event (one line to one file).
static void BM_DesignEventToItsFile(benchmark::State& state) {
  Files files;
  int n = 0;
  for (auto _ : state) {
    SDKLog::NormalMissionEvent(101);
    if (++n % kEventsPerCommit == 0) files.store->Commit();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesignEventToItsFile);

// The report of a wallet change: a resource event, and for the counted kinds a property event.
static void BM_ResourceEventToItsFiles(benchmark::State& state) {
  Files files;
  int n = 0;
  for (auto _ : state) {
    SDKLog::AddResourcesEvent(ResourcesType::Diamond, 25.0f, "Mission101");
    if (++n % kEventsPerCommit == 0) files.store->Commit();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResourceEventToItsFiles);

BENCHMARK_MAIN();
