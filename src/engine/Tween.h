#pragma once
// Tweens: a value driven from its current state to an end value over time, bound to a target
// object, with eases, delays, loops and callbacks; sequences line tweens up or run them side by
// side. Tweens advance once per frame in the after-routines phase in scaled frame time (or
// unscaled time when asked), and every callback runs on the main thread inside that update.
//
// A tween is held weakly through its target's anchor: once the target is destroyed the tween
// dies without running its completion. The `Tween` value returned by the factories is a weak
// handle; it stays valid (and reports inactive) after the tween has ended.
//
// One `TweenManager` belongs to each runtime. It is installed on first use for the current
// runtime and lives inside that runtime's after-routines hook, so it goes with the runtime:
// nothing carries over from one runtime (or one test) to the next.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace driftholm::engine {

class Runtime;
class Transform;
class RectTransform;
class Sequence;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  OutCirc,
  InOutExpo,
  OutBack,  // overshoots the end a little before settling ("stretch")
  InOutBack,
  OutElastic,
  OutBounce,
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for a progress t in [0, 1]; 0 maps to 0 and 1 to 1 for every ease.
float EaseValue(Ease ease, float t);

// Restart jumps back to the start for each loop; Yoyo runs every second loop backwards.
enum class LoopType { Restart, Yoyo };

template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
                    std::same_as<T, Color> || std::same_as<T, Quat>;

namespace detail {
struct TweenCore;
struct SequenceCore;
}  // namespace detail

class Tween {
 public:
  // An empty handle: inactive, and every call on it does nothing.
  Tween() = default;

  // ---- creation (on the current runtime's manager)

  // Drives the value read by `getter` and written by `setter` to `endValue` over `duration`
  // seconds. The start value is read when the tween starts (after its delay). A null target
  // makes an unbound tween that only ends by itself or by a kill.
  template <Tweenable T>
  static Tween To(Object* target, std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);

  // Transform shortcuts; the transform is the target.
  static Tween DOMove(Transform* t, Vec3 endValue, float duration);
  static Tween DOLocalMove(Transform* t, Vec3 endValue, float duration);
  static Tween DOLocalMoveX(Transform* t, float endValue, float duration);
  static Tween DOLocalMoveY(Transform* t, float endValue, float duration);
  // Rotations take the shorter way round.
  static Tween DOLocalRotate(Transform* t, Vec3 endEuler, float duration);
  static Tween DORotate(Transform* t, Quat endValue, float duration);
  static Tween DOScale(Transform* t, Vec3 endValue, float duration);  // local scale
  static Tween DOScale(Transform* t, float endValue, float duration);
  static Tween DOAnchorPos(RectTransform* t, Vec2 endValue, float duration);
  static Tween DOAnchorPosX(RectTransform* t, float endValue, float duration);
  static Tween DOAnchorPosY(RectTransform* t, float endValue, float duration);
  static Tween DOSizeDelta(RectTransform* t, Vec2 endValue, float duration);
  static Tween DOHeight(RectTransform* t, float endValue, float duration);  // keeps the width

  // An empty sequence; with a target it dies with that target and is killed with it.
  static Sequence NewSequence(Object* target = nullptr);

  // ---- control by target and of everything (current runtime; no runtime: nothing happens)

  // `target` is the object a tween was made with (the shortcuts bind to the transform, not to
  // its game object).
  // Kills every tween bound to `target`, including those inside sequences; a game object's kill
  // takes its transform's tweens too. With `complete` they first jump to their end values and
  // run their completions; without, nothing runs. Returns how many were killed. What a kill,
  // pause, play or question costs is what the target has, not what is running.
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  // Pause and resume the top-level tweens and sequences bound to `target`.
  static int Pause(const Object* target);
  static int Play(const Object* target);
  // True while a tween bound to `target` is alive (running, waiting out its delay or paused).
  static bool IsTweening(const Object* target);

  // ---- options, chainable

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // The curve is read over its own key span: progress p evaluates it at p x last key time.
  Tween& SetEase(const AnimationCurve& curve);
  // loops: how many runs in all; -1 repeats for ever. 0 counts as 1; a tween of no length
  // runs once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value becomes an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Advance in unscaled time: the time scale (a pause at 0 included) does not touch it.
  // Tweens inside a sequence follow the sequence's time.
  Tween& SetUpdate(bool unscaledTime);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  // Starts from `startValue` instead of the current value; the value is set at once, so the
  // target shows it while the tween waits out its delay. T must be the tween's value type.
  template <Tweenable T>
  Tween& From(T startValue);

  // ---- control of this tween

  void Kill(bool complete = false);
  // Jumps to the end, runs the completion and ends the tween. A tween looping for ever ends
  // at the end of its next forward run.
  void Complete();
  void Pause();
  void Play();
  bool IsActive() const;
  // Active, not paused (for a tween inside a sequence: the sequence plays).
  bool IsPlaying() const;
  // Seconds of one run, or of all runs and the delay; a negative value for endless loops.
  float Duration(bool includeLoopsAndDelay = false) const;
  // The target this tween was bound to, or null when unbound or destroyed.
  Object* target() const;

  friend bool operator==(const Tween& a, const Tween& b) { return a.core() == b.core(); }

 protected:
  friend class Sequence;
  friend class TweenManager;
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> core() const { return core_.lock(); }

  std::weak_ptr<detail::TweenCore> core_;
};

// Tweens lined up on one timeline. Children are fixed once the sequence has started; a child
// takes its start value when the timeline reaches it. Child delays count on the timeline;
// children loop as set, except that endless loops become one run.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the end of the timeline.
  Sequence& Append(const Tween& tween);
  // Together with the previously added tween (or at the start when none was added).
  Sequence& Join(const Tween& tween);
  // At `atTime` seconds on the timeline.
  Sequence& Insert(float atTime, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);

  // The options that make sense for a sequence, typed so chains stay on the sequence.
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetUpdate(bool unscaledTime) { Tween::SetUpdate(unscaledTime); return *this; }
  Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
  Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }

 private:
  friend class Tween;
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
  Sequence& Add(double atTime, const Tween& tween, const char* what);
  detail::SequenceCore* sequence() const;
};

// The tweens of one runtime.
class TweenManager {
 public:
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of `runtime`, installed (as an after-routines hook) when it has none yet.
  static TweenManager& Install(Runtime& runtime);
  // The manager of `runtime` when one is installed.
  static TweenManager* Find(const Runtime& runtime);
  // The current runtime's manager, installed on demand; null without a runtime.
  static TweenManager* Current();

  // One frame: advances every playing top-level tween, then releases the tweens that ended
  // (killed ones included) since the last pass. The hook calls it.
  void Update();

  int Kill(const Object* target, bool complete);
  int KillAll(bool complete);
  int Pause(const Object* target);
  int Play(const Object* target);
  bool IsTweening(const Object* target) const;
  // Top-level tweens and sequences still alive.
  std::size_t activeCount() const;
  // How many times a pass has looked for ended tweens to release (only after one ended), for tests.
  std::size_t sweeps() const { return sweeps_; }

  Runtime& runtime() const { return runtime_; }

 private:
  friend class Tween;
  friend class Sequence;
  friend struct detail::TweenCore;
  explicit TweenManager(Runtime& runtime) : runtime_(runtime) {}
  void Add(std::shared_ptr<detail::TweenCore> core);
  void Unindex(detail::TweenCore* core);
  // The tweens bound to `target`, or null.
  const std::vector<detail::TweenCore*>* BoundTo(const Object* target) const;
  void Compact();

  Runtime& runtime_;
  // Bound tweens by their target's anchor, creation order; sequences' tweens included.
  std::unordered_map<const detail::Anchor*, std::vector<detail::TweenCore*>> byTarget_;
  std::uint64_t nextSerial_ = 0;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  std::vector<std::shared_ptr<detail::TweenCore>> graveyard_;  // ended, released after the pass
  int depth_ = 0;  // > 0 while callbacks may run; entries are removed only at 0
  std::uint64_t sweptAt_ = 0;  // the count of ended tweens at the last sweep
  std::size_t sweeps_ = 0;
};

}  // namespace driftholm::engine
