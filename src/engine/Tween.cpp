#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace driftholm::engine {

// ---------------------------------------------------------------- eases

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c = kBack * 1.525f;
      if (t < 0.5f) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
      float u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::OutElastic:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::OutBounce: {
      constexpr float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
      if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

namespace {

// Quaternion interpolation that also extrapolates, so overshooting eases turn past the end.
Quat QuatInterp(Quat a, Quat b, float t) {
  if (t >= 0 && t <= 1) return Quat::Slerp(a, b, t);
  if (Quat::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat delta = (a.Inverse() * b).Normalized();
  float w = std::clamp(delta.w, -1.0f, 1.0f);
  float s = std::sqrt(std::max(0.0f, 1 - w * w));
  if (s < 1e-6f) return a;
  float angle = 2 * std::acos(w) * kRad2Deg;
  return (a * Quat::AngleAxis(angle * t, Vec3{delta.x / s, delta.y / s, delta.z / s})).Normalized();
}

float Interp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 Interp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 Interp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Color Interp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Quat Interp(Quat a, Quat b, float t) { return QuatInterp(a, b, t); }

float Offset(float a, float by) { return a + by; }
Vec2 Offset(Vec2 a, Vec2 by) { return a + by; }
Vec3 Offset(Vec3 a, Vec3 by) { return a + by; }
Color Offset(Color a, Color by) { return {a.r + by.r, a.g + by.g, a.b + by.b, a.a + by.a}; }
Quat Offset(Quat a, Quat by) { return (a * by).Normalized(); }

constexpr double kEps = 1e-9;
constexpr double kInf = std::numeric_limits<double>::infinity();
// Loops passed in one update at most; beyond that the tween skips ahead.
constexpr int kMaxLoopPasses = 64;

struct ManagerEntry {
  const Runtime* runtime;
  std::weak_ptr<TweenManager> manager;
};
std::vector<ManagerEntry>& Registry() {
  static std::vector<ManagerEntry> registry;
  return registry;
}

}  // namespace

// ---------------------------------------------------------------- cores

namespace detail {

struct TweenCore {
  virtual ~TweenCore() = default;

  // Binding.
  std::shared_ptr<Anchor> anchor;
  Object* target = nullptr;
  bool bound = false;

  // Options.
  double delay = 0;
  double duration = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  Ease ease = kDefaultEase;
  std::optional<AnimationCurve> curve;
  bool relative = false;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  // State.
  bool killed = false;
  bool paused = false;
  bool started = false;
  bool completed = false;
  bool completeRequested = false;
  int inSeek = 0;
  SequenceCore* parent = nullptr;
  double elapsed = 0;     // top level: time since the first update, delay included
  double lastTime = -1;   // nested: the last timeline time it was moved to
  std::int64_t curLoop = 0;
  double curLocal = -kInf;  // position inside the run; infinite = fresh run, nothing passed yet

  void Bind(Object* t) {
    target = t;
    bound = t != nullptr;
    if (t) anchor = t->anchor();
  }
  bool TargetAlive() const { return !bound || (anchor && anchor->alive); }
  bool Matches(const Object* t) const { return bound && t && anchor == t->anchor(); }
  bool ChainKilled() const;
  bool endless() const { return loops < 0 && duration > kEps; }
  // A tween of no length runs once: all its loops would pass in no time.
  int EffectiveLoops() const { return duration <= kEps ? 1 : loops; }
  double RunTime() const { return endless() ? kInf : duration * EffectiveLoops(); }
  double FullTime() const { return delay + RunTime(); }
  bool Forward(std::int64_t loop) const { return loopType == LoopType::Restart || loop % 2 == 0; }

  virtual bool IsSequence() const { return false; }
  virtual void Startup() {}
  // Moves from `prevLocal` to `local`, both inside one run [0, duration].
  virtual void Render(double prevLocal, double local, bool silent) = 0;

  void Fire(std::function<void()>& slot) {
    if (!slot) return;
    // The callback may replace itself; keep the running one alive until it returns.
    auto fn = std::move(slot);
    slot = nullptr;
    fn();
    if (!slot) slot = std::move(fn);
  }

  void RenderAt(std::int64_t loop, double pos, bool silent) {
    double local = Forward(loop) ? pos : duration - pos;
    Render(curLocal, local, silent);
    curLocal = local;
  }

  // Moves to `t` seconds after the delay, passing every loop boundary in between.
  void Seek(double t, bool silent) {
    int loopsEff = EffectiveLoops();
    if (loopsEff >= 0 && t >= RunTime() - kEps) {
      SeekTo(loopsEff - 1, duration, true, silent);
    } else {
      t = std::max(0.0, t);
      auto loop = static_cast<std::int64_t>(std::floor(t / duration));
      SeekTo(loop, t - static_cast<double>(loop) * duration, false, silent);
    }
  }

  void SeekTo(std::int64_t targetLoop, double pos, bool atEnd, bool silent) {
    ++inSeek;
    SeekBody(targetLoop, pos, atEnd, silent);
    --inSeek;
    if (inSeek == 0 && completeRequested) {
      completeRequested = false;
      CompleteNow();
    }
  }

  void SeekBody(std::int64_t targetLoop, double pos, bool atEnd, bool silent) {
    if (!started) {
      started = true;
      curLoop = 0;
      curLocal = -kInf;
      if (!TargetAlive()) { killed = true; return; }
      Startup();
      if (killed) return;
    }
    int passes = 0;
    while (curLoop < targetLoop) {
      RenderAt(curLoop, duration, silent);
      if (killed) return;
      ++curLoop;
      if (++passes >= kMaxLoopPasses) curLoop = targetLoop;
      if (loopType == LoopType::Restart) {
        Render(curLocal, 0, true);
        curLocal = -kInf;
      }
    }
    while (curLoop > targetLoop) {
      RenderAt(curLoop, 0, silent);
      if (killed) return;
      --curLoop;
      if (++passes >= kMaxLoopPasses) curLoop = targetLoop;
      if (loopType == LoopType::Restart) {
        Render(curLocal, duration, true);
        curLocal = kInf;
      }
    }
    RenderAt(curLoop, pos, silent);
    if (killed) return;
    if (!silent) {
      Fire(onUpdate);
      if (killed) return;
    }
    if (!atEnd) {
      completed = false;
      return;
    }
    if (completed) return;
    completed = true;
    if (!parent) killed = true;  // ended: gone before its completion runs
    if (!silent) Fire(onComplete);
  }

  // One frame of a top-level tween.
  void Advance(double dt) {
    elapsed += dt;
    if (elapsed + kEps < delay) return;
    Seek(std::max(0.0, elapsed - delay), false);
  }

  // Moves a nested tween to `t` on its own timeline, delay included.
  void SeekTimeline(double t, bool silent) {
    if (started && t == lastTime) return;
    lastTime = t;
    double run = t - delay;
    if (run < 0) {
      if (!started) return;
      run = 0;
    }
    Seek(run, silent);
  }

  // Jump to the end, run the completion, end.
  void CompleteNow() {
    if (killed || ChainKilled()) return;
    if (!TargetAlive()) {
      killed = true;
      return;
    }
    if (inSeek > 0) {
      completeRequested = true;  // finished once the running move has returned
      return;
    }
    if (!endless()) {
      if (!completed) Seek(RunTime(), false);
      killed = true;
      return;
    }
    std::int64_t loop = started ? curLoop : 0;
    if (!Forward(loop)) ++loop;
    SeekTo(loop, duration, false, false);
    if (killed) return;
    completed = true;
    killed = true;
    Fire(onComplete);
  }
};

template <Tweenable T>
struct ValueCore final : TweenCore {
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{};
  T end{};
  T endGiven{};
  std::optional<T> from;

  void Startup() override {
    start = from ? *from : getter();
    end = relative ? Offset(start, endGiven) : endGiven;
  }
  void Render(double, double local, bool) override {
    if (!TargetAlive()) {
      killed = true;
      return;
    }
    float p = duration > kEps ? static_cast<float>(local / duration) : 1.0f;
    float e = curve ? curve->Evaluate(p * curve->lastKeyTime()) : EaseValue(ease, p);
    // The ends are set exactly, not as the sum the blend would give.
    setter(e == 1.0f ? end : e == 0.0f ? start : Interp(start, end, e));
  }
};

struct SequenceItem {
  double at = 0;
  std::shared_ptr<TweenCore> tween;  // either a tween
  std::function<void()> callback;    // or a callback
};

struct SequenceCore final : TweenCore {
  std::vector<SequenceItem> items;  // by start time, then by order added
  double lastAt = 0;                // start of the tween added last, for Join

  bool IsSequence() const override { return true; }

  void Render(double prev, double now, bool silent) override {
    if (!TargetAlive()) {
      killed = true;
      return;
    }
    const bool forward = now >= prev;
    const std::size_t n = items.size();
    for (std::size_t k = 0; k < n; ++k) {
      SequenceItem& item = items[forward ? k : n - 1 - k];
      if (item.callback) {
        bool crossed = forward ? (prev < item.at && item.at <= now) : (now <= item.at && item.at < prev);
        if (crossed && !silent) item.callback();
      } else {
        TweenCore* c = item.tween.get();
        if (c->killed) continue;
        if (!c->TargetAlive()) {
          c->killed = true;  // its target is gone: it drops out, the timeline goes on
          continue;
        }
        double t = now - item.at;
        if (t < 0 && !c->started) continue;
        c->SeekTimeline(std::clamp(t, 0.0, c->FullTime()), silent);
      }
      if (killed) return;
    }
  }
};

bool TweenCore::ChainKilled() const {
  for (const TweenCore* p = parent; p; p = p->parent) {
    if (p->killed) return true;
  }
  return false;
}

}  // namespace detail

namespace {

using detail::SequenceCore;
using detail::TweenCore;

// A throwing callback, getter or setter stops its tween instead of the frame.
template <class F>
void Guarded(TweenCore* core, F&& fn) {
  try {
    fn();
  } catch (const std::exception& ex) {
    Log::Error(std::string("tween stopped by an exception: ") + ex.what());
    core->killed = true;
  } catch (...) {
    Log::Error("tween stopped by an unknown exception");
    core->killed = true;
  }
}

// Ends a tween, first completing it when asked. A completion asked for while the tween is
// moving is deferred, and the tween ends itself when it is done.
void Finish(TweenCore* core, bool complete) {
  if (complete) {
    Guarded(core, [core] { core->CompleteNow(); });
    if (core->completeRequested && !core->killed) return;
  }
  core->killed = true;
}

bool Active(const TweenCore* c) { return c && !c->killed && !c->ChainKilled(); }

template <class F>
void ForEachNested(SequenceCore* s, F&& fn) {
  for (std::size_t i = 0; i < s->items.size(); ++i) {
    TweenCore* c = s->items[i].tween.get();
    if (!c || c->killed) continue;
    fn(c);
    if (c->IsSequence() && !c->killed) ForEachNested(static_cast<SequenceCore*>(c), fn);
  }
}

int KillNested(SequenceCore* s, const Object* target, bool complete) {
  int n = 0;
  for (std::size_t i = 0; i < s->items.size(); ++i) {
    TweenCore* c = s->items[i].tween.get();
    if (!c || c->killed) continue;
    if (c->Matches(target)) {
      Finish(c, complete);
      ++n;
    } else if (c->IsSequence()) {
      n += KillNested(static_cast<SequenceCore*>(c), target, complete);
    }
  }
  return n;
}

double ValidTime(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }

}  // namespace

// ---------------------------------------------------------------- manager

TweenManager::~TweenManager() {
  // Captured state may call back in while it goes; by now the runtime is no longer current.
  ++depth_;
  auto tweens = std::move(tweens_);
  tweens_.clear();
  tweens.clear();
  graveyard_.clear();
}

TweenManager& TweenManager::Install(Runtime& runtime) {
  if (TweenManager* m = Find(runtime)) return *m;
  auto& registry = Registry();
  std::erase_if(registry, [](const ManagerEntry& e) { return e.manager.expired(); });
  auto manager = std::shared_ptr<TweenManager>(new TweenManager(runtime));
  // The hook owns the manager, so it goes when the runtime drops its hooks.
  runtime.AddHook(Phase::AfterRoutines, [manager] { manager->Update(); });
  registry.push_back(ManagerEntry{&runtime, manager});
  return *manager;
}

TweenManager* TweenManager::Find(const Runtime& runtime) {
  for (const auto& e : Registry()) {
    if (e.runtime != &runtime) continue;
    if (auto m = e.manager.lock(); m && &m->runtime_ == &runtime) return m.get();
  }
  return nullptr;
}

TweenManager* TweenManager::Current() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? &Install(*rt) : nullptr;
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) { tweens_.push_back(std::move(core)); }

void TweenManager::Update() {
  const double scaled = runtime_.deltaTime();
  const double unscaled = runtime_.unscaledDeltaTime();
  ++depth_;
  // Tweens made during the pass start with the next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenCore* c = tweens_[i].get();
    if (c->killed || c->paused || c->parent) continue;
    if (!c->TargetAlive()) {
      c->killed = true;
      continue;
    }
    Guarded(c, [&] { c->Advance(c->unscaled ? unscaled : scaled); });
  }
  --depth_;
  Compact();
}

// Ended tweens are released only here, at the end of a frame's pass, so no kill, completion or
// handle call can free a tween that is still on the stack.
void TweenManager::Compact() {
  if (depth_ > 0) return;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]->killed || tweens_[i]->parent) {
      graveyard_.push_back(std::move(tweens_[i]));
    } else {
      if (keep != i) tweens_[keep] = std::move(tweens_[i]);
      ++keep;
    }
  }
  tweens_.resize(keep);
  if (graveyard_.empty()) return;
  ++depth_;
  graveyard_.clear();
  --depth_;
}

int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  ++depth_;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenCore* c = tweens_[i].get();
    if (c->killed || c->parent) continue;
    if (c->Matches(target)) {
      Finish(c, complete);
      ++n;
    } else if (c->IsSequence()) {
      n += KillNested(static_cast<SequenceCore*>(c), target, complete);
    }
  }
  --depth_;
  return n;
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  ++depth_;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenCore* c = tweens_[i].get();
    if (c->killed || c->parent) continue;
    Finish(c, complete);
    ++n;
  }
  --depth_;
  return n;
}

int TweenManager::Pause(const Object* target) {
  int n = 0;
  for (auto& c : tweens_) {
    if (!c->killed && !c->parent && c->Matches(target)) {
      c->paused = true;
      ++n;
    }
  }
  return n;
}

int TweenManager::Play(const Object* target) {
  int n = 0;
  for (auto& c : tweens_) {
    if (!c->killed && !c->parent && c->Matches(target)) {
      c->paused = false;
      ++n;
    }
  }
  return n;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  bool found = false;
  for (const auto& c : tweens_) {
    if (c->killed || c->parent) continue;
    if (c->Matches(target) && c->TargetAlive()) return true;
    if (c->IsSequence()) {
      ForEachNested(static_cast<SequenceCore*>(c.get()), [&](TweenCore* nested) {
        if (nested->Matches(target) && nested->TargetAlive()) found = true;
      });
      if (found) return true;
    }
  }
  return false;
}

std::size_t TweenManager::activeCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) {
    return !c->killed && !c->parent && c->TargetAlive();
  }));
}

// ---------------------------------------------------------------- creation

template <Tweenable T>
Tween Tween::To(Object* target, std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
  TweenManager* manager = TweenManager::Current();
  if (!manager) {
    Log::Error("a tween was asked for without a running runtime; nothing moves");
    return {};
  }
  if (!getter || !setter) {
    Log::Error("a tween needs both a getter and a setter; nothing moves");
    return {};
  }
  if (target && !target->IsAlive()) return {};  // a destroyed target has nothing to tween
  auto core = std::make_shared<detail::ValueCore<T>>();
  core->Bind(target);
  core->duration = ValidTime(duration);
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->endGiven = endValue;
  manager->Add(core);
  return Tween(core);
}

template Tween Tween::To<float>(Object*, std::function<float()>, std::function<void(float)>, float, float);
template Tween Tween::To<Vec2>(Object*, std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tween Tween::To<Vec3>(Object*, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tween Tween::To<Color>(Object*, std::function<Color()>, std::function<void(Color)>, Color, float);
template Tween Tween::To<Quat>(Object*, std::function<Quat()>, std::function<void(Quat)>, Quat, float);

namespace {
bool CheckTarget(const void* t, const char* what) {
  if (t) return true;
  Log::Error(std::string(what) + " was asked for on no transform; nothing moves");
  return false;
}
}  // namespace

// The shortcuts capture the raw transform: a tween touches it only while its anchor is alive.
Tween Tween::DOMove(Transform* t, Vec3 endValue, float duration) {
  if (!CheckTarget(t, "a move")) return {};
  return To<Vec3>(t, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, endValue, duration);
}

Tween Tween::DOLocalMove(Transform* t, Vec3 endValue, float duration) {
  if (!CheckTarget(t, "a local move")) return {};
  return To<Vec3>(t, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, endValue,
                  duration);
}

Tween Tween::DOLocalMoveX(Transform* t, float endValue, float duration) {
  if (!CheckTarget(t, "a local move")) return {};
  return To<float>(
      t, [t] { return t->localPosition().x; },
      [t](float x) {
        Vec3 p = t->localPosition();
        t->SetLocalPosition({x, p.y, p.z});
      },
      endValue, duration);
}

Tween Tween::DOLocalMoveY(Transform* t, float endValue, float duration) {
  if (!CheckTarget(t, "a local move")) return {};
  return To<float>(
      t, [t] { return t->localPosition().y; },
      [t](float y) {
        Vec3 p = t->localPosition();
        t->SetLocalPosition({p.x, y, p.z});
      },
      endValue, duration);
}

Tween Tween::DOLocalRotate(Transform* t, Vec3 endEuler, float duration) {
  if (!CheckTarget(t, "a rotation")) return {};
  return To<Quat>(t, [t] { return t->localRotation(); }, [t](Quat q) { t->SetLocalRotation(q); },
                  Quat::Euler(endEuler), duration);
}

Tween Tween::DORotate(Transform* t, Quat endValue, float duration) {
  if (!CheckTarget(t, "a rotation")) return {};
  return To<Quat>(t, [t] { return t->rotation(); }, [t](Quat q) { t->SetRotation(q); }, endValue, duration);
}

Tween Tween::DOScale(Transform* t, Vec3 endValue, float duration) {
  if (!CheckTarget(t, "a scale")) return {};
  return To<Vec3>(t, [t] { return t->localScale(); }, [t](Vec3 s) { t->SetLocalScale(s); }, endValue, duration);
}

Tween Tween::DOScale(Transform* t, float endValue, float duration) {
  return DOScale(t, Vec3{endValue, endValue, endValue}, duration);
}

Tween Tween::DOAnchorPos(RectTransform* t, Vec2 endValue, float duration) {
  if (!CheckTarget(t, "an anchored move")) return {};
  return To<Vec2>(t, [t] { return t->anchoredPosition(); }, [t](Vec2 p) { t->SetAnchoredPosition(p); }, endValue,
                  duration);
}

Tween Tween::DOAnchorPosX(RectTransform* t, float endValue, float duration) {
  if (!CheckTarget(t, "an anchored move")) return {};
  return To<float>(
      t, [t] { return t->anchoredPosition().x; },
      [t](float x) { t->SetAnchoredPosition({x, t->anchoredPosition().y}); }, endValue, duration);
}

Tween Tween::DOAnchorPosY(RectTransform* t, float endValue, float duration) {
  if (!CheckTarget(t, "an anchored move")) return {};
  return To<float>(
      t, [t] { return t->anchoredPosition().y; },
      [t](float y) { t->SetAnchoredPosition({t->anchoredPosition().x, y}); }, endValue, duration);
}

Tween Tween::DOSizeDelta(RectTransform* t, Vec2 endValue, float duration) {
  if (!CheckTarget(t, "a resize")) return {};
  return To<Vec2>(t, [t] { return t->sizeDelta(); }, [t](Vec2 s) { t->SetSizeDelta(s); }, endValue, duration);
}

Tween Tween::DOHeight(RectTransform* t, float endValue, float duration) {
  if (!CheckTarget(t, "a resize")) return {};
  return To<float>(t, [t] { return t->size().y; }, [t](float h) { t->SetHeight(h); }, endValue, duration);
}

Sequence Tween::NewSequence(Object* target) {
  TweenManager* manager = TweenManager::Current();
  if (!manager) {
    Log::Error("a sequence was asked for without a running runtime; nothing plays");
    return {};
  }
  if (target && !target->IsAlive()) return {};
  auto core = std::make_shared<detail::SequenceCore>();
  core->Bind(target);
  manager->Add(core);
  return Sequence(core);
}

// ---------------------------------------------------------------- control by target

namespace {
// Control calls never install a manager: without one there is nothing to control.
TweenManager* InstalledManager() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? TweenManager::Find(*rt) : nullptr;
}
}  // namespace

int Tween::Kill(const Object* target, bool complete) {
  TweenManager* m = InstalledManager();
  return m ? m->Kill(target, complete) : 0;
}
int Tween::KillAll(bool complete) {
  TweenManager* m = InstalledManager();
  return m ? m->KillAll(complete) : 0;
}
int Tween::Pause(const Object* target) {
  TweenManager* m = InstalledManager();
  return m ? m->Pause(target) : 0;
}
int Tween::Play(const Object* target) {
  TweenManager* m = InstalledManager();
  return m ? m->Play(target) : 0;
}
bool Tween::IsTweening(const Object* target) {
  TweenManager* m = InstalledManager();
  return m && m->IsTweening(target);
}

// ---------------------------------------------------------------- options

namespace {
bool NestedTimingRefused(const TweenCore* c, const char* what) {
  if (!c->parent) return false;
  Log::Error(std::string("the ") + what + " of a tween inside a sequence is fixed; set it before adding it");
  return true;
}
bool SequenceRefuses(const TweenCore* c, const char* what) {
  if (!c->IsSequence()) return false;
  Log::Error(std::string("a sequence has no ") + what + "; set it on its tweens");
  return true;
}
}  // namespace

Tween& Tween::SetDelay(float seconds) {
  if (auto c = core(); c && !c->killed && !NestedTimingRefused(c.get(), "delay")) c->delay = ValidTime(seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto c = core(); c && !c->killed && !SequenceRefuses(c.get(), "ease")) {
    c->ease = ease;
    c->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  auto c = core();
  if (!c || c->killed || SequenceRefuses(c.get(), "ease")) return *this;
  if (curve.length() == 0) {
    Log::Error("an ease curve without keys was given; the default ease is used");
    c->ease = kDefaultEase;
    c->curve.reset();
    return *this;
  }
  c->curve = curve;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto c = core(); c && !c->killed && !NestedTimingRefused(c.get(), "loop count")) {
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  auto c = core();
  if (!c || c->killed || SequenceRefuses(c.get(), "relative end")) return *this;
  if (c->started) {
    Log::Error("a tween that has started cannot become relative");
    return *this;
  }
  c->relative = relative;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto c = core(); c && !c->killed) c->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto c = core(); c && !c->killed) c->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto c = core(); c && !c->killed) c->onComplete = std::move(fn);
  return *this;
}

template <Tweenable T>
Tween& Tween::From(T startValue) {
  auto c = core();
  if (!c || c->killed) return *this;
  auto* value = dynamic_cast<detail::ValueCore<T>*>(c.get());
  if (!value) {
    Log::Error("a start value of another type than the tween's was given; it is ignored");
    return *this;
  }
  if (value->started) {
    Log::Error("a tween that has started cannot take a start value");
    return *this;
  }
  value->from = startValue;
  if (value->TargetAlive()) Guarded(value, [&] { value->setter(startValue); });
  return *this;
}

template Tween& Tween::From<float>(float);
template Tween& Tween::From<Vec2>(Vec2);
template Tween& Tween::From<Vec3>(Vec3);
template Tween& Tween::From<Color>(Color);
template Tween& Tween::From<Quat>(Quat);

// ---------------------------------------------------------------- control of one tween

void Tween::Kill(bool complete) {
  auto c = core();
  if (!Active(c.get())) return;
  Finish(c.get(), complete);
}

void Tween::Complete() { Kill(true); }

void Tween::Pause() {
  auto c = core();
  if (!Active(c.get())) return;
  if (c->parent) {
    Log::Error("a tween inside a sequence pauses with its sequence");
    return;
  }
  c->paused = true;
}

void Tween::Play() {
  auto c = core();
  if (!Active(c.get()) || c->parent) return;
  c->paused = false;
}

bool Tween::IsActive() const {
  auto c = core();
  return Active(c.get()) && c->TargetAlive();
}

bool Tween::IsPlaying() const {
  auto c = core();
  if (!Active(c.get()) || !c->TargetAlive()) return false;
  const TweenCore* top = c.get();
  while (top->parent) top = top->parent;
  return !top->paused;
}

float Tween::Duration(bool includeLoopsAndDelay) const {
  auto c = core();
  if (!c) return 0;
  if (!includeLoopsAndDelay) return static_cast<float>(c->duration);
  return c->endless() ? -1.0f : static_cast<float>(c->FullTime());
}

Object* Tween::target() const {
  auto c = core();
  return c && c->bound && c->TargetAlive() ? c->target : nullptr;
}

// ---------------------------------------------------------------- sequences

detail::SequenceCore* Sequence::sequence() const {
  auto c = core();
  return c && c->IsSequence() ? static_cast<detail::SequenceCore*>(c.get()) : nullptr;
}

Sequence& Sequence::Add(double atTime, const Tween& tween, const char* what) {
  auto keep = core();
  SequenceCore* s = sequence();
  if (!s || s->killed) return *this;
  if (s->started || s->parent) {
    Log::Error(std::string("a sequence that has started or sits in another one cannot ") + what);
    return *this;
  }
  auto c = tween.core();
  if (!Active(c.get())) {
    Log::Error(std::string("an ended or empty tween cannot be ") + what + "ed to a sequence");
    return *this;
  }
  if (c.get() == s || c->started || c->parent) {
    Log::Error(std::string("a tween that has started or already sits in a sequence cannot be ") + what + "ed");
    return *this;
  }
  if (c->loops < 0) {
    Log::Error("a tween looping for ever runs once inside a sequence");
    c->loops = 1;
  }
  c->parent = s;
  c->paused = false;
  atTime = std::max(0.0, atTime);
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), atTime,
                              [](double t, const detail::SequenceItem& item) { return t < item.at; });
  s->items.insert(pos, detail::SequenceItem{atTime, c, nullptr});
  s->lastAt = atTime;
  s->duration = std::max(s->duration, atTime + c->FullTime());
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  SequenceCore* s = sequence();
  return s ? Add(s->duration, tween, "append") : *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  SequenceCore* s = sequence();
  return s ? Add(s->lastAt, tween, "join") : *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  return Add(ValidTime(atTime), tween, "insert");
}

Sequence& Sequence::AppendInterval(float seconds) {
  SequenceCore* s = sequence();
  if (!s || s->killed) return *this;
  if (s->started || s->parent) {
    Log::Error("a sequence that has started or sits in another one cannot grow");
    return *this;
  }
  s->duration += ValidTime(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  SequenceCore* s = sequence();
  if (!s || s->killed) return *this;
  if (!fn) {
    Log::Error("an empty callback was appended to a sequence; it is left out");
    return *this;
  }
  if (s->started || s->parent) {
    Log::Error("a sequence that has started or sits in another one cannot grow");
    return *this;
  }
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), s->duration,
                              [](double t, const detail::SequenceItem& item) { return t < item.at; });
  s->items.insert(pos, detail::SequenceItem{s->duration, nullptr, std::move(fn)});
  return *this;
}

}  // namespace driftholm::engine
