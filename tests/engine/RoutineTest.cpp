#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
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
