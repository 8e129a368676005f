#pragma once
// Step-by-step sequences on C++20 coroutines. A routine belongs to a component and dies with it.
//
//   Routine Blink(Handle<Image> img) {
//     co_await WaitForSeconds{0.5f};
//     co_await WaitUntil{[img] { return !img || img->ready; }};
//     co_await NextFrame{};
//   }
//   component->StartCoroutine(Blink(img));
//
// Never capture by reference into a routine: its frame outlives the caller's. Parameters are
// copied into the frame; a coroutine lambda's captures are not, so prefer free functions.
#include <coroutine>
#include <functional>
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
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitUntil, 0, predicate); }
  void await_resume() const noexcept {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || !predicate(); }
  void await_suspend(std::coroutine_handle<> h) const {
    auto p = predicate;
    detail::RecordWait(h, detail::kWaitUntil, 0, [p] { return !p(); });
  }
  void await_resume() const noexcept {}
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
