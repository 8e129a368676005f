#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {
struct FixedCounter : Component {
  int fixed = 0;
  int updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};
}  // namespace

TEST(Loop, FixedStepsFollowTheAccumulator) {
  Runtime rt;
  auto* c = GameObject::Create("c")->AddComponent<FixedCounter>();
  struct Case {
    double dt;
    int expectedTotal;
  };
  // 0.05 s frames: 2, then 3 (0.01 carried), then 2 ...
  rt.StepFrame(0.05);
  EXPECT_EQ(c->fixed, 2);
  rt.StepFrame(0.05);
  EXPECT_EQ(c->fixed, 5);
  rt.StepFrame(0.05);
  EXPECT_EQ(c->fixed, 7);
  rt.SetTimeScale(0);
  rt.StepFrame(0.05);
  EXPECT_EQ(c->fixed, 7);
  EXPECT_EQ(c->updates, 4);
}

TEST(Loop, TimeScaleAndFrameCap) {
  Runtime rt;
  rt.SetTimeScale(2);
  rt.StepFrame(0.1);
  EXPECT_NEAR(rt.deltaTime(), 0.2, 1e-12);
  EXPECT_NEAR(rt.unscaledDeltaTime(), 0.1, 1e-12);
  rt.SetTimeScale(1);
  rt.StepFrame(10.0);  // a resume from background replays at most the cap
  EXPECT_NEAR(rt.unscaledDeltaTime(), 1.0 / 3.0, 1e-12);
  EXPECT_EQ(rt.frameCount(), 2);
}

TEST(Loop, OneSecondIsFiftyFixedSteps) {
  Runtime rt;
  auto* c = GameObject::Create("c")->AddComponent<FixedCounter>();
  rt.Run(1.0, 1.0 / 60);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_EQ(rt.frameCount(), 60);
}

// A hook may add and remove hooks while it runs: it runs to its end with what it holds, one
// added in its phase runs in the same pass, and one removed is not called again.
TEST(Loop, HooksThatAddAndRemoveHooksWhileTheyRun) {
  Runtime rt;
  std::vector<std::string> calls;
  int self = 0, added = 0;
  const int doomed = rt.AddHook(Phase::EndOfFrame, [&calls] { calls.push_back("doomed"); });
  rt.AddHook(Phase::AfterRoutines, [&rt, &calls, &added, doomed] {
    calls.push_back("adder");
    if (added == 0) {
      added = rt.AddHook(Phase::AfterRoutines, [&calls] { calls.push_back("added"); });
      rt.RemoveHook(doomed);
    }
  });
  auto label = std::make_shared<std::string>("self-removing");
  self = rt.AddHook(Phase::EndOfFrame, [&rt, &calls, &self, label] {
    rt.RemoveHook(self);
    calls.push_back(*label);  // read after its own removal: it is still whole
  });
  label.reset();
  rt.StepFrame(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "added", "self-removing"}));
  calls.clear();
  rt.StepFrame(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "added"}));
}
