/*
 * Moves a timeline's clock forward and makes the bound objects match it. Step works out the new
 * time, fires the events passed on the way, then stores the time and calls Evaluate, which sets
 * each bindable track's object or animator. Event handlers may call back into the player, so play,
 * stop and asset changes raise generation_, and a step that sees it change gives up at once.
 * tracks_ runs parallel to the asset's tracks and remembers what each one drives; bindingsAt_
 * tells when its resolved targets are out of date.
 */
#include "engine/anim/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"

namespace driftholm::engine {
namespace {
// Passes through the whole timeline in one step at most; a long frame skips the rest.
constexpr int kMaxLoops = 8;

// The end is exclusive, so of two clips at 0..1 and 1..2 only the second covers time 1. At time 2,
// with a duration of 2, the second still counts through the last line; otherwise a held timeline
// would show nothing.
bool Covers(const TimelineClip& c, double t, double duration) {
  if (t >= c.start && t < c.end()) return true;
  // Held at the end: a clip that runs to the end keeps showing.
  return t >= duration && c.start <= t && c.end() >= duration;
}
}  // namespace

const char* ToString(TimelineAction action) {
  switch (action) {
    case TimelineAction::Play: return "Play";
    case TimelineAction::Stop: return "Stop";
    case TimelineAction::Loop: return "Loop";
    case TimelineAction::End: return "End";
    case TimelineAction::Swap: return "Swap";
  }
  return "Play";
}

// A copy takes the settings, asset and bindings but starts stopped at time 0, with no handlers and
// no history. Its fresh track states have boundAt 0, which differs from bindingsAt_, so they are
// resolved at the first Evaluate.
PlayableDirector::PlayableDirector(const PlayableDirector& o)
    : SteppedComponent(o), wrapMode(o.wrapMode), playOnAwake(o.playOnAwake), asset_(o.asset_), bindings_(o.bindings_) {
  if (asset_) tracks_.resize(asset_->tracks.size());
}

// Points the copied bindings at their counterparts in the clone. Raising bindingsAt_ makes tracks
// drop anything resolved before that.
void PlayableDirector::OnCloned(const CloneMap& map) {
  for (auto& [name, target] : bindings_) target = map.Remap(target);
  ++bindingsAt_;
}

void PlayableDirector::Awake() {
  if (playOnAwake && asset_) Play();
}
void PlayableDirector::OnEnable() { JoinSteps(StepKind::Timeline); }
void PlayableDirector::OnDisable() { LeaveSteps(); }

void PlayableDirector::Record(TimelineAction action) {
  Runtime* rt = Runtime::TryCurrent();
  history_.push_back(TimelineRecord{rt ? rt->time() : 0.0, action, asset_ ? asset_->name : std::string(),
                                    static_cast<float>(time_)});
  if (history_.size() > kHistory) history_.pop_front();
}

void PlayableDirector::SetPlayableAsset(std::shared_ptr<const TimelineAsset> asset) {
  // Must come before tracks_ is replaced, as that list is the only record of which animators are
  // being driven.
  ReleaseAll();
  playing_ = false;
  ended_ = false;
  time_ = 0;
  asset_ = std::move(asset);
  // A null asset leaves the wrap mode alone.
  if (asset_) wrapMode = asset_->wrapMode;
  tracks_.assign(asset_ ? asset_->tracks.size() : 0, TrackState{});
  ++generation_;
  Record(TimelineAction::Swap);
}

void PlayableDirector::Play() {
  if (!asset_) {
    Log::Warning("timeline player on '" + (gameObject() ? gameObject()->name() : std::string()) + "' has no timeline to play");
    return;
  }
  // Calling Play while playing changes nothing: no restart and no reset of the speed.
  if (playing_) return;
  playing_ = true;
  ended_ = false;
  speed_ = 1;
  loops_ = 0;
  ++generation_;
  Record(TimelineAction::Play);
  // Shows the current time right away instead of at the next step. Events at exactly this time
  // aren't lost, because the first step's range includes its start.
  Evaluate(false);
}

void PlayableDirector::Play(std::shared_ptr<const TimelineAsset> asset) {
  SetPlayableAsset(std::move(asset));
  Play();
}

void PlayableDirector::Play(std::shared_ptr<const TimelineAsset> asset, TimelineWrapMode mode) {
  SetPlayableAsset(std::move(asset));
  // Set after the asset, which brings its own wrap mode and would overwrite this one.
  wrapMode = mode;
  Play();
}

// Recorded before time_ is cleared, so the history shows where it stopped. Objects of activation
// tracks stay as they last were; only animators are released.
void PlayableDirector::Stop() {
  ReleaseAll();
  if (playing_) Record(TimelineAction::Stop);
  playing_ = false;
  ended_ = false;
  time_ = 0;
  ++generation_;
}

void PlayableDirector::SetTime(double t) {
  if (!std::isfinite(t)) return;
  time_ = std::clamp(t, 0.0, duration());
  // Moving back from the end lets the end be reached, recorded and its events fired again.
  if (time_ < duration()) ended_ = false;
  if (playing_) Evaluate(false);
}

// Speed 0 works as a pause: Step returns early while isPlaying stays true. Negative and non-finite
// speeds end up there as well.
void PlayableDirector::SetSpeed(double s) { speed_ = std::isfinite(s) && s > 0 ? s : 0; }

std::vector<TimelineOutput> PlayableDirector::outputs() const {
  std::vector<TimelineOutput> out;
  if (!asset_) return out;
  for (const auto& t : asset_->tracks) out.push_back({t.name, t.type});
  return out;
}

void PlayableDirector::SetGenericBinding(std::string_view streamName, Object* target) {
  auto it = bindings_.find(streamName);
  if (target) {
    if (it == bindings_.end()) it = bindings_.emplace(std::string(streamName), Handle<Object>()).first;
    it->second = Handle<Object>(target);
  } else if (it != bindings_.end()) {
    bindings_.erase(it);
  }
  ++bindingsAt_;
  if (playing_) Evaluate(false);
}

Object* PlayableDirector::GetGenericBinding(std::string_view streamName) const {
  auto it = bindings_.find(streamName);
  return it == bindings_.end() ? nullptr : it->second.get();
}

void PlayableDirector::AddEventHandler(const std::string& functionName, std::function<void(const AnimationEvent&)> fn,
                                       const Object* owner) {
  handlers_[functionName].Add(std::move(fn), owner);
}

Animator* PlayableDirector::AnimatorFor(const Object* target) const {
  if (!target) return nullptr;
  if (auto* a = dynamic_cast<const Animator*>(target)) return const_cast<Animator*>(a);
  GameObject* g = ObjectFor(target);
  if (!g) return nullptr;
  if (auto* a = g->GetComponent<Animator>()) return a;
  return g->GetComponentInChildren<Animator>(true);
}

GameObject* PlayableDirector::ObjectFor(const Object* target) const {
  if (!target) return nullptr;
  if (auto* g = dynamic_cast<const GameObject*>(target)) return const_cast<GameObject*>(g);
  if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject();
  return nullptr;
}

// lastClip >= 0 means this track has put a clip on the animator, so one that was never given a
// clip isn't released. The handle may also be empty if the animator is gone.
void PlayableDirector::ReleaseAll() {
  for (auto& ts : tracks_) {
    if (Animator* a = ts.driven.get(); a && ts.lastClip >= 0) a->ReleaseTimelineClip();
    ts.driven.reset();
    ts.lastClip = -1;
  }
}

// Fills either object or animator, by track type, and leaves the other empty. boundAt is set even
// when no target was found, so an unbound track costs no lookup per frame.
void PlayableDirector::Bind(const TimelineTrack& track, TrackState& ts) {
  auto b = bindings_.find(track.name);
  Object* target = b == bindings_.end() ? nullptr : b->second.get();
  ts.target = Handle<Object>(target);
  ts.object = Handle<GameObject>(track.type == TimelineTrackType::Activation ? ObjectFor(target) : nullptr);
  ts.animator = Handle<Animator>(track.type == TimelineTrackType::Activation ? nullptr : AnimatorFor(target));
  ts.boundAt = bindingsAt_;
}

void PlayableDirector::Evaluate(bool fireEvents) {
  if (!asset_) return;
  const double t = time_;
  const double d = asset_->duration;
  for (std::size_t i = 0; i < asset_->tracks.size() && i < tracks_.size(); ++i) {
    const TimelineTrack& track = asset_->tracks[i];
    if (!track.bindable) continue;
    TrackState& ts = tracks_[i];
    if (ts.boundAt != bindingsAt_) Bind(track, ts);
    // No break, so the last covering clip wins. Clips are sorted by start, so with 0..3 and 2..4
    // the second shows at 2.5.
    int active = -1;
    for (std::size_t c = 0; c < track.clips.size(); ++c) {
      if (Covers(track.clips[c], t, d)) active = static_cast<int>(c);
    }
    if (track.type == TimelineTrackType::Activation) {
      // Calls SetActive only when the state really differs.
      if (GameObject* g = ts.object.get(); g && g->activeSelf() != (active >= 0)) g->SetActive(active >= 0);
      continue;
    }
    Animator* a = ts.animator.get();
    if (!a && ts.target) {
      // Bound to an object whose animator came later or went: looked for again.
      a = AnimatorFor(ts.target.get());
      ts.animator = Handle<Animator>(a);
    }
    // The track now drives another animator, or none. The old one is let go first, and lastClip is
    // cleared because it described the old one.
    if (ts.driven.get() != a) {
      if (Animator* old = ts.driven.get(); old && ts.lastClip >= 0) old->ReleaseTimelineClip();
      ts.driven = Handle<Animator>(a);
      ts.lastClip = -1;
    }
    if (!a) continue;
    if (active < 0) {
      if (ts.lastClip >= 0) a->ReleaseTimelineClip();
      ts.lastClip = -1;
      continue;
    }
    const TimelineClip& clip = track.clips[static_cast<std::size_t>(active)];
    // With start 2, end 5, clipIn 0.5 and speed 2, time 4 gives 0.5 + 2 * 2 = 4.5. The min stops a
    // held clip at its end: time 6 counts as 5 and gives 6.5.
    const float local = clip.clipIn + static_cast<float>(std::min(t, static_cast<double>(clip.end())) - clip.start) * clip.speed;
    // Clip events are asked for only if the same clip was showing at the last Evaluate, so the
    // first frame of a clip passes false.
    a->SetTimelineClip(clip.clip, clip.clipIn + clip.duration * clip.speed, local, clip.loop,
                       fireEvents && ts.lastClip == active);
    ts.lastClip = active;
  }
}

// Covers from <= time < to, plus to itself when closed. Steps 0.5..1 and 1..1.5 thus fire an event
// at 1 once, in the second. The break relies on the asset's events being sorted by time.
void PlayableDirector::FireEvents(double from, double to, bool closed) {
  if (!asset_) return;
  const auto asset = asset_;  // a handler may swap it
  const std::uint64_t gen = generation_;
  for (const auto& e : asset->events) {
    if (e.time < from) continue;
    if (e.time > to || (e.time == to && !closed)) break;
    if (auto it = handlers_.find(e.functionName); it != handlers_.end()) it->second.Invoke(e);
    // A handler may have stopped, restarted or swapped the timeline, and the remaining events
    // belong to the old run.
    if (generation_ != gen) return;
    onEvent.Invoke(e);
    if (generation_ != gen) return;
  }
}

void PlayableDirector::Step(double dt) {
  if (!playing_ || !asset_ || !(dt > 0) || !(speed_ > 0)) return;
  const std::uint64_t gen = generation_;
  const double d = asset_->duration;
  const double t0 = time_;
  const double t1 = t0 + dt * speed_;
  if (t1 < d) {
    // Events go out before time_ moves, so a handler reading time() sees the time at the start of
    // the step. Returning on a changed generation_ keeps the handler's new time from being
    // overwritten.
    FireEvents(t0, t1, false);
    if (generation_ != gen) return;
    time_ = t1;
    Evaluate(true);
    return;
  }
  // A duration of 0 can't loop, as the wrap below would never get under it, so it is treated as
  // reaching the end.
  if (wrapMode == TimelineWrapMode::Loop && d > 0) {
    FireEvents(t0, d, false);
    if (generation_ != gen) return;
    double t = t1 - d;
    ++loops_;
    Record(TimelineAction::Loop);
    // With duration 1, a step from 0.75 to 3.25 leaves t at 2.25 after the first wrap, then 1.25,
    // then 0.25, for three loops in all. Past the limit, fmod drops the remaining passes without
    // firing their events or counting them.
    for (int pass = 1; t >= d && pass < kMaxLoops; ++pass) {
      FireEvents(0, d, false);
      if (generation_ != gen) return;
      t -= d;
      ++loops_;
    }
    if (t >= d) t = std::fmod(t, d);
    FireEvents(0, t, false);
    if (generation_ != gen) return;
    time_ = t;
    Evaluate(true);
    return;
  }
  // A held timeline comes through here on each step; the flag makes the end events and the End
  // record happen once.
  if (!ended_) {
    FireEvents(t0, d, true);
    if (generation_ != gen) return;
    ended_ = true;
    time_ = d;
    Record(TimelineAction::End);
  }
  time_ = d;
  Evaluate(true);
  // The final frame has been applied just above, then the animators are let go and the player is
  // back at 0, ready for another Play.
  if (wrapMode == TimelineWrapMode::None) {
    ReleaseAll();
    playing_ = false;
    ended_ = false;
    time_ = 0;
    ++generation_;
  }
}

}  // namespace driftholm::engine
