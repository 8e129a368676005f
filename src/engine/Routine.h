#pragma once
// Step-by-step sequences on C++20 coroutines. A routine belongs to a component and dies with it.
//
//   Routine Blink(Handle<Image> img) {
//     co_await WaitForSeconds{0.5f};
//     WaitUntil ready{[img] { return !img || img->ready; }};  // named: the capture owns a handle
//     co_await ready;
//     co_await NextFrame{};
//   }
//   component->StartCoroutine(Blink(img));
//
// Never capture by reference into a routine: its frame outlives the caller's. Parameters are
// copied into the frame; a coroutine lambda's captures are not, so prefer free functions.
#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace driftholm::engine {

class Scheduler;

namespace detail {
struct RoutineEntry;
// The entry whose routine is running right now; awaiters record their wait on it.
RoutineEntry* CurrentEntry();
void RecordWait(std::coroutine_handle<> leaf, int kind, double value, std::function<bool()> pred);
enum WaitKind { kWaitNone = 0, kWaitNextFrame, kWaitSeconds, kWaitRealSeconds, kWaitUntil, kWaitFixedStep, kWaitEndOfFrame };
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Awaiting a routine runs it to its end inside the caller.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  friend class Scheduler;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitNextFrame, 0, {}); }
  void await_resume() const noexcept {}
};
// Seconds of scaled game time; resumes no earlier than the next frame.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitSeconds, seconds, {}); }
  void await_resume() const noexcept {}
};
// Seconds of unscaled frame time.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitRealSeconds, seconds, {}); }
  void await_resume() const noexcept {}
};
// Checked at once, then once per frame in the routine phase.
//
// The awaiter keeps its predicate on the heap behind a plain pointer and hands it to the scheduler
// when it suspends: our compiler destroys temporaries of a co_await expression twice when the
// routine dies at that wait, and a trivially destructible awaiter makes that harmless. The
// lambda itself is such a temporary too, so capture only plain values and pointers in an inline
// wait, or name the wait (`WaitUntil ready{...}; co_await ready;`) when it captures more.
class WaitUntil {
 public:
  template <class F>
    requires std::is_invocable_r_v<bool, F&>
  WaitUntil(F&& predicate) : predicate_(new std::function<bool()>(std::forward<F>(predicate))) {}
  bool await_ready() {
    if (!predicate_ || !*predicate_ || (*predicate_)()) {
      Release();
      return true;
    }
    return false;
  }
  void await_suspend(std::coroutine_handle<> h) {
    std::function<bool()> p = std::move(*predicate_);
    Release();
    detail::RecordWait(h, detail::kWaitUntil, 0, std::move(p));
  }
  void await_resume() const noexcept {}

 private:
  void Release() {
    delete predicate_;
    predicate_ = nullptr;
  }
  std::function<bool()>* predicate_;
};
class WaitWhile {
 public:
  template <class F>
    requires std::is_invocable_r_v<bool, F&>
  WaitWhile(F&& predicate)
      : inner_([p = std::function<bool()>(std::forward<F>(predicate))] { return !p || !p(); }) {}
  bool await_ready() { return inner_.await_ready(); }
  void await_suspend(std::coroutine_handle<> h) { inner_.await_suspend(h); }
  void await_resume() const noexcept {}

 private:
  WaitUntil inner_;
};
// Resumes right after the next physics step's fixed updates.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitFixedStep, 0, {}); }
  void await_resume() const noexcept {}
};
// Resumes at the end of the current frame, after the late updates.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitEndOfFrame, 0, {}); }
  void await_resume() const noexcept {}
};

}  // namespace driftholm::engine
