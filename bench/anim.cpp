// Animators and timeline players stepping a frame, as a raft full of characters would.
#include <benchmark/benchmark.h>

#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"

using namespace driftholm::engine;

namespace {

// The controller shared by the 100 animators. Only Walk carries events, two a cycle, so at the
// WalkSpeed of 1.5 set below it can raise three a second. The benchmark never sets Upgrade, so the
// way into Eat is checked but not taken.
constexpr const char* kCharacter = R"({
  "clips": [ { "name": "Idle", "length": 2, "loop": true }, { "name": "Walk", "length": 1, "loop": true,
               "events": [ { "time": 0.25, "functionName": "Step" }, { "time": 0.75, "functionName": "Step" } ] },
             { "name": "Run", "length": 0.6, "loop": true }, { "name": "Eat", "length": 3 } ],
  "states": [ { "name": "Idle" }, { "name": "Walk", "speedParameter": "WalkSpeed" }, { "name": "Run", "speedParameter": "RunSpeed" },
              { "name": "Eat" } ],
  "parameters": [ { "name": "WalkSpeed", "type": "Float", "defaultValue": 1 }, { "name": "RunSpeed", "type": "Float", "defaultValue": 1 },
                  { "name": "PullCar", "type": "Bool" }, { "name": "Upgrade", "type": "Trigger" } ],
  "transitions": [ { "from": "Any", "to": "Eat", "conditions": [ { "parameter": "Upgrade", "mode": "If" } ] },
                   { "from": "Eat", "to": "Idle", "exitTime": 1 } ]
})";

// A four-second loop: Walk, then Idle, on the Character track, and Fish active from second 1 to 3,
// with an event at each of those two times. The track names are the keys that SetGenericBinding
// uses below.
constexpr const char* kWork = R"({ "duration": 4, "wrapMode": "Loop",
  "tracks": [ { "name": "Character", "clips": [ { "start": 0, "duration": 2, "clip": "Walk" }, { "start": 2, "duration": 2, "clip": "Idle" } ] },
              { "name": "Fish", "type": "Activation", "clips": [ { "start": 1, "duration": 2 } ] } ],
  "events": [ { "time": 1, "functionName": "ShowFishCut" }, { "time": 3, "functionName": "ShowFishCut", "intParameter": 1 } ] })";

void BM_FrameWith100AnimatorsAnd20Timelines(benchmark::State& state) {
  Runtime rt;
  auto controller = AnimatorController::Parse(kCharacter);
  auto work = TimelineAsset::Parse(kWork);
  std::vector<Animator*> animators;
  int steps = 0;
  for (int i = 0; i < 100; ++i) {
    auto* a = GameObject::Create("Character")->AddComponent<Animator>();
    a->SetController(controller);
    a->AddEventHandler("Step", [&steps](const AnimationEvent&) { ++steps; });
    animators.push_back(a);
  }
  for (int i = 0; i < 20; ++i) {
    GameObject* o = GameObject::Create("Stove");
    auto* d = o->AddComponent<PlayableDirector>();
    GameObject* fish = GameObject::Create("Fish");
    // The first 20 animators are driven by a timeline as well, while still taking their turn in
    // the requests of the loop.
    d->SetGenericBinding("Character", animators[static_cast<std::size_t>(i)]);
    d->SetGenericBinding("Fish", fish);
    d->Play(work);
  }
  // One frame ahead of the timed loop, so that first-frame work is not measured.
  rt.StepFrame(1.0 / 60);
  int frame = 0;
  for (auto _ : state) {
    // A few requests a frame, as walks start and end.
    for (int k = 0; k < 5; ++k) {
      // Five animators a frame, so the whole crowd has its turn every 20 frames: frame 21 with k =
      // 2 gives 107, hence animator 7.
      Animator* a = animators[static_cast<std::size_t>((frame * 5 + k) % 100)];
      // The wanted state flips every 30 frames: Run in frames 0 to 29, Walk in 30 to 59. The 0.2
      // second fade spans 12 frames, so several fades overlap at once.
      a->CrossFadeInFixedTime((frame / 30) % 2 ? "Walk" : "Run", 0.2f);
      a->SetFloat("WalkSpeed", 1.5f);
    }
    rt.StepFrame(1.0 / 60);
    ++frame;
  }
  benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_FrameWith100AnimatorsAnd20Timelines)->Unit(benchmark::kMicrosecond);

}  // namespace
