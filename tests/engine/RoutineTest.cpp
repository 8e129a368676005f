#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {

struct Owner : Component {};

Routine Steps(std::vector<std::string>* log) {
  log->push_back("begin");
  co_await NextFrame{};
  log->push_back("frame");
  co_await WaitForSeconds{0.5f};
  log->push_back("seconds");
}

Routine Child(std::vector<std::string>* log) {
  co_await NextFrame{};
  log->push_back("child");
}

Routine Parent(std::vector<std::string>* log) {
  co_await Child(log);
  log->push_back("parent");
}

Routine WaitFlag(const bool* flag, int* hits) {
  co_await WaitUntil{[flag] { return *flag; }};
  ++*hits;
}

Routine CountFixed(int* n) {
  for (;;) {
    co_await WaitForFixedUpdate{};
    ++*n;
  }
}

// Once a frame, at its end: the wait switches kind every frame.
Routine CountEnds(int* n) {
  for (;;) {
    co_await WaitForEndOfFrame{};
    ++*n;
    co_await NextFrame{};
  }
}

Routine Throws() {
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

class RoutineTest : public ::testing::Test {
 protected:
  Runtime rt;
  GameObject* go = GameObject::Create("owner");
  Owner* owner = go->AddComponent<Owner>();
  std::vector<std::string> log;
};

}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenByFrameAndTime) {
  owner->StartCoroutine(Steps(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  rt.StepFrame(0.1);
  EXPECT_EQ(log.back(), "frame");
  rt.StepFrame(0.3);
  EXPECT_EQ(log.size(), 2u);
  rt.StepFrame(0.2);
  EXPECT_EQ(log.back(), "seconds");
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenDone) {
  owner->StartCoroutine(Parent(&log));
  EXPECT_TRUE(log.empty());
  rt.StepFrame(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(RoutineTest, DiesWithOwner) {
  owner->StartCoroutine(Steps(&log));
  Destroy(go);
  rt.StepFrame(0.016);  // the routine may still run in the frame of the destroy
  rt.StepFrame(1.0);
  EXPECT_NE(log.back(), "seconds");
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, DeactivationPolicy) {
  bool flag = false;
  int stopped = 0, survived = 0;
  owner->StartCoroutine(WaitFlag(&flag, &stopped));
  owner->StartCoroutine(WaitFlag(&flag, &survived), RoutinePolicy::SurviveDeactivation);
  go->SetActive(false);
  go->SetActive(true);
  flag = true;
  rt.StepFrame(0.016);
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(survived, 1);
}

TEST_F(RoutineTest, WaitUntilChecksAtOnceAndOncePerFrame) {
  bool flag = true;
  int hits = 0;
  owner->StartCoroutine(WaitFlag(&flag, &hits));
  EXPECT_EQ(hits, 1);
  flag = false;
  owner->StartCoroutine(WaitFlag(&flag, &hits));
  rt.StepFrame(0.016);
  EXPECT_EQ(hits, 1);
  flag = true;
  rt.StepFrame(0.016);
  EXPECT_EQ(hits, 2);
}

TEST_F(RoutineTest, StopOneAndAll) {
  int n = 0;
  RoutineId id = owner->StartCoroutine(CountFixed(&n));
  rt.StepFrame(0.04);
  EXPECT_EQ(n, 2);
  owner->StopCoroutine(id);
  rt.StepFrame(0.04);
  EXPECT_EQ(n, 2);
  owner->StartCoroutine(CountFixed(&n));
  owner->StartCoroutine(Steps(&log));
  owner->StopAllCoroutines();
  rt.StepFrame(0.04);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(log.size(), 1u);
}

// The passes for fixed steps and frames' ends look only while someone waits so: whatever comes
// and goes beside them, the waiters of those kinds still wake every time.
TEST_F(RoutineTest, FixedStepAndFrameEndWaitersWakeWhateverComesAndGoesBeside) {
  GameObject* otherObject = GameObject::Create("other");
  Owner* other = otherObject->AddComponent<Owner>();
  int fixed = 0, ends = 0, spare = 0;
  RoutineId fixedId = owner->StartCoroutine(CountFixed(&fixed));
  owner->StartCoroutine(CountEnds(&ends));
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"another fixed waiter stopped mid-wait",
       [&] {
         RoutineId id = other->StartCoroutine(CountFixed(&spare));
         rt.StepFrame(0.02);
         other->StopCoroutine(id);
       }},
      {"another frame-end waiter stopped with its owner's others",
       [&] {
         other->StartCoroutine(CountEnds(&spare));
         other->StartCoroutine(Steps(&log));
         other->StopAllCoroutines();
       }},
      {"the only fixed waiter stopped and a new one started",
       [&] {
         owner->StopCoroutine(fixedId);
         rt.StepFrame(0.04);
         fixedId = owner->StartCoroutine(CountFixed(&fixed));
       }},
      {"waiters of both kinds go with their destroyed owner",
       [&] {
         other->StartCoroutine(CountFixed(&spare));
         other->StartCoroutine(CountEnds(&spare));
         rt.StepFrame(0.04);
         DestroyImmediate(otherObject);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    const int fixedBefore = fixed, endsBefore = ends;
    rt.StepFrame(0.04);
    rt.StepFrame(0.04);
    EXPECT_EQ(fixed - fixedBefore, 4);
    EXPECT_EQ(ends - endsBefore, 2);
  }
}

TEST_F(RoutineTest, InvokeAndCancelByName) {
  int a = 0, b = 0;
  owner->Invoke("A", 0.5f, [&a] { ++a; });
  owner->Invoke("B", 0.5f, [&b] { ++b; });
  EXPECT_TRUE(owner->IsInvoking("A"));
  owner->CancelInvoke("A");
  rt.Run(0.6, 0.1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(RoutineTest, DelayOfOneFrameStepRunsNextFrame) {
  rt.StepFrame(1.0 / 60);
  int ran = 0;
  owner->Invoke("d", static_cast<float>(rt.deltaTime()), [&ran] { ++ran; });
  EXPECT_EQ(ran, 0);
  rt.StepFrame(1.0 / 60);
  EXPECT_EQ(ran, 1);
}

TEST_F(RoutineTest, ExceptionStopsOnlyThatRoutine) {
  Log::Clear();
  owner->StartCoroutine(Throws());
  rt.StepFrame(0.016);
  EXPECT_TRUE(Log::Contains("boom", LogLevel::Error));
  EXPECT_EQ(rt.routineCount(), 0u);
}

namespace {
Routine WaitOnCapture(std::string* seen) {
  std::string big(200, 'x');
  WaitUntil sameText{[big, seen] { return *seen == big; }};  // named: the capture owns memory
  co_await sameText;
  *seen = "done";
}
}  // namespace

TEST_F(RoutineTest, RoutineStoppedMidWaitReleasesItsPredicateOnce) {
  std::string seen;
  owner->StartCoroutine(WaitOnCapture(&seen));
  rt.StepFrame(0.016);
  owner->StopAllCoroutines();
  rt.StepFrame(0.016);
  EXPECT_TRUE(seen.empty());
}

namespace {
Routine WaitOnPointer(const bool* flag, int* hits) {
  co_await WaitUntil{[flag] { return *flag; }};
  ++*hits;
}
}  // namespace

TEST_F(RoutineTest, InlineWaitOnAPointerSurvivesItsRoutineBeingStopped) {
  bool flag = false;
  int hits = 0;
  owner->StartCoroutine(WaitOnPointer(&flag, &hits));
  rt.StepFrame(0.016);
  owner->StopAllCoroutines();
  flag = true;
  rt.StepFrame(0.016);
  EXPECT_EQ(hits, 0);
}

namespace {

// Stopped at its first wait, it never reaches the named wait it made: the predicate and what it
// captured go with the frame.
Routine StopsBeforeItsNamedWait(int* stage) {
  auto held = std::make_shared<std::string>(300, 'q');
  WaitUntil later{[held] { return held->empty(); }};
  ++*stage;
  co_await NextFrame{};
  ++*stage;
  co_await later;
}

// One named wait awaited twice: each wait checks the predicate again.
Routine WaitsTwiceOnOneWait(const int* gate, int* passed) {
  auto need = std::make_shared<int>(1);
  WaitUntil open{[gate, need] { return *gate >= *need; }};
  co_await open;
  ++*passed;
  *need = 2;
  co_await open;
  ++*passed;
}

template <class W>
concept AwaitableInline = requires(W&& w) { std::move(w).operator co_await(); };
template <class W>
concept AwaitableNamed = requires(W& w) { w.operator co_await(); };

}  // namespace

// A wait owns its predicate: copying it would make two owners of one capture.
static_assert(!std::is_copy_constructible_v<decltype(WaitUntil{[] { return true; }})>);
static_assert(!std::is_copy_constructible_v<decltype(WaitWhile{[] { return true; }})>);
// An inline wait whose predicate owns something is refused (our compiler would destroy it twice
// when the routine dies there); one over plain values and pointers is fine.
namespace {
auto g_owning = [text = std::string("x")] { return text.empty(); };
auto g_plain = [p = static_cast<const int*>(nullptr)] { return p == nullptr; };
}  // namespace
static_assert(!AwaitableInline<WaitUntil<decltype(g_owning)>>);
static_assert(!AwaitableInline<WaitWhile<decltype(g_owning)>>);
static_assert(AwaitableInline<WaitUntil<decltype(g_plain)>>);
static_assert(AwaitableNamed<WaitUntil<decltype(g_owning)>>);
// A coroutine lambda that captures is refused (its captures would outlive it); one that takes its
// state as parameters, and a component's own routine, are not.
static_assert(detail::kCapturingClosure<decltype(g_owning)>);
static_assert(detail::kCapturingClosure<decltype(g_plain)>);
static_assert(!detail::kCapturingClosure<decltype([](std::string) { return true; })>);
static_assert(!detail::kCapturingClosure<Owner>);

TEST_F(RoutineTest, RoutineStoppedBeforeItsNamedWaitFreesThePredicate) {
  int stage = 0;
  owner->StartCoroutine(StopsBeforeItsNamedWait(&stage));
  EXPECT_EQ(stage, 1);
  owner->StopAllCoroutines();
  rt.StepFrame(0.016);
  EXPECT_EQ(stage, 1);
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, ANamedWaitAwaitedAgainChecksAgain) {
  int gate = 0, passed = 0;
  owner->StartCoroutine(WaitsTwiceOnOneWait(&gate, &passed));
  rt.StepFrame(0.016);
  EXPECT_EQ(passed, 0);
  gate = 1;
  rt.StepFrame(0.016);
  EXPECT_EQ(passed, 1);
  rt.StepFrame(0.016);
  rt.StepFrame(0.016);
  EXPECT_EQ(passed, 1);  // before, a second await of one wait passed at once
  gate = 2;
  rt.StepFrame(0.016);
  EXPECT_EQ(passed, 2);
}

TEST_F(RoutineTest, APredicateThatStopsItsOwnRoutineFinishesItsCallFirst) {
  auto seen = std::make_shared<std::vector<std::string>>();
  owner->StartCoroutine([](std::shared_ptr<std::vector<std::string>> seen, Owner* owner) -> Routine {
    std::string mine(64, 'm');
    int calls = 0;
    WaitUntil stopSelf{[&mine, &calls, seen, owner] {
      if (++calls == 1) return false;  // the check at once: wait
      owner->StopAllCoroutines();      // kills the routine whose frame holds this predicate
      seen->push_back(mine);           // the frame is still there until the call returns
      return true;
    }};
    co_await stopSelf;
    seen->push_back("resumed");
  }(seen, owner));
  rt.StepFrame(0.016);
  rt.StepFrame(0.016);
  EXPECT_EQ(*seen, (std::vector<std::string>{std::string(64, 'm')}));
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, ALambdaRoutineCalledInPlaceKeepsItsParametersForItsWholeLife) {
  std::vector<std::string> seen;
  // The text passed is a temporary that dies with this statement; the frame keeps its own copy.
  RoutineId id = owner->StartCoroutine([](std::string text, std::vector<std::string>* seen) -> Routine {
    co_await NextFrame{};
    seen->push_back(text);
    co_await WaitForSeconds{1};
    seen->push_back(text + "!");
  }(std::string(200, 'y'), &seen));
  EXPECT_NE(id, 0u);
  rt.StepFrame(0.016);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::string(200, 'y'));
  // Stopped by its id mid-way, the lambda goes with it.
  owner->StopCoroutine(id);
  rt.Run(2.0, 0.1);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, StoppingOneOwnerLeavesTheOthersRoutines) {
  GameObject* other = GameObject::Create("other");
  auto* second = other->AddComponent<Owner>();
  int mine = 0, theirs = 0;
  owner->StartCoroutine(CountFixed(&mine));
  second->StartCoroutine(CountFixed(&theirs));
  second->Invoke("later", 5, [] {});
  owner->Invoke("later", 5, [] {});
  owner->StopAllCoroutines();
  EXPECT_FALSE(owner->IsInvoking("later"));
  EXPECT_TRUE(second->IsInvoking("later"));
  go->SetActive(false);
  other->SetActive(false);  // its invoke survives, its plain routine stops
  EXPECT_TRUE(second->IsInvoking("later"));
  EXPECT_EQ(rt.routineCount(), 1u);
  second->CancelInvoke();
  EXPECT_EQ(rt.routineCount(), 0u);
}

namespace {
// Says its name when it wakes: the wait it was given is the way it wakes.
template <class Wait>
Routine SayAfter(Wait wait, std::string name, std::vector<std::string>* log) {
  co_await wait;
  log->push_back(std::move(name));
}

Routine SayWhen(const bool* flag, std::string name, std::vector<std::string>* log) {
  co_await WaitUntil{[flag] { return *flag; }};
  log->push_back(std::move(name));
}
}  // namespace

// The frame's main pass reads only what may wake: a timed wait before its time is passed over
// unread, and whatever wakes in one frame still wakes in the order it was started.
TEST_F(RoutineTest, TimedWaitsNotDueAreNotReadAndWakersKeepTheirStartOrder) {
  Scheduler s;
  struct ClearAtEnd {
    Scheduler& s;
    ~ClearAtEnd() { s.Clear(); }  // before the owner goes, whatever the outcome
  } clearAtEnd{s};
  bool flag = false;
  auto start = [&](Component* by, Routine r) { s.Start(by, std::move(r), RoutinePolicy::StopOnDeactivate, {}, {0, 0, 0, 0}); };
  start(owner, SayAfter(WaitForSeconds{0.25f}, "early", &log));
  start(owner, SayAfter(NextFrame{}, "next", &log));
  start(owner, SayAfter(WaitForSeconds{1.0f}, "late", &log));
  start(owner, SayAfter(WaitForSeconds{0.5f}, "half", &log));
  start(owner, SayAfter(WaitForSecondsRealtime{1.0f}, "real", &log));
  start(owner, SayWhen(&flag, "until", &log));
  start(owner, SayAfter(WaitForSeconds{0}, "zero", &log));
  for (int i = 0; i < 40; ++i) start(owner, SayAfter(WaitForSeconds{100}, "sleeper", &log));
  {
    // An owner freed outside the runtime: its routine stops in the next main pass, long before
    // its time would have come.
    Owner gone;
    start(&gone, SayAfter(WaitForSeconds{100}, "orphan", &log));
  }
  const RoutineId stopped = s.Start(owner, SayAfter(WaitForSeconds{0.5f}, "stopped", &log),
                                    RoutinePolicy::StopOnDeactivate, {}, {0, 0, 0, 0});
  s.Stop(stopped);
  ASSERT_EQ(s.size(), 48u);

  struct Frame {
    double time;
    bool flag;
    std::vector<std::string> woken;
    std::size_t looked;  // next, real and until always; the orphan once; timed ones when due
  };
  const std::vector<Frame> frames = {
      {0.25, false, {"early", "next", "zero"}, 6},
      {0.5, false, {"half"}, 3},
      {0.75, true, {"until"}, 2},
      {1.0, false, {"late", "real"}, 2},
      {1.25, false, {}, 0},  // forty sleepers, none read
      {1.5, false, {}, 0},
  };
  std::int64_t frame = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.time);
    flag = f.flag;
    log.clear();
    s.Resume(-1, {++frame, 0, f.time, f.time});
    EXPECT_EQ(log, f.woken);
    EXPECT_EQ(s.lookedAt(), f.looked);
  }
  EXPECT_EQ(s.size(), 40u);
  // Frame passes of the other kinds do not wake timed waits; at their time they all wake.
  s.Resume(detail::kWaitEndOfFrame, {frame, 0, 200, 200});
  EXPECT_TRUE(log.empty());
  s.Resume(-1, {++frame, 0, 100, 100});
  EXPECT_EQ(log.size(), 40u);
  EXPECT_EQ(s.size(), 0u);
}
