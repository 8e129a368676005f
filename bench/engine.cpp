// The engine's hot paths: update dispatch over many components, and a frame with routines.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {

struct Counter : Component {
  int n = 0;
  void Update() override { ++n; }
};

void BM_FrameWith10000Updates(benchmark::State& state) {
  Runtime rt;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) GameObject::Create("c")->AddComponent<Counter>();
  rt.StepFrame(1.0 / 60);  // starts
  for (auto _ : state) rt.StepFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith10000Updates)->Arg(10000)->Unit(benchmark::kMicrosecond);

Routine Loop() {
  for (;;) co_await NextFrame{};
}

void BM_FrameWith1000Routines(benchmark::State& state) {
  Runtime rt;
  auto* owner = GameObject::Create("o")->AddComponent<Counter>();
  for (int i = 0; i < 1000; ++i) owner->StartCoroutine(Loop());
  for (auto _ : state) rt.StepFrame(1.0 / 60);
}
BENCHMARK(BM_FrameWith1000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// An event with ten handlers that each carry some state, invoked once.
void BM_EventInvokeTenHandlers(benchmark::State& state) {
  Event<int> event;
  int sum = 0;
  for (int i = 0; i < 10; ++i) {
    std::string label(40, static_cast<char>('a' + i));
    event.Add([&sum, label](int v) { sum += v + static_cast<int>(label.size()); });
  }
  for (auto _ : state) event.Invoke(1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventInvokeTenHandlers);

// A debug line built from a few values, with lines below warning not wanted.
void BM_LogDebugLineBelowLevel(benchmark::State& state) {
  Log::SetEchoEnabled(false);
  Log::Clear();
  int i = 0;
  for (auto _ : state) {
    ++i;
    Log::Debug("burst at " + std::to_string(i) + "," + std::to_string(i * 2));
  }
  Log::Clear();
}
BENCHMARK(BM_LogDebugLineBelowLevel);

// The same line when debug lines are not wanted, handed over as a text to make.
void BM_LogDebugLineBelowLevelNotBuilt(benchmark::State& state) {
  Log::Clear();
  Log::SetLevel(LogLevel::Warning);
  int i = 0;
  for (auto _ : state) {
    ++i;
    Log::Debug([i] { return "burst at " + std::to_string(i) + "," + std::to_string(i * 2); });
  }
  Log::SetLevel(LogLevel::Debug);
  if (Log::Count(LogLevel::Debug) != 0) state.SkipWithError("a line below the level was kept");
}
BENCHMARK(BM_LogDebugLineBelowLevelNotBuilt);

}  // namespace
