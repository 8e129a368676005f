#pragma once
// One item of work for the main-thread actor, with the slot its caller awaits. A failure of
// the work is logged and becomes a normal completion; the slot is a try-set, so whichever of
// the work and a time-out completes it first wins.
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/net/framework/Task.h"

namespace driftholm::Vext::Client {

class WorkWrapper : public std::enable_shared_from_this<WorkWrapper> {
 public:
  // `owner` and `function` describe where the work came from, for the time-out log.
  WorkWrapper(std::string owner, std::string function)
      : owner_(std::move(owner)), function_(std::move(function)) {}
  virtual ~WorkWrapper() = default;

  // Milliseconds; -1 for none.
  std::int32_t TimeOut = -1;

  // Runs the work and completes the slot.
  virtual Task<void> DoTask() = 0;
  virtual std::string GetTrace() const { return owner_ + "|" + function_; }
  // Completes the slot with the fallback value.
  virtual void ForceSetResult() = 0;

 protected:
  // Error line with the failure's type and text.
  static void LogFailure(std::exception_ptr failure);

 private:
  std::string owner_;
  std::string function_;
};

class ActionWrapper final : public WorkWrapper {
 public:
  ActionWrapper(std::function<void()> work, std::string owner, std::string function)
      : WorkWrapper(std::move(owner), std::move(function)), Work(std::move(work)) {}
  // A slot never left open, even when the work is dropped unrun at shutdown.
  ~ActionWrapper() override { Tcs.TrySetResult(false); }

  Task<void> DoTask() override;
  void ForceSetResult() override { Tcs.TrySetResult(false); }

  std::function<void()> Work;
  TaskCompletionSource<bool> Tcs;
};

class ActionAsyncWrapper final : public WorkWrapper {
 public:
  ActionAsyncWrapper(std::function<Task<void>()> work, std::string owner, std::string function)
      : WorkWrapper(std::move(owner), std::move(function)), Work(std::move(work)) {}
  ~ActionAsyncWrapper() override { Tcs.TrySetResult(false); }

  Task<void> DoTask() override;
  void ForceSetResult() override { Tcs.TrySetResult(false); }

  std::function<Task<void>()> Work;
  TaskCompletionSource<bool> Tcs;
};

template <class T>
class FuncWrapper final : public WorkWrapper {
 public:
  FuncWrapper(std::function<T()> work, std::string owner, std::string function)
      : WorkWrapper(std::move(owner), std::move(function)), Work(std::move(work)) {}
  ~FuncWrapper() override { Tcs.TrySetResult(T{}); }

  Task<void> DoTask() override {
    T result{};
    try {
      result = Work();
    } catch (...) {
      LogFailure(std::current_exception());
    }
    Tcs.TrySetResult(std::move(result));
    co_return;
  }
  void ForceSetResult() override { Tcs.TrySetResult(T{}); }

  std::function<T()> Work;
  TaskCompletionSource<T> Tcs;
};

template <class T>
class FuncAsyncWrapper final : public WorkWrapper {
 public:
  FuncAsyncWrapper(std::function<Task<T>()> work, std::string owner, std::string function)
      : WorkWrapper(std::move(owner), std::move(function)), Work(std::move(work)) {}
  ~FuncAsyncWrapper() override { Tcs.TrySetResult(T{}); }

  Task<void> DoTask() override {
    const auto self = shared_from_this();  // the work may outlive every other holder
    T result{};
    try {
      result = co_await Work();
    } catch (...) {
      LogFailure(std::current_exception());
    }
    Tcs.TrySetResult(std::move(result));
  }
  void ForceSetResult() override { Tcs.TrySetResult(T{}); }

  std::function<Task<T>()> Work;
  TaskCompletionSource<T> Tcs;
};

}  // namespace driftholm::Vext::Client
