#pragma once
// Runs work handed in from any thread on the main thread, in the order it was sent, and returns
// at once a task with the outcome. The work never fails towards the caller: a failure is logged
// and turns into a normal completion, and an optional time-out completes the task with a
// fallback while the work goes on (its later result is dropped).
#include <any>
#include <concepts>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <type_traits>

#include "game/net/framework/MainThreadScheduler.h"
#include "game/net/framework/Task.h"
#include "game/net/framework/WorkWrapper.h"

namespace driftholm::Vext::Client {

class UniActor {
 public:
  // No time-out: the default of every SendAsync.
  static constexpr std::int32_t TIME_OUT = -1;

  // Binds to the scheduler pumping on this thread, else the main one.
  UniActor();
  explicit UniActor(MainThreadScheduler& scheduler);

  // Kinds of work and what the task holds:
  //   void()            -> Task<bool>: true once run, false after a time-out
  //   Task<void>()      -> Task<bool>: the same
  //   T()               -> Task<T>: the result; T{} after a failure or a time-out
  //   Task<T>()         -> Task<T>: the same
  // `timeOut` is -1 or milliseconds; a negative value other than -1 counts as none.
  template <class F>
    requires std::invocable<F&>
  auto SendAsync(F work, std::int32_t timeOut = TIME_OUT,
                 std::source_location from = std::source_location::current());

  // The step that runs one wrapper on the main thread; `arg` must hold a
  // std::shared_ptr<WorkWrapper>.
  static Task<void> DoTask(std::any arg);

 private:
  template <class Wrapper, class Work>
  auto Queue(Work&& work, std::int32_t timeOut, const std::source_location& from);

  static std::string Owner(const std::source_location& from);

  MainThreadScheduler* scheduler_;
};

template <class Wrapper, class Work>
auto UniActor::Queue(Work&& work, std::int32_t timeOut, const std::source_location& from) {
  auto wrapper = std::make_shared<Wrapper>(std::forward<Work>(work), Owner(from), from.function_name());
  wrapper->TimeOut = timeOut;
  auto task = wrapper->Tcs.GetTask();
  std::shared_ptr<WorkWrapper> erased = std::move(wrapper);
  scheduler_->Post([erased] { (void)DoTask(std::any(erased)); });
  return task;
}

template <class F>
  requires std::invocable<F&>
auto UniActor::SendAsync(F work, std::int32_t timeOut, std::source_location from) {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    return Queue<ActionWrapper>(std::function<void()>(std::move(work)), timeOut, from);
  } else if constexpr (IsTask<R>) {
    using V = typename R::value_type;
    if constexpr (std::is_void_v<V>) {
      return Queue<ActionAsyncWrapper>(std::function<Task<void>()>(std::move(work)), timeOut, from);
    } else {
      return Queue<FuncAsyncWrapper<V>>(std::function<Task<V>()>(std::move(work)), timeOut, from);
    }
  } else {
    return Queue<FuncWrapper<R>>(std::function<R()>(std::move(work)), timeOut, from);
  }
}

}  // namespace driftholm::Vext::Client
