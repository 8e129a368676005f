#pragma once
// Waiting with a time-out, and a delay, both timed by a main-thread scheduler's real time.
#include <chrono>
#include <memory>
#include <mutex>

#include "game/net/framework/MainThreadScheduler.h"
#include "game/net/framework/Task.h"

namespace driftholm::Vext::Client {

// Finishes once `delay` of the scheduler's real time has passed.
Task<void> Delay(MainThreadScheduler& scheduler, std::chrono::milliseconds delay);

namespace detail {

// Resumes the waiting coroutine with whichever comes first: the task, or the timer.
template <class T>
class TaskOrTimeout {
 public:
  TaskOrTimeout(Task<T> task, MainThreadScheduler& timer, std::chrono::milliseconds timeout)
      : task_(std::move(task)), timer_(timer), timeout_(timeout) {}

  bool await_ready() const { return task_.IsCompleted() || timeout_.count() <= 0; }

  void await_suspend(std::coroutine_handle<> handle) {
    // Either side may resume the coroutine, and so end this awaiter, before this returns: from
    // here on only locals are touched.
    auto race = std::make_shared<Race>(handle);
    result_ = race;
    Task<T> task = task_;
    race->timer = &timer_;
    const double seconds = std::chrono::duration<double>(timeout_).count();
    // The timer's cancellation handle lives in `race` and goes with it on every path.
    race->timerId = race->timer->Schedule(seconds, [race] { race->Decide(true); });
    task.OnCompleted([race] {
      if (race->Decide(false)) race->timer->Cancel(race->timerId);
    });
  }

  // True when the time-out came first.
  bool await_resume() const {
    if (result_) return result_->timedOut;
    return !task_.IsCompleted();
  }

 private:
  struct Race {
    explicit Race(std::coroutine_handle<> handle) : resume(handle) {}
    bool Decide(bool byTimer) {
      {
        std::lock_guard lock(mutex);
        if (decided) return false;
        decided = true;
        timedOut = byTimer;
      }
      resume();
      return true;
    }
    std::mutex mutex;
    bool decided = false;
    bool timedOut = false;
    Continuation resume;
    MainThreadScheduler* timer = nullptr;
    MainThreadScheduler::TimerId timerId = 0;
  };

  Task<T> task_;
  MainThreadScheduler& timer_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<Race> result_;
};

}  // namespace detail

class TaskExtension {
 public:
  // True when `timeout` elapsed before `task` finished (the task keeps running); false when
  // the task finished first, in which case its failure passes on to the caller. Timed by the
  // scheduler pumping on this thread, else the main one.
  template <class T>
  static Task<bool> WaitAsync(Task<T> task, std::chrono::milliseconds timeout) {
    const bool timedOut =
        co_await detail::TaskOrTimeout<T>(task, MainThreadScheduler::CurrentOrMain(), timeout);
    if (timedOut) co_return true;
    co_await task;
    co_return false;
  }
};

}  // namespace driftholm::Vext::Client
