#pragma once
// A result that arrives later, and the coroutine type that produces one. Tasks start at once
// (no lazy start) and may be awaited, polled or, off the main thread, waited for.
//
// An awaiting coroutine continues on the scheduler that was pumping when it suspended: at
// once when the task finishes inside that scheduler's pump, else in its next pump. A coroutine
// that suspended outside any pump continues on the thread that finishes the task.
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "game/net/framework/MainThreadScheduler.h"

namespace driftholm::Vext::Client {

template <class T = void>
class Task;

// Thrown by a task whose producer went away without finishing it (its scheduler shut down).
class TaskAbandoned : public std::runtime_error {
 public:
  TaskAbandoned() : std::runtime_error("task abandoned before it finished") {}
};

namespace detail {

// Holds a suspended coroutine until something resumes it. If nothing ever does, the frame is
// destroyed with the last holder instead of leaking.
class SuspendedCoroutine {
 public:
  explicit SuspendedCoroutine(std::coroutine_handle<> handle) : handle_(handle) {}
  ~SuspendedCoroutine() {
    if (handle_) handle_.destroy();
  }
  SuspendedCoroutine(const SuspendedCoroutine&) = delete;
  SuspendedCoroutine& operator=(const SuspendedCoroutine&) = delete;

  void Resume() {
    if (auto handle = std::exchange(handle_, {})) handle.resume();
  }
  // For a suspension that did not happen after all: the coroutine goes on by itself.
  void Release() { handle_ = {}; }

 private:
  std::coroutine_handle<> handle_;
};

// Resumes a coroutine on the scheduler it suspended under.
class Continuation {
 public:
  explicit Continuation(std::coroutine_handle<> handle)
      : coroutine_(std::make_shared<SuspendedCoroutine>(handle)), home_(CurrentCore()) {}

  void operator()() const {
    if (!hadHome_ || IsCurrentCore(home_)) {
      coroutine_->Resume();
    } else {
      // A home that is gone drops the post, and the frame goes with its last holder.
      PostToCore(home_, [coroutine = coroutine_] { coroutine->Resume(); });
    }
  }
  void Release() const { coroutine_->Release(); }

 private:
  std::shared_ptr<SuspendedCoroutine> coroutine_;
  std::weak_ptr<SchedulerCore> home_;
  bool hadHome_ = !home_.expired();
};

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
class TaskState {
 public:
  bool IsCompleted() const {
    std::lock_guard lock(mutex_);
    return done_;
  }
  bool IsFaulted() const {
    std::lock_guard lock(mutex_);
    return done_ && error_;
  }
  void Wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
  }
  template <class Rep, class Period>
  bool WaitFor(std::chrono::duration<Rep, Period> timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return done_; });
  }

  // Keeps `fn` for the completion; false (and `fn` not kept) when already complete.
  bool AddContinuation(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (done_) return false;
    continuations_.push_back(std::move(fn));
    return true;
  }

  // The first completion wins; later ones change nothing and return false.
  bool TrySetValue(Stored<T> value) {
    return Finish([&] { value_.emplace(std::move(value)); });
  }
  bool TrySetException(std::exception_ptr error) {
    return Finish([&] { error_ = std::move(error); });
  }

  // Only after completion: the value, or the failure rethrown.
  const Stored<T>& Value() const {
    std::lock_guard lock(mutex_);
    if (!done_) throw std::logic_error("task result read before it finished");
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }

 private:
  template <class Set>
  bool Finish(Set&& set) {
    std::vector<std::function<void()>> continuations;
    {
      std::lock_guard lock(mutex_);
      if (done_) return false;
      set();
      done_ = true;
      continuations.swap(continuations_);
    }
    changed_.notify_all();
    for (auto& fn : continuations) fn();
    return true;
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool done_ = false;
  std::optional<Stored<T>> value_;
  std::exception_ptr error_;
  std::vector<std::function<void()>> continuations_;
};

template <class T>
class TaskPromiseBase {
 public:
  TaskPromiseBase() : state_(std::make_shared<TaskState<T>>()) {}
  ~TaskPromiseBase() {
    // A frame destroyed while suspended never finishes on its own.
    if (!state_->IsCompleted()) state_->TrySetException(std::make_exception_ptr(TaskAbandoned()));
  }
  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { state_->TrySetException(std::current_exception()); }

 protected:
  std::shared_ptr<TaskState<T>> state_;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  template <class U>
  void return_value(U&& value) {
    this->state_->TrySetValue(Stored<T>(std::forward<U>(value)));
  }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  void return_void() { state_->TrySetValue(std::monostate{}); }
};

}  // namespace detail

template <class T>
class Task {
 public:
  using value_type = T;
  using promise_type = detail::TaskPromise<T>;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  bool IsValid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->IsCompleted(); }
  bool IsFaulted() const { return state_ && state_->IsFaulted(); }

  // Only once completed: the value, or the failure rethrown.
  decltype(auto) Result() const {
    const auto& value = Checked().Value();
    if constexpr (std::is_void_v<T>) {
      (void)value;
    } else {
      return static_cast<const T&>(value);
    }
  }
  // Blocks until done. Never on the main thread: the work that finishes it runs there.
  void Wait() const { Checked().Wait(); }
  template <class Rep, class Period>
  bool WaitFor(std::chrono::duration<Rep, Period> timeout) const {
    return Checked().WaitFor(timeout);
  }

  // Runs `fn` on the finishing thread once done, or at once when already done.
  void OnCompleted(std::function<void()> fn) const {
    if (!Checked().AddContinuation(fn)) fn();
  }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<detail::TaskState<T>> state;
      bool await_ready() const { return !state || state->IsCompleted(); }
      bool await_suspend(std::coroutine_handle<> handle) const {
        auto keep = state;  // the frame, and with it this awaiter, may be gone once registered
        detail::Continuation continuation(handle);
        if (keep->AddContinuation(continuation)) return true;
        continuation.Release();
        return false;
      }
      T await_resume() const {
        if (!state) throw std::logic_error("awaiting an empty task");
        if constexpr (std::is_void_v<T>) {
          state->Value();
        } else {
          return state->Value();
        }
      }
    };
    return Awaiter{state_};
  }

 private:
  detail::TaskState<T>& Checked() const {
    if (!state_) throw std::logic_error("empty task");
    return *state_;
  }
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
  return Task<T>(state_);
}

// The producing side of a task. Completions are try-sets: the first one wins. When the last
// copy goes away without completing, the task fails with TaskAbandoned.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : guard_(std::make_shared<Guard>()) {}

  Task<T> GetTask() const { return Task<T>(guard_->state); }

  template <class U = T>
    requires(!std::is_void_v<U>)
  bool TrySetResult(U value) const {
    return guard_->state->TrySetValue(std::move(value));
  }
  template <class U = T>
    requires std::is_void_v<U>
  bool TrySetResult() const {
    return guard_->state->TrySetValue(std::monostate{});
  }
  bool TrySetException(std::exception_ptr error) const {
    return guard_->state->TrySetException(std::move(error));
  }

 private:
  struct Guard {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    ~Guard() {
      if (!state->IsCompleted()) state->TrySetException(std::make_exception_ptr(TaskAbandoned()));
    }
  };
  std::shared_ptr<Guard> guard_;
};

template <class>
inline constexpr bool IsTask = false;
template <class T>
inline constexpr bool IsTask<Task<T>> = true;

}  // namespace driftholm::Vext::Client
