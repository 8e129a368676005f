// One frame of tween updates with many tweens running at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

using namespace driftholm::engine;

namespace {

// Endless yo-yo moves, so every tween is still running on every measured frame.
void StartTweens(int count) {
  for (int i = 0; i < count; ++i) {
    Transform* t = GameObject::Create("mover")->transform();
    Tween::DOLocalMove(t, Vec3{1, 2, 3}, 0.5f + 0.001f * static_cast<float>(i % 100))
        .SetEase(i % 2 ? Ease::InOutCubic : Ease::OutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  }
}

void BM_TweenUpdate(benchmark::State& state) {
  Runtime rt;
  const int count = static_cast<int>(state.range(0));
  StartTweens(count);
  rt.StepFrame(1.0 / 60);
  TweenManager& manager = TweenManager::Install(rt);
  for (auto _ : state) {
    manager.Update();
  }
  if (manager.activeCount() != static_cast<std::size_t>(count)) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000);

// The same tweens inside whole frames, for the share of the frame they take.
void BM_FrameWithTweens(benchmark::State& state) {
  Runtime rt;
  const int count = static_cast<int>(state.range(0));
  StartTweens(count);
  for (auto _ : state) {
    rt.StepFrame(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(1000);

// Sequences of three steps each, so nested tweens are on the measured path too.
void BM_SequenceUpdate(benchmark::State& state) {
  Runtime rt;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Transform* t = GameObject::Create("card")->transform();
    Tween::NewSequence(t)
        .Append(Tween::DOScale(t, 1.1f, 0.2f))
        .Join(Tween::DOLocalMoveY(t, 1, 0.2f))
        .Append(Tween::DOScale(t, 1.0f, 0.2f))
        .SetLoops(-1, LoopType::Restart);
  }
  rt.StepFrame(1.0 / 60);
  TweenManager& manager = TweenManager::Install(rt);
  for (auto _ : state) {
    manager.Update();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SequenceUpdate)->Arg(1000);

}  // namespace
