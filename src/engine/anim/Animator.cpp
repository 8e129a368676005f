/*
 * Runs a state machine over a shared, read-only controller. Play, the cross-fades and transitions
 * all put a state in place through Enter, which caches pointers into the controller, so what plays
 * must be replaced whenever the controller is. Each step, Step either just adds time or hands over
 * to StepOn, which advances one or two states, fires the events passed and then looks for a
 * transition. The choice rests on plain_, so code that changes the current state, the fade or the
 * clip events has to call Replan afterwards. A timeline clip is kept beside the states and does
 * not stop them advancing.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace driftholm::engine {
namespace {
// Loops passed in one step at most (a long frame or a fast state skips the rest of its events).
constexpr int kMaxCycles = 8;

std::string Owner(const Component* c) {
  return c->gameObject() ? "'" + c->gameObject()->name() + "'" : "an object";
}
}  // namespace

const char* ToString(AnimatorChange change) {
  switch (change) {
    case AnimatorChange::Play: return "Play";
    case AnimatorChange::CrossFade: return "CrossFade";
    case AnimatorChange::Transition: return "Transition";
    case AnimatorChange::Rebind: return "Rebind";
    case AnimatorChange::Timeline: return "Timeline";
  }
  return "Play";
}

// Added clip events come along, but handlers, history, a running fade and a timeline clip do not.
// The controller and the added events must be in place before Enter, which reads both.
Animator::Animator(const Animator& o)
    : SteppedComponent(o), speed(o.speed), applyRootMotion(o.applyRootMotion), extraEvents_(o.extraEvents_) {
  // A copy starts afresh in the default state, with the original's parameter values.
  controller_ = o.controller_;
  values_ = o.values_;
  if (controller_ && !controller_->states.empty()) current_ = Enter(controller_->defaultState, 0);
  Replan();
}

void Animator::OnEnable() { JoinSteps(StepKind::Animator, &Animator::StepAnimators); }
void Animator::OnDisable() { LeaveSteps(); }

// Both playing states are cleared because they point into the controller just let go, which may be
// gone by now. Without states in the new one nothing plays and nothing is recorded.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  ResetParameters();
  next_ = {};
  current_ = {};
  // A clip index only means something within one controller, so a clip the timeline is showing is
  // looked up again by name.
  timeline_.clipIndex = controller_ && timeline_.active ? controller_->FindClip(timeline_.clip) : -1;
  if (controller_ && !controller_->states.empty()) {
    current_ = Enter(controller_->defaultState, 0);
    Record(AnimatorChange::Play, controller_->states[static_cast<std::size_t>(current_.state)].name, 0);
  }
  Replan();
}

const std::vector<AnimationClip>& Animator::animationClips() const {
  // Static, so the reference returned without a controller stays valid.
  static const std::vector<AnimationClip> none;
  return controller_ ? controller_->clips : none;
}

// Keeps values_ in step with the controller's parameters, one value for each at the same index.
// Code that indexes values_ by parameter number relies on this.
void Animator::ResetParameters() {
  values_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) values_.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
}

const AnimatorState* Animator::StateAt(int s) const {
  if (!controller_ || s < 0 || static_cast<std::size_t>(s) >= controller_->states.size()) return nullptr;
  return &controller_->states[static_cast<std::size_t>(s)];
}

// Only builds the result; the caller stores it and calls Replan. For an unknown state st and
// transitions stay null, which is why steps test st first.
Animator::Playing Animator::Enter(int s, float time) const {
  Playing p;
  p.state = s;
  p.time = time;
  p.st = StateAt(s);
  if (!p.st) return p;
  // A state without a clip keeps length 1, so its normalized time equals its seconds.
  if (p.st->clip >= 0) {
    p.clipIndex = p.st->clip;
    p.clip = &controller_->clips[static_cast<std::size_t>(p.st->clip)];
    p.length = p.clip->length;
    p.hasEvents = ClipHasEvents(p.clipIndex);
  }
  p.transitions = &controller_->TransitionsFrom(s);
  return p;
}

bool Animator::ClipHasEvents(int clip) const {
  if (!controller_->clips[static_cast<std::size_t>(clip)].events.empty()) return true;
  auto it = extraEvents_.find(clip);
  return it != extraEvents_.end() && !it->second.empty();
}

// Needs p.st to be set. A state speed of 2 with a speed parameter at 0.5 gives 1, and a negative
// product runs the state backwards.
float Animator::Rate(const Playing& p) const {
  float rate = p.st->speed;
  if (p.st->speedParameter >= 0) rate *= values_[static_cast<std::size_t>(p.st->speedParameter)].f;
  return rate;
}

float Animator::StateLength(int s) const {
  const AnimatorState* st = StateAt(s);
  if (!st || st->clip < 0) return 1;
  return controller_->clips[static_cast<std::size_t>(st->clip)].length;
}

float Animator::StateRate(int s) const {
  const AnimatorState* st = StateAt(s);
  if (!st) return 0;
  float rate = st->speed;
  if (st->speedParameter >= 0) rate *= values_[static_cast<std::size_t>(st->speedParameter)].f;
  return rate;
}

// Drops the oldest record past kHistory, while changeCount_ keeps counting: after 40 changes the
// history holds 32 and the count is 40. Outside a runtime the time is 0.
void Animator::Record(AnimatorChange change, std::string_view state, float duration) {
  Runtime* rt = Runtime::TryCurrent();
  history_.push_back(AnimatorRecord{rt ? rt->time() : 0.0, change, std::string(state), duration});
  if (history_.size() > kHistory) history_.pop_front();
  ++changeCount_;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller_) {
    Log::Warning("animator on " + Owner(this) + " has no controller; it cannot play '" + std::string(state) + "'");
    return false;
  }
  const int s = controller_->FindState(state);
  if (s < 0) {
    Log::Warning("animator on " + Owner(this) + " has no state '" + std::string(state) + "'");
    return false;
  }
  float time = 0;
  // An exact comparison works here, since negative infinity equals itself.
  if (normalizedTime == kKeepTime) {
    // Already playing with no fade running, so nothing restarts and nothing is recorded.
    if (s == current_.state && next_.state < 0) return true;
    // Playing the state being faded to completes the fade at once, without a jump in that state's
    // time.
    if (s == next_.state) time = next_.time;
  } else {
    // Turns lengths into seconds: 0.5 on a 2 second clip starts at 1 second. Infinite or NaN input
    // starts at 0.
    time = std::isfinite(normalizedTime) ? normalizedTime * StateLength(s) : 0;
  }
  current_ = Enter(s, time);
  next_ = {};
  Replan();
  Record(AnimatorChange::Play, controller_->states[static_cast<std::size_t>(s)].name, 0);
  return true;
}

// Shared by requested fades and the controller's transitions. The index must be valid, as it is
// used unchecked to fetch the name.
void Animator::StartFade(int s, float seconds, float offsetSeconds, AnimatorChange change) {
  const std::string& name = controller_->states[static_cast<std::size_t>(s)].name;
  // Written as a negation so that NaN also counts as no fade, like zero and negative times: the
  // state switches at once.
  if (!(seconds > 0)) {
    current_ = Enter(s, offsetSeconds);
    next_ = {};
    Replan();
    Record(change, name, 0);
    return;
  }
  // The current state stays in place and keeps advancing beside the new one until StepOn sees the
  // fade time used up.
  next_ = Enter(s, offsetSeconds);
  Replan();
  fadeTime_ = 0;
  fadeDuration_ = seconds;
  Record(change, name, seconds);
}

bool Animator::CrossFadeInFixedTime(std::string_view state, float seconds, float timeOffset) {
  if (!controller_) {
    Log::Warning("animator on " + Owner(this) + " has no controller; it cannot fade to '" + std::string(state) + "'");
    return false;
  }
  const int s = controller_->FindState(state);
  if (s < 0) {
    Log::Warning("animator on " + Owner(this) + " has no state '" + std::string(state) + "'");
    return false;
  }
  // Going back to the state being left is not caught here: during a fade from A to B, a request
  // for A makes B current and starts A anew.
  if (s == next_.state || (s == current_.state && next_.state < 0)) return true;
  // A new fade during a fade starts from the state that was being faded to.
  if (next_.state >= 0) {
    current_ = next_;
    next_ = {};
  }
  StartFade(s, std::isfinite(seconds) ? seconds : 0, std::isfinite(timeOffset) ? std::max(timeOffset, 0.0f) : 0,
            AnimatorChange::CrossFade);
  return true;
}

bool Animator::CrossFade(std::string_view state, float normalizedDuration, float normalizedOffset) {
  // With no controller or an unknown state the call is passed on just for its warning and false
  // result; the duration plays no part.
  if (!controller_) return CrossFadeInFixedTime(state, 0);
  const int s = controller_->FindState(state);
  if (s < 0) return CrossFadeInFixedTime(state, 0);
  // The state being left is the one CrossFadeInFixedTime will fade from, so during a fade it is
  // the target. Leaving a 2 second state with 0.25 gives a fade of 0.5 seconds.
  const int from = next_.state >= 0 ? next_.state : current_.state;
  return CrossFadeInFixedTime(state, normalizedDuration * StateLength(from), normalizedOffset * StateLength(s));
}

// Added clip events, handlers and a timeline clip stay as they are. A record is made even if there
// is no state, with an empty name.
void Animator::Rebind() {
  ResetParameters();
  next_ = {};
  current_ = {};
  if (controller_ && !controller_->states.empty()) current_ = Enter(controller_->defaultState, 0);
  Replan();
  const AnimatorState* st = StateAt(current_.state);
  Record(AnimatorChange::Rebind, st ? std::string_view(st->name) : std::string_view(), 0);
}

// Gives the index into values_, or -1 after a warning when the name is unknown or the type
// differs. Nothing is converted: SetFloat on an Int parameter changes nothing.
int Animator::ParamFor(std::string_view name, AnimatorParameterType type, const char* verb) const {
  const int p = controller_ ? controller_->FindParameter(name) : -1;
  if (p < 0) {
    Log::Warning("animator on " + Owner(this) + " has no parameter '" + std::string(name) + "' to " + verb);
    return -1;
  }
  if (controller_->parameters[static_cast<std::size_t>(p)].type != type) {
    Log::Warning("animator parameter '" + std::string(name) + "' on " + Owner(this) + " is a " +
                 ToString(controller_->parameters[static_cast<std::size_t>(p)].type) + ", not a " + ToString(type));
    return -1;
  }
  return p;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int p = ParamFor(name, AnimatorParameterType::Float, "set"); p >= 0) values_[static_cast<std::size_t>(p)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
  int p = ParamFor(name, AnimatorParameterType::Float, "read");
  return p >= 0 ? values_[static_cast<std::size_t>(p)].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int p = ParamFor(name, AnimatorParameterType::Int, "set"); p >= 0) values_[static_cast<std::size_t>(p)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
  int p = ParamFor(name, AnimatorParameterType::Int, "read");
  return p >= 0 ? values_[static_cast<std::size_t>(p)].i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int p = ParamFor(name, AnimatorParameterType::Bool, "set"); p >= 0) values_[static_cast<std::size_t>(p)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const int p = controller_ ? controller_->FindParameter(name) : -1;
  // Triggers read as bools: set until a transition takes them.
  if (p >= 0 && controller_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger) {
    return values_[static_cast<std::size_t>(p)].b;
  }
  // Reached for anything but a trigger, so that ParamFor checks the type and gives the warnings.
  int q = ParamFor(name, AnimatorParameterType::Bool, "read");
  return q >= 0 && values_[static_cast<std::size_t>(q)].b;
}
// The trigger stays set across steps until a transition that tests it is taken, ResetTrigger
// clears it or the parameters are reset.
void Animator::SetTrigger(std::string_view name) {
  if (int p = ParamFor(name, AnimatorParameterType::Trigger, "set"); p >= 0) values_[static_cast<std::size_t>(p)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int p = ParamFor(name, AnimatorParameterType::Trigger, "reset"); p >= 0) values_[static_cast<std::size_t>(p)].b = false;
}
bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->FindParameter(name) >= 0; }

// The name is a view into the controller's own string, so it must not be kept beyond the
// controller's life.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  const AnimatorState* st = StateAt(current_.state);
  if (!st) return info;
  info.name = st->name;
  info.state = current_.state;
  info.length = StateLength(current_.state);
  info.normalizedTime = current_.time / info.length;
  info.speed = StateRate(current_.state);
  info.loop = st->clip >= 0 && controller_->clips[static_cast<std::size_t>(st->clip)].loop;
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
  AnimatorStateInfo info;
  const AnimatorState* st = StateAt(next_.state);
  if (!st) return info;
  info.name = st->name;
  info.state = next_.state;
  info.length = StateLength(next_.state);
  info.normalizedTime = next_.time / info.length;
  info.speed = StateRate(next_.state);
  info.loop = st->clip >= 0 && controller_->clips[static_cast<std::size_t>(st->clip)].loop;
  return info;
}

// The duration test prevents a division by zero before any timed fade has run.
float Animator::transitionProgress() const {
  if (next_.state < 0 || !(fadeDuration_ > 0)) return 0;
  return std::clamp(fadeTime_ / fadeDuration_, 0.0f, 1.0f);
}

Animator::Showing Animator::showing() const {
  if (timeline_.active) return {timeline_.clip, timeline_.length > 0 ? timeline_.time / timeline_.length : 0, true};
  if (next_.state >= 0 && transitionProgress() >= 0.5f) {
    auto info = GetNextAnimatorStateInfo();
    return {info.name, info.normalizedTime, false};
  }
  auto info = GetCurrentAnimatorStateInfo();
  return {info.name, info.normalizedTime, false};
}

void Animator::AddEventHandler(const std::string& functionName, std::function<void(const AnimationEvent&)> fn,
                               const Object* owner) {
  handlers_[functionName].Add(std::move(fn), owner);
}

int Animator::AddClipEvent(std::string_view clipName, AnimationEvent event) {
  if (!controller_) return 0;
  int n = 0;
  for (std::size_t i = 0; i < controller_->clips.size(); ++i) {
    if (controller_->clips[i].name != clipName) continue;
    // Stored by index, so clips that share a name each get their own copy of the event.
    auto& list = extraEvents_[static_cast<int>(i)];
    list.push_back(event);
    std::stable_sort(list.begin(), list.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    ++n;
  }
  // hasEvents was worked out when the state was entered. Without this refresh and the Replan
  // below, a state already playing would go on skipping its new event.
  for (Playing* p : {&current_, &next_}) {
    if (p->clip) p->hasEvents = ClipHasEvents(p->clipIndex);
  }
  Replan();
  return n;
}

// The event passed in is a copy held by FireClipEvents, so it stays valid whatever a handler
// changes.
void Animator::Fire(const AnimationEvent& e) {
  if (auto it = handlers_.find(e.functionName); it != handlers_.end()) it->second.Invoke(e);
  onEvent.Invoke(e);
}

void Animator::FireClipEvents(int clip, float from, float to, bool loop, float length) {
  // Time that stands still or runs backwards fires nothing.
  if (!controller_ || clip < 0 || !(to > from) || !(length > 0)) return;
  const auto& own = controller_->clips[static_cast<std::size_t>(clip)].events;
  auto extra = extraEvents_.find(clip);
  if (own.empty() && extra == extraEvents_.end()) return;
  // Gathered first: a handler may change what plays.
  std::vector<AnimationEvent> due;
  // Takes events from a up to but not including b, so one lying on the border of two steps fires
  // in the later step only. With closed set, b itself counts, which lets an event at the very end
  // of the clip fire.
  auto window = [&](float a, float b, bool closed) {
    auto take = [&](const std::vector<AnimationEvent>& list) {
      for (const auto& e : list) {
        if (e.time >= a && (e.time < b || (closed && e.time <= b))) due.push_back(e);
      }
    };
    take(own);
    if (extra != extraEvents_.end()) take(extra->second);
  };
  if (!loop) {
    // The end was reached in an earlier step, which already fired the events there.
    if (from >= length) return;
    window(std::max(from, 0.0f), std::min(to, length), to >= length);
  } else {
    // Splits the span into passes of the clip. With length 2, going from 1.5 to 4.5 gives passes 0
    // to 2 and the windows 1.5 to 2, 0 to 2 and 0 to 0.5; the first two include their ends.
    const double k0 = std::floor(from / length);
    const double k1 = std::floor(to / length);
    for (double k = k0; k <= k1 && k < k0 + kMaxCycles; k += 1) {
      const float base = static_cast<float>(k * length);
      const float a = std::max(from - base, 0.0f);
      const float b = to - base;
      window(a, std::min(b, length), b >= length);
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  for (const auto& e : due) Fire(e);
}

// Time is moved before events fire, so a handler that asks sees the new time. It is never wrapped,
// which lets normalized times count loops.
void Animator::Advance(Playing& p, float dt) {
  if (!p.st) return;
  const float from = p.time;
  p.time += dt * Rate(p);
  // A clip without events has nothing to fire.
  if (p.hasEvents) FireClipEvents(p.clipIndex, from, p.time, p.clip->loop, p.clip->length);
}

// All conditions must hold together with the exit time, if there is one. A transition with neither
// holds at once.
bool Animator::ConditionsHold(const AnimatorTransition& t, float prevNorm, float norm, bool loop) const {
  for (const auto& c : t.conditions) {
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    const auto type = controller_->parameters[static_cast<std::size_t>(c.parameter)].type;
    const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = number < c.threshold; break;
      // The threshold is rounded to the nearest whole number, so 2.6 compares as 3.
      case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
      case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  // A negative exit time means there is none to wait for.
  if (t.exitTime >= 0) {
    // Here the total time counts and the test stays true once passed: on a looping clip, 1.5 is
    // first met halfway through the second pass.
    if (!loop || t.exitTime >= 1) return norm >= t.exitTime;
    // A looping state passes a fractional exit time once a loop.
    if (norm < t.exitTime) return false;
    // k is the latest pass whose exit point has been reached. With exit time 0.75, a step from 2.7
    // to 2.8 gives k = 2 and holds because 2.7 is below 2.75. The next step, from 2.8, does not
    // hold until 3.75 is crossed, so other conditions must be true in the crossing step.
    const float k = std::floor(norm - t.exitTime);
    return prevNorm < t.exitTime + k;
  }
  return true;
}

void Animator::StepAnimators(const std::vector<SteppedComponent*>& items, std::size_t n, double dt) {
  // Read each place afresh: a step may add to the list (and move it) or empty a place.
  for (std::size_t i = 0; i < n; ++i) {
    // Empty places are skipped. The qualified name avoids virtual dispatch, so an override of Step
    // in a subclass would not be called from here.
    if (SteppedComponent* c = items[i]) static_cast<Animator*>(c)->Animator::Step(dt);
  }
}

void Animator::Step(double dtD) {
  const float dt = static_cast<float>(dtD) * speed;
  // Most states just play on: no fade, no events to fire, nowhere to go.
  if (plain_) {
    // plain_ guarantees that current_.st is set, as Rate requires. A zero or negative animator
    // speed holds the state still and does not rewind it.
    if (dt > 0) current_.time += dt * Rate(current_);
    return;
  }
  StepOn(dt);
}

void Animator::StepOn(float dt) {
  if (!controller_ || !current_.st || !(dt > 0)) return;
  // A fade ended, a transition began, or a handler changed what plays.
  struct ReplanOnReturn {
    // Replans on every way out, including the early returns below.
    Animator* self;
    ~ReplanOnReturn() { self->Replan(); }
  } replan{this};
  // Length and starting point are read before Advance, since an event handler may replace current_
  // during it.
  const float len = current_.length;
  const float prevNorm = current_.time / len;
  const bool fading = next_.state >= 0;
  Advance(current_, dt);
  if (fading) {
    Advance(next_, dt);
    fadeTime_ += dt;
    // Tested again because a handler may have ended the fade with Play during either Advance.
    if (next_.state >= 0 && fadeTime_ >= fadeDuration_) {
      // The target has been advancing all along, so it becomes current with its time intact. No
      // record is made, as the change was recorded when the fade began.
      current_ = next_;
      next_ = {};
    }
    // Transitions are not considered in a step that began within a fade, so a trigger set
    // meanwhile waits.
    return;
  }
  if (next_.state >= 0 || !current_.st || !controller_) return;  // an event handler changed what plays
  const bool loop = current_.clip && current_.clip->loop;
  const float norm = current_.time / len;
  // The first transition that holds is taken, so their order in the list is their priority.
  for (int ti : *current_.transitions) {
    const AnimatorTransition& t = controller_->transitions[static_cast<std::size_t>(ti)];
    // A transition not tied to one state must not lead to the state already playing, or it would
    // restart that state whenever its conditions hold. One with a set origin may loop back to it.
    if (t.from < 0 && t.to == current_.state) continue;
    if (!ConditionsHold(t, prevNorm, norm, loop)) continue;
    // Only the transition taken uses up its triggers; those tested by a failed one stay set.
    for (const auto& c : t.conditions) {
      if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
        values_[static_cast<std::size_t>(c.parameter)].b = false;
      }
    }
    // A duration that is not fixed is in lengths of the state being left: 0.25 of a 2 second clip
    // fades for 0.5 seconds.
    StartFade(t.to, t.fixedDuration ? t.duration : t.duration * len, 0, AnimatorChange::Transition);
    break;
  }
}

void Animator::SetTimelineClip(std::string_view clip, float length, float time, bool loop, bool fireEvents) {
  float from = time;
  // Only a change of clip is recorded, so a timeline can call this repeatedly without filling the
  // history.
  if (!timeline_.active || timeline_.clip != clip) {
    timeline_.active = true;
    timeline_.clip = std::string(clip);
    timeline_.clipIndex = controller_ ? controller_->FindClip(clip) : -1;
    Record(AnimatorChange::Timeline, clip, 0);
    // A clip that has just begun counts from its start, so first showing it at 1.5 seconds also
    // fires the events before that point.
    from = 0;
  } else {
    // Continues from the last time shown. A step back to an earlier time fires nothing, as
    // FireClipEvents needs time to move forward.
    from = timeline_.time;
  }
  // A length of zero or less becomes 1, which keeps the normalized time in showing() defined.
  timeline_.length = length > 0 ? length : 1;
  timeline_.loop = loop;
  timeline_.time = time;
  if (fireEvents && timeline_.clipIndex >= 0) {
    const auto& c = controller_->clips[static_cast<std::size_t>(timeline_.clipIndex)];
    // Events are placed by the controller clip's own length, which may differ from the length the
    // timeline passed in.
    FireClipEvents(timeline_.clipIndex, from, time, loop, c.length);
  }
}

// The states come back at the times they have reached meanwhile, because stepping does not depend
// on the timeline. The release itself is not recorded.
void Animator::ReleaseTimelineClip() {
  timeline_.active = false;
  timeline_.clip.clear();
  timeline_.clipIndex = -1;
}

}  // namespace driftholm::engine
