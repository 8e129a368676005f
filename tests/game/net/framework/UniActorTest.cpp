/*
 * Drives UniActor and the task types under it with a hand-pumped scheduler. SendAsync queues work
 * and returns a Task; the work starts when Pump runs, and the times passed to Pump act as the
 * clock, so a delay of a minute is tested without sleeping. Results are read from the Task and
 * failures from the shared Log. Later tests exercise WaitAsync, TaskCompletionSource and
 * MainThreadScheduler on their own.
 */
#include "game/net/framework/UniActor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "game/net/framework/TaskExtension.h"

namespace driftholm::Vext::Client {
namespace {

using engine::Log;
using namespace std::chrono_literals;

class UniActorTest : public ::testing::Test {
 protected:
  // Log is shared by the whole process, so errors left by an earlier test could satisfy Contains
  // or upset Count.
  void SetUp() override { Log::Clear(); }

  // Frames at the given real times.
  void PumpAt(std::initializer_list<double> times) {
    for (double t : times) scheduler.Pump(t);
  }

  // Declared before actor, which is built on it and so must be destroyed first.
  MainThreadScheduler scheduler;
  UniActor actor{scheduler};
};

TEST_F(UniActorTest, ActionRunsOnTheMainThreadInTheNextPump) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  auto task = actor.SendAsync([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_FALSE(task.IsCompleted());  // only queued
  scheduler.Pump(0.0);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.Result());
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(UniActorTest, WorkStartsInTheOrderItWasSent) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) actor.SendAsync([&order, i] { order.push_back(i); });
  scheduler.Pump(0.0);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(UniActorTest, FailuresAreLoggedAndCompleteNormally) {
  auto action = actor.SendAsync([] { throw std::runtime_error("boom in action"); });
  // The return type must be written out: a lambda that just throws would deduce void and be sent
  // as an action.
  auto function = actor.SendAsync([]() -> int { throw std::logic_error("boom in function"); });
  auto value = actor.SendAsync([] { return std::string("ok"); });
  scheduler.Pump(0.0);
  // A throwing action still reports true and a throwing function gives 0, so the log is where the
  // failure shows. False is the answer for an action that timed out or was shut down.
  EXPECT_TRUE(action.Result());
  EXPECT_EQ(function.Result(), 0);
  EXPECT_EQ(value.Result(), "ok");
  EXPECT_TRUE(Log::Contains("std::runtime_error: boom in action", engine::LogLevel::Error));
  EXPECT_TRUE(Log::Contains("std::logic_error: boom in function", engine::LogLevel::Error));
}

TEST_F(UniActorTest, SynchronousWorkNeverTimesOut) {
  auto zero = actor.SendAsync([] { return 7; }, 0);
  auto action = actor.SendAsync([] {}, 0);
  scheduler.Pump(0.0);
  EXPECT_EQ(zero.Result(), 7);
  EXPECT_TRUE(action.Result());
  EXPECT_FALSE(Log::Contains("wrapper执行超时:"));
  EXPECT_EQ(scheduler.PendingTimers(), 0u);
}

// Work of 2 s with a 500 ms time-out: the caller gets the fallback at 0.5 s; the work still
// finishes at 2 s and its result is dropped.
TEST_F(UniActorTest, SlowAsyncWorkTimesOutAndKeepsRunning) {
  bool actionFinished = false;
  bool functionFinished = false;
  // The captures live in the lambda object, not in the coroutine frame, and that object is a
  // temporary here. The callable therefore has to stay alive inside the actor until the coroutine
  // ends at 2.0, or the write to actionFinished would go through a dead object.
  auto action = actor.SendAsync(
      [&]() -> Task<void> {
        co_await Delay(scheduler, 2000ms);
        actionFinished = true;
      },
      500);
  auto function = actor.SendAsync(
      [&]() -> Task<int> {
        co_await Delay(scheduler, 2000ms);
        functionFinished = true;
        co_return 42;
      },
      500);

  // The pump at 0.0 starts the work and both time-outs, which puts the deadline at 0.5; 0.49 is
  // still short of it.
  PumpAt({0.0, 0.25, 0.49});
  EXPECT_FALSE(action.IsCompleted());
  EXPECT_FALSE(function.IsCompleted());
  EXPECT_FALSE(Log::Contains("wrapper执行超时:"));

  scheduler.Pump(0.5);
  ASSERT_TRUE(action.IsCompleted());
  EXPECT_FALSE(action.Result());
  EXPECT_EQ(function.Result(), 0);
  EXPECT_TRUE(Log::Contains("wrapper执行超时:UniActorTest.cpp:", engine::LogLevel::Error));
  EXPECT_TRUE(Log::Contains("|", engine::LogLevel::Error));
  EXPECT_FALSE(actionFinished);

  PumpAt({1.0, 2.0});
  EXPECT_TRUE(actionFinished);
  EXPECT_TRUE(functionFinished);
  EXPECT_FALSE(action.Result());
  EXPECT_EQ(function.Result(), 0);
  EXPECT_EQ(scheduler.PendingTimers(), 0u);
}

TEST_F(UniActorTest, AsyncWorkWithinItsTimeOutGivesItsResult) {
  auto function = actor.SendAsync(
      [&]() -> Task<std::string> {
        co_await Delay(scheduler, 100ms);
        co_return "caught";
      },
      500);
  auto failing = actor.SendAsync(
      [&]() -> Task<void> {
        co_await Delay(scheduler, 100ms);
        throw std::runtime_error("async boom");
      },
      500);
  PumpAt({0.0, 0.1});
  EXPECT_EQ(function.Result(), "caught");
  EXPECT_TRUE(failing.Result());
  EXPECT_TRUE(Log::Contains("async boom", engine::LogLevel::Error));
  // The time-outs' timers were cancelled.
  EXPECT_EQ(scheduler.PendingTimers(), 0u);
  // Goes past the old deadline of 0.5 to show that no late time-out is reported.
  PumpAt({0.5, 1.0});
  EXPECT_FALSE(Log::Contains("wrapper执行超时:"));
}

TEST_F(UniActorTest, AsyncWorkWithoutTimeOutWaitsAsLongAsItTakes) {
  auto task = actor.SendAsync([&]() -> Task<int> {
    co_await Delay(scheduler, 60'000ms);
    co_return 5;
  });
  PumpAt({0.0, 59.9});
  EXPECT_FALSE(task.IsCompleted());
  scheduler.Pump(60.0);
  EXPECT_EQ(task.Result(), 5);
}

TEST_F(UniActorTest, DoTaskRefusesAnythingButAWrapper) {
  (void)UniActor::DoTask(std::any(42));
  (void)UniActor::DoTask(std::any(std::shared_ptr<WorkWrapper>()));
  // Two separate refusals: 42 has the wrong type, while the empty pointer has the right type but
  // holds no wrapper.
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(Log::Contains("UniActor.DoTask参数不是WorkWrapper类型"));
}

TEST_F(UniActorTest, WorkSentFromAnotherThreadRunsOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  Task<int> task;
  std::thread sender([&] { task = actor.SendAsync([&] {
                             ranOn = std::this_thread::get_id();
                             return 3;
                           }); });
  // The join must come before the main thread reads task, which the sender assigned without a
  // lock.
  sender.join();
  EXPECT_FALSE(task.IsCompleted());

  // A thread that blocks on the result is released by the main thread's pump.
  int seen = 0;
  // The outcome is the same whether Wait or the pump comes first; seen is read after the join, so
  // it needs no lock.
  std::thread waiter([&] {
    task.Wait();
    seen = task.Result();
  });
  scheduler.Pump(0.0);
  waiter.join();
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(UniActorTest, ShutdownCompletesPendingWorkWithItsFallback) {
  Task<bool> queued;
  Task<int> running;
  {
    // Locals are destroyed in reverse order, so the actor goes before the scheduler it uses. The
    // two tasks are declared outside the block to be read once both are gone: one is suspended
    // until 10.0, the other was never pumped.
    MainThreadScheduler local;
    UniActor shortLived(local);
    running = shortLived.SendAsync([&]() -> Task<int> {
      co_await Delay(local, 10'000ms);
      co_return 9;
    });
    local.Pump(0.0);  // now waiting on its delay
    queued = shortLived.SendAsync([] {});
  }
  ASSERT_TRUE(queued.IsCompleted());
  EXPECT_FALSE(queued.Result());
  ASSERT_TRUE(running.IsCompleted());
  EXPECT_EQ(running.Result(), 0);
}

TEST(TaskExtension, WaitAsyncOnAFinishedTaskReturnsFalse) {
  MainThreadScheduler scheduler;
  TaskCompletionSource<int> source;
  source.TrySetResult(1);
  auto waited = TaskExtension::WaitAsync(source.GetTask(), 0ms);
  ASSERT_TRUE(waited.IsCompleted());
  EXPECT_FALSE(waited.Result());
}

TEST(TaskExtension, WaitAsyncReportsTimeOutOrPassesTheFailureOn) {
  MainThreadScheduler scheduler;
  TaskCompletionSource<void> slow;
  TaskCompletionSource<void> failing;
  Task<bool> timedOut;
  Task<bool> failed;
  // WaitAsync is given no scheduler, so it is called from posted work, inside a pump. The 300 ms
  // count from that pump's 1.0 and end at 1.3; the failure set before the pump at 1.1 arrives in
  // time and is rethrown by Result.
  scheduler.Post([&] {
    timedOut = TaskExtension::WaitAsync(slow.GetTask(), 300ms);
    failed = TaskExtension::WaitAsync(failing.GetTask(), 300ms);
  });
  scheduler.Pump(1.0);
  failing.TrySetException(std::make_exception_ptr(std::runtime_error("late failure")));
  scheduler.Pump(1.1);
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_THROW(failed.Result(), std::runtime_error);
  EXPECT_FALSE(timedOut.IsCompleted());
  scheduler.Pump(1.3);
  ASSERT_TRUE(timedOut.IsCompleted());
  EXPECT_TRUE(timedOut.Result());
  // The task is not cancelled by the time-out and may still finish.
  EXPECT_TRUE(slow.TrySetResult());
}

// Later calls return false instead of throwing, so competing finishers can each try without
// checking first.
TEST(TaskCompletionSource, FirstCompletionWins) {
  TaskCompletionSource<int> source;
  EXPECT_TRUE(source.TrySetResult(1));
  EXPECT_FALSE(source.TrySetResult(2));
  EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
  EXPECT_EQ(source.GetTask().Result(), 1);
}

TEST(MainThreadScheduler, WorkPostedWhilePumpingWaitsForTheNextPump) {
  MainThreadScheduler scheduler;
  int runs = 0;
  scheduler.Post([&] {
    ++runs;
    scheduler.Post([&] { ++runs; });
  });
  scheduler.Pump(0.0);
  // If new work joined the running pump, work that posts itself again would keep that pump from
  // ever returning.
  EXPECT_EQ(runs, 1);
  scheduler.Pump(0.016);
  EXPECT_EQ(runs, 2);
}

TEST(MainThreadScheduler, TimersFollowThePumpedRealTime) {
  MainThreadScheduler scheduler;
  std::vector<int> fired;
  // Sets the clock to 10, so the timers fall due at 10.5, 10.2 and 10.3. Nothing is due at 10.1,
  // and 11.0 fires the two that were not cancelled by due time, not by order of scheduling.
  scheduler.Pump(10.0);
  scheduler.Schedule(0.5, [&] { fired.push_back(2); });
  scheduler.Schedule(0.2, [&] { fired.push_back(1); });
  const auto cancelled = scheduler.Schedule(0.3, [&] { fired.push_back(99); });
  EXPECT_TRUE(scheduler.Cancel(cancelled));
  EXPECT_FALSE(scheduler.Cancel(cancelled));
  scheduler.Pump(10.1);
  EXPECT_TRUE(fired.empty());
  scheduler.Pump(9.0);  // real time never goes back
  scheduler.Pump(11.0);
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(scheduler.Now(), 11.0);
}

TEST(MainThreadScheduler, FailingWorkIsLoggedAndThePumpGoesOn) {
  // A plain TEST does not get the fixture's SetUp, so the log is cleared here.
  Log::Clear();
  MainThreadScheduler scheduler;
  bool after = false;
  scheduler.Post([] { throw std::runtime_error("bad work"); });
  scheduler.Post([&] { after = true; });
  scheduler.Pump(0.0);
  EXPECT_TRUE(after);
  EXPECT_TRUE(Log::Contains("main-thread work failed: bad work", engine::LogLevel::Error));
}

}  // namespace
}  // namespace driftholm::Vext::Client
