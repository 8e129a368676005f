/*
 * Animates values over time through a getter and a setter, and lets callers steer running tweens
 * by handle or by target. Creation builds a core, hands it to the current runtime's TweenManager
 * and returns a handle; the manager's hook then advances top-level cores each frame, leaving cores
 * inside a sequence to that sequence. The manager keeps the cores in a list and also indexes bound
 * ones by their target's anchor, which the by-target calls use. An ended tween stays in the list
 * until a sweep after the pass.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TweenCore.h"

namespace driftholm::engine {

namespace {

// Quaternion interpolation that also extrapolates, so overshooting eases turn past the end.
Quat QuatInterp(Quat a, Quat b, float t) {
  if (t >= 0 && t <= 1) return Quat::Slerp(a, b, t);
  // A quaternion and its negative are the same rotation; flipping the sign makes the turn go the
  // short way round.
  if (Quat::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat delta = (a.Inverse() * b).Normalized();
  float w = std::clamp(delta.w, -1.0f, 1.0f);
  // For a unit quaternion w is the cosine of half the angle and s its sine; rounding can push w
  // slightly past 1, which the clamps absorb.
  float s = std::sqrt(std::max(0.0f, 1 - w * w));
  // With practically no turn between the ends, dividing by s would give a meaningless axis.
  if (s < 1e-6f) return a;
  float angle = 2 * std::acos(w) * kRad2Deg;
  // Scaling the angle lets t leave the range 0 to 1: a 90 degree turn at t = 1.1 lands at 99
  // degrees, and at t = -0.1 at -9.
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
// Rotations combine by multiplication; with the offset on the right, it turns about the start
// rotation's own axes.
Quat Offset(Quat a, Quat by) { return (a * by).Normalized(); }

// The weak pointer keeps the registry from prolonging a manager's life, which hangs on the
// runtime's hook. Expired entries stay until an Install that creates a manager erases them.
struct ManagerEntry {
  const Runtime* runtime;
  std::weak_ptr<TweenManager> manager;
};
std::vector<ManagerEntry>& Registry() {
  static std::vector<ManagerEntry> registry;
  return registry;
}
// The manager found last: tweens are made and killed many times a frame on one runtime. A
// manager clears it as it goes, so it never names one that has gone.
TweenManager* g_lastFound = nullptr;

}  // namespace

// ---------------------------------------------------------------- cores

namespace detail {

template <Tweenable T>
struct ValueCore final : TweenCore {
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{};
  T end{};
  T endGiven{};
  std::optional<T> from;

  void Startup() override {
    // A value given by From replaces reading the current one, and a relative end counts from it:
    // from 10 with a given end of 5 finishes at 15.
    start = from ? *from : getter();
    end = relative ? Offset(start, endGiven) : endGiven;
  }
  void Render(double, double local, bool) override {
    if (!TargetAlive()) {
      Kill();
      return;
    }
    // A duration of kEps or less counts as finished, which avoids dividing by almost nothing. A
    // curve is stretched over the whole duration: at 0.5 s of 2 s, p is 0.25, and a curve whose
    // last key is at 4 is read at 1.
    float p = duration > kEps ? static_cast<float>(local / duration) : 1.0f;
    float e = curve ? curve->Evaluate(p * curve->lastKeyTime()) : EaseValue(ease, p);
    // The ends are set exactly, not as the sum the blend would give.
    setter(e == 1.0f ? end : e == 0.0f ? start : Interp(start, end, e));
  }
};

}  // namespace detail

namespace {

using detail::Active;
using detail::SequenceCore;
using detail::TweenCore;
using detail::ValidTime;

// A throwing callback, getter or setter stops its tween instead of the frame.
template <class F>
void Guarded(TweenCore* core, F&& fn) {
  try {
    fn();
  } catch (const std::exception& ex) {
    Log::Error(std::string("tween stopped by an exception: ") + ex.what());
    core->Kill();
  } catch (...) {
    Log::Error("tween stopped by an unknown exception");
    core->Kill();
  }
}

// Ends a tween, first completing it when asked. A completion asked for while the tween is
// moving is deferred, and the tween ends itself when it is done.
void Finish(TweenCore* core, bool complete) {
  if (complete) {
    Guarded(core, [core] { core->CompleteNow(); });
    // Killing here would cut the deferred completion short. If completing threw, Guarded has
    // already dealt with it and the core falls through to the kill below.
    if (core->completeRequested && !core->killed) return;
  }
  core->Kill();
}

template <class Matches>
int KillNested(SequenceCore* s, const Matches& matches, bool complete) {
  int n = 0;
  // Walks by index and rereads the size, because completing a tween can run callbacks that change
  // the items.
  for (std::size_t i = 0; i < s->items.size(); ++i) {
    TweenCore* c = s->items[i].tween.get();
    if (!c || c->killed) continue;
    if (matches(c)) {
      // A matching sequence is ended as a whole and counts once; its children are not searched.
      Finish(c, complete);
      ++n;
    } else if (c->IsSequence()) {
      n += KillNested(static_cast<SequenceCore*>(c), matches, complete);
    }
  }
  return n;
}

}  // namespace

// ---------------------------------------------------------------- manager

TweenManager::~TweenManager() {
  if (g_lastFound == this) g_lastFound = nullptr;
  // Captured state may call back in while it goes; by now the runtime is no longer current.
  ++depth_;
  // Moved out first, so code run by the release finds an empty list and not one half destroyed.
  auto tweens = std::move(tweens_);
  tweens_.clear();
  tweens.clear();
  graveyard_.clear();
  // Cores someone still holds outlive the manager: they must not reach back into it.
  for (auto& [anchor, cores] : byTarget_) {
    for (TweenCore* c : cores) c->manager = nullptr;
  }
  byTarget_.clear();
}

TweenManager& TweenManager::Install(Runtime& runtime) {
  // One manager per runtime: a repeated call returns the first, so Update is hooked in once and
  // tweens do not advance twice a frame.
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
  if (g_lastFound && &g_lastFound->runtime_ == &runtime) return g_lastFound;
  for (const auto& e : Registry()) {
    if (e.runtime != &runtime) continue;
    // The lock fails for a manager that is gone, so a new runtime lying at an old one's address is
    // not given the old manager.
    if (auto m = e.manager.lock(); m && &m->runtime_ == &runtime) return g_lastFound = m.get();
  }
  return nullptr;
}

// Installs the manager on first use; the result is null only when there is no current runtime.
TweenManager* TweenManager::Current() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? &Install(*rt) : nullptr;
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  core->serial = ++nextSerial_;
  // A core that arrives already ended or parented has to be swept, and moving this counter is what
  // makes Compact look.
  if (core->killed || core->parent) ++detail::g_tweensLeft;
  if (core->bound) {
    // The index holds raw pointers while tweens_ holds the owning ones, so a core must leave the
    // index before it is freed.
    byTarget_[core->anchor.get()].push_back(core.get());
    core->manager = this;
  }
  tweens_.push_back(std::move(core));
}

void TweenManager::Unindex(TweenCore* core) {
  core->manager = nullptr;
  auto it = byTarget_.find(core->anchor.get());
  if (it == byTarget_.end()) return;
  std::erase(it->second, core);
  // Erasing destroys the list that BoundTo hands out, so its result must not be kept across
  // anything that can unindex a tween. Kill copies what it needs into roots before ending the
  // first one.
  if (it->second.empty()) byTarget_.erase(it);
}

const std::vector<TweenCore*>* TweenManager::BoundTo(const Object* target) const {
  if (!target) return nullptr;
  auto it = byTarget_.find(target->anchor().get());
  return it == byTarget_.end() ? nullptr : &it->second;
}

void TweenManager::Update() {
  const double scaled = runtime_.deltaTime();
  const double unscaled = runtime_.unscaledDeltaTime();
  ++depth_;
  // Tweens made during the pass start with the next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The pointer goes to the core itself, so it stays good when a callback adds tweens and the
    // list reallocates; a reference to the list's element would not.
    TweenCore* c = tweens_[i].get();
    if (c->killed || c->paused || c->parent) continue;
    if (!c->TargetAlive()) {
      c->Kill();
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
  // Most frames no tween ends: then there is nothing to look for.
  if (depth_ > 0 || sweptAt_ == detail::g_tweensLeft) return;
  ++sweeps_;
  std::size_t keep = 0;
  // Survivors slide down in their old order: of five tweens with 1 and 3 ended, 0, 2 and 4 end up
  // in slots 0 to 2 and the size becomes 3. Tweens that joined a sequence leave the list in the
  // same way.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]->killed || tweens_[i]->parent) {
      graveyard_.push_back(std::move(tweens_[i]));
    } else {
      if (keep != i) tweens_[keep] = std::move(tweens_[i]);
      ++keep;
    }
  }
  tweens_.resize(keep);
  // Releasing may end more tweens: those are swept in a later pass.
  sweptAt_ = detail::g_tweensLeft;
  if (graveyard_.empty()) return;
  // The raised depth makes a nested Compact return at once, so it cannot touch the graveyard while
  // that is being cleared.
  ++depth_;
  graveyard_.clear();
  --depth_;
}

int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  // A game object's transform is what the shortcuts bind to.
  // GameObject is final, so its exact type says it; a cast would walk every other class's bases.
  const Object* transform = nullptr;
  if (typeid(*target) == typeid(GameObject)) transform = static_cast<const GameObject*>(target)->transform();
  auto matches = [target, transform](const TweenCore* c) {
    return c->Matches(target) || (transform && c->Matches(transform));
  };
  // The top-level tweens that hold a match (themselves, or inside their sequence), in the order
  // they were made: the order a pass over every tween would meet them.
  std::vector<TweenCore*> roots;
  // A null transform simply yields no list. Climbing to the outermost parent means a match deep
  // inside nested sequences is reached through its root.
  for (const Object* t : {target, transform}) {
    const auto* bound = BoundTo(t);
    if (!bound) continue;
    for (TweenCore* c : *bound) {
      TweenCore* top = c;
      while (top->parent) top = top->parent;
      if (!top->killed) roots.push_back(top);
    }
  }
  if (roots.empty()) return 0;
  std::sort(roots.begin(), roots.end(), [](const TweenCore* a, const TweenCore* b) { return a->serial < b->serial; });
  // A sequence with two matching tweens was collected twice; sorting by serial put the copies side
  // by side, which unique needs.
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  int n = 0;
  ++depth_;
  for (TweenCore* c : roots) {
    if (c->killed) continue;  // a completion before it ended it
    if (matches(c)) {
      Finish(c, complete);
      // The result counts matches, not roots: a sequence that does not match but holds two
      // matching tweens adds 2, while one that matches adds 1 whatever it holds.
      ++n;
    } else if (c->IsSequence()) {
      n += KillNested(static_cast<SequenceCore*>(c), matches, complete);
    }
  }
  --depth_;
  return n;
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  ++depth_;
  // Fixed before the loop, so tweens made by completion callbacks survive the call.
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
  const auto* bound = BoundTo(target);
  if (!bound) return 0;
  int n = 0;
  for (TweenCore* c : *bound) {
    // Nested tweens follow their sequence, so they are neither changed nor counted. Ones already
    // paused are counted again.
    if (!c->killed && !c->parent) {
      c->paused = true;
      ++n;
    }
  }
  return n;
}

int TweenManager::Play(const Object* target) {
  const auto* bound = BoundTo(target);
  if (!bound) return 0;
  int n = 0;
  for (TweenCore* c : *bound) {
    if (!c->killed && !c->parent) {
      c->paused = false;
      ++n;
    }
  }
  return n;
}

bool TweenManager::IsTweening(const Object* target) const {
  const auto* bound = BoundTo(target);
  if (!bound) return false;
  for (const TweenCore* c : *bound) {
    // Unlike in Pause and Play, nested tweens count here, and so do paused ones.
    if (!c->killed && !c->ChainKilled() && c->TargetAlive()) return true;
  }
  return false;
}

std::size_t TweenManager::activeCount() const {
  // Walks the whole list on each call. A sequence counts as one whatever it holds, and paused
  // tweens are included.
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
    // An empty handle comes back; the option and control methods test for a missing core, so calls
    // chained onto it do nothing.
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

// The template's body is in this source, so other sources can link only against the types
// instantiated here. A new type also needs Interp and Offset overloads above and its own From
// instantiation below.
template Tween Tween::To<float>(Object*, std::function<float()>, std::function<void(float)>, float, float);
template Tween Tween::To<Vec2>(Object*, std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tween Tween::To<Vec3>(Object*, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tween Tween::To<Color>(Object*, std::function<Color()>, std::function<void(Color)>, Color, float);
template Tween Tween::To<Quat>(Object*, std::function<Quat()>, std::function<void(Quat)>, Quat, float);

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

// Without a manager the by-target calls return 0 or false and log nothing.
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
// True means the change was logged and must be dropped. The core is dereferenced at once, so
// callers test for a missing one first.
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
    // Render prefers a curve whenever one is set, so it has to go for the new ease to take effect.
    c->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  auto c = core();
  if (!c || c->killed || SequenceRefuses(c.get(), "ease")) return *this;
  // Render scales time by the curve's last key, which an empty curve does not have.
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
    // Any negative count is stored as -1 and 0 is raised to 1: -5 gives -1, 0 gives 1 and 3 stays
    // 3.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  auto c = core();
  if (!c || c->killed || SequenceRefuses(c.get(), "relative end")) return *this;
  // Startup works the end out from this flag, so changing it afterwards would not move the end.
  if (c->started) {
    Log::Error("a tween that has started cannot become relative");
    return *this;
  }
  c->relative = relative;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  // Update reads this flag on top-level tweens to pick the runtime's scaled or unscaled frame
  // time.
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
  // The handle does not carry its value type, so the cast checks it: a float start for a Vec3
  // tween is refused, and so is a start for a sequence.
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
  // Written at once, so the target shows the start value before the tween's first step. A setter
  // that throws here ends the tween.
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
  // Update looks at the paused flag of top-level cores only, so the outermost sequence decides for
  // a nested tween.
  const TweenCore* top = c.get();
  while (top->parent) top = top->parent;
  return !top->paused;
}

float Tween::Duration(bool includeLoopsAndDelay) const {
  auto c = core();
  if (!c) return 0;
  if (!includeLoopsAndDelay) return static_cast<float>(c->duration);
  // The -1 marks a tween without an end, so callers must test for it before adding durations up.
  return c->endless() ? -1.0f : static_cast<float>(c->FullTime());
}

Object* Tween::target() const {
  auto c = core();
  // The liveness test has to come before the raw pointer is handed out. Null therefore means no
  // core, no bound target or a destroyed one.
  return c && c->bound && c->TargetAlive() ? c->target : nullptr;
}

}  // namespace driftholm::engine
