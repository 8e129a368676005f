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
//   component->StartCoroutine([](Handle<Image> img) -> Routine { co_await NextFrame{}; ... }(img));
//
// A routine's state lives in its frame. Parameters are copied into the frame; a coroutine lambda's
// captures are not (they stay in the lambda object, which dies with the statement that called it
// while the routine runs on). So a coroutine lambda captures nothing and takes what it needs as
// parameters: one that captures does not compile.
//
// The one rule for co_await here: our compiler (g++ 12) destroys the temporaries of a co_await
// expression twice when the routine dies at that wait. Every awaiter below is trivially
// destructible, so that is harmless for them; what is not harmless is a temporary that owns
// something, such as an inline wait whose lambda captures a handle or a string. Such a wait does
// not compile: name it first (`WaitUntil ready{...}; co_await ready;`), a named wait is a local of
// the frame and is destroyed once. Awaiting another routine (`co_await Child();`) is fine.
#include <coroutine>
#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace driftholm::engine {

class Scheduler;

namespace detail {
struct RoutineEntry;
// Routine frames come and go with every wait loop a crowd starts; they are kept for reuse by
// size (main thread only).
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
// The entry whose routine is running right now; awaiters record their wait on it.
RoutineEntry* CurrentEntry();
// A predicate called where it lives (in the waiting routine's frame), without a copy.
struct PredicateRef {
  void* self = nullptr;
  bool (*call)(void*) = nullptr;
  explicit operator bool() const { return call != nullptr; }
  bool operator()() const { return call(self); }
};
void RecordWait(std::coroutine_handle<> leaf, int kind, double value, PredicateRef pred = {});
enum WaitKind { kWaitNone = 0, kWaitNextFrame, kWaitSeconds, kWaitRealSeconds, kWaitUntil, kWaitFixedStep, kWaitEndOfFrame };

template <class T>
constexpr std::string_view TypeNameOf() {
  return __PRETTY_FUNCTION__;
}
// Closure types have no name of their own; both our compilers spell them with "lambda".
template <class T>
constexpr bool IsClosure() {
  constexpr std::string_view name = TypeNameOf<T>();
  return name.find("<lambda") != std::string_view::npos || name.find("(lambda at ") != std::string_view::npos;
}
// A routine made by a lambda that holds captures: they would be read after the lambda is gone.
template <class T>
inline constexpr bool kCapturingClosure =
    std::is_class_v<T> && !std::is_empty_v<T> && IsClosure<T>();
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    promise_type() = default;
    // A coroutine's promise is offered its arguments first; our compiler (g++) offers a lambda's
    // the lambda itself, which is how a capturing one is caught here.
    template <class First, class... Rest>
    promise_type(First&, Rest&...) {
      static_assert(!detail::kCapturingClosure<std::remove_cvref_t<First>>,
                    "a routine lambda may not capture: its captures die with the call while the routine "
                    "runs on; take them as parameters, which are copied into the routine's frame");
    }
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
    static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeFrame(frame, size); }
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
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitNextFrame, 0); }
  void await_resume() const noexcept {}
};
// Seconds of scaled game time; resumes no earlier than the next frame.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitSeconds, seconds); }
  void await_resume() const noexcept {}
};
// Seconds of unscaled frame time.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitRealSeconds, seconds); }
  void await_resume() const noexcept {}
};
namespace detail {
template <class T>
inline constexpr bool kNullable = std::is_pointer_v<T> || std::is_member_pointer_v<T>;
template <class R, class... A>
inline constexpr bool kNullable<std::function<R(A...)>> = true;

// The awaiter a predicate wait hands to co_await: a plain pointer back to the wait, which stays
// where it is (in the frame) while the routine waits.
template <class W>
struct PredicateAwaiter {
  W* wait;
  bool await_ready() { return wait->Satisfied(); }
  void await_suspend(std::coroutine_handle<> h) {
    RecordWait(h, kWaitUntil, 0, PredicateRef{wait, [](void* w) { return static_cast<W*>(w)->Satisfied(); }});
  }
  void await_resume() const noexcept {}
};

template <class F, bool kWhile>
class PredicateWait {
 public:
  PredicateWait(F predicate) : predicate_(std::move(predicate)) {}
  // The scheduler calls the predicate where it lives; a copy would be a second owner of what it
  // captures.
  PredicateWait(const PredicateWait&) = delete;
  PredicateWait& operator=(const PredicateWait&) = delete;

  bool Satisfied() {
    if constexpr (kNullable<F>) {
      if (!predicate_) return true;  // nothing to wait for
    }
    return static_cast<bool>(predicate_()) != kWhile;
  }

 private:
  F predicate_;
};
}  // namespace detail

// Checked at once, then once per frame in the routine phase. The predicate stays in the wait and
// is called there; a named wait may be awaited again.
template <class F>
  requires std::is_invocable_r_v<bool, F&>
class WaitUntil : public detail::PredicateWait<F, false> {
 public:
  using detail::PredicateWait<F, false>::PredicateWait;
  auto operator co_await() & { return detail::PredicateAwaiter<WaitUntil>{this}; }
  auto operator co_await() && requires std::is_trivially_destructible_v<F> {
    return detail::PredicateAwaiter<WaitUntil>{this};
  }
  // An inline wait whose predicate owns something: name it (see the top of this file).
  void operator co_await() && requires(!std::is_trivially_destructible_v<F>) = delete;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// Waits while the predicate holds.
template <class F>
  requires std::is_invocable_r_v<bool, F&>
class WaitWhile : public detail::PredicateWait<F, true> {
 public:
  using detail::PredicateWait<F, true>::PredicateWait;
  auto operator co_await() & { return detail::PredicateAwaiter<WaitWhile>{this}; }
  auto operator co_await() && requires std::is_trivially_destructible_v<F> {
    return detail::PredicateAwaiter<WaitWhile>{this};
  }
  void operator co_await() && requires(!std::is_trivially_destructible_v<F>) = delete;
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

// Resumes right after the next physics step's fixed updates.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitFixedStep, 0); }
  void await_resume() const noexcept {}
};
// Resumes at the end of the current frame, after the late updates.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::RecordWait(h, detail::kWaitEndOfFrame, 0); }
  void await_resume() const noexcept {}
};

}  // namespace driftholm::engine

namespace driftholm::engine {
// The rule at the top of this file, kept: every awaiter here may be destroyed twice.
static_assert(std::is_trivially_destructible_v<NextFrame> && std::is_trivially_destructible_v<WaitForSeconds> &&
              std::is_trivially_destructible_v<WaitForSecondsRealtime> &&
              std::is_trivially_destructible_v<WaitForFixedUpdate> &&
              std::is_trivially_destructible_v<WaitForEndOfFrame> &&
              std::is_trivially_destructible_v<detail::PredicateAwaiter<WaitUntil<bool (*)()>>>);

// Calls fn once that many seconds of game time have passed: the routine to start for a delayed call.
Routine AfterSeconds(float seconds, std::function<void()> fn);
}  // namespace driftholm::engine
