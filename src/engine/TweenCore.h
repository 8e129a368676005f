#pragma once
// Internal: the state behind a Tween handle, shared by the tween, shortcut and sequence files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Tween.h"

namespace driftholm::engine::detail {

inline constexpr double kEps = 1e-9;
inline constexpr double kInf = std::numeric_limits<double>::infinity();
// Loops passed in one update at most; beyond that the tween skips ahead.
inline constexpr int kMaxLoopPasses = 64;
// Counts every tween that ended or went into a sequence (main thread only): a manager whose
// count has not moved since its last sweep has nothing to sweep out.
inline std::uint64_t g_tweensLeft = 0;

struct TweenCore {
  // A bound tween is listed under its target by the manager until it goes.
  virtual ~TweenCore() {
    if (manager) manager->Unindex(this);
  }

  // Binding.
  std::shared_ptr<Anchor> anchor;
  Object* target = nullptr;
  bool bound = false;
  TweenManager* manager = nullptr;  // set while listed under the target
  std::uint64_t serial = 0;         // creation order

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

  // State. `killed` is set through Kill(), which counts it for the managers' sweeps.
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

  void Kill() {
    killed = true;
    ++g_tweensLeft;
  }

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
    // The usual move: inside the one run of a started tween, with no boundary to pass.
    if (started && loops == 1 && curLoop == 0 && duration > kEps) {
      const double at = std::max(0.0, t);
      if (at < duration - kEps && at / duration < 1.0) {
        ++inSeek;
        if (RenderInRun(at, silent)) completed = false;
        EndSeek();
        return;
      }
    }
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
    EndSeek();
  }

  void EndSeek() {
    --inSeek;
    if (inSeek == 0 && completeRequested) {
      completeRequested = false;
      CompleteNow();
    }
  }

  // Moves to `pos` in the current run and reports the update; false once the tween was killed.
  bool RenderInRun(double pos, bool silent) {
    RenderAt(curLoop, pos, silent);
    if (killed) return false;
    if (!silent) {
      Fire(onUpdate);
      if (killed) return false;
    }
    return true;
  }

  void SeekBody(std::int64_t targetLoop, double pos, bool atEnd, bool silent) {
    if (!started) {
      started = true;
      curLoop = 0;
      curLocal = -kInf;
      if (!TargetAlive()) { Kill(); return; }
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
    if (!RenderInRun(pos, silent)) return;
    if (!atEnd) {
      completed = false;
      return;
    }
    if (completed) return;
    completed = true;
    if (!parent) Kill();  // ended: gone before its completion runs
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
      Kill();
      return;
    }
    if (inSeek > 0) {
      completeRequested = true;  // finished once the running move has returned
      return;
    }
    if (!endless()) {
      if (!completed) Seek(RunTime(), false);
      Kill();
      return;
    }
    std::int64_t loop = started ? curLoop : 0;
    if (!Forward(loop)) ++loop;
    SeekTo(loop, duration, false, false);
    if (killed) return;
    completed = true;
    Kill();
    Fire(onComplete);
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
      Kill();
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
          c->Kill();  // its target is gone: it drops out, the timeline goes on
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

inline bool TweenCore::ChainKilled() const {
  for (const TweenCore* p = parent; p; p = p->parent) {
    if (p->killed) return true;
  }
  return false;
}

inline bool Active(const TweenCore* c) { return c && !c->killed && !c->ChainKilled(); }

inline double ValidTime(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }

}  // namespace driftholm::engine::detail
