#pragma once
// Plays the states of a controller on one object: plays at once or cross-fades, follows the
// controller's transitions on its parameters and exit times, and fires the events of the clips
// it plays. Time runs in scaled game time times `speed`, times the state's speed (and its speed
// parameter). A timeline may drive the animator with a clip of its own; that clip then shows as
// what plays until the timeline lets go.
//
// What plays is kept as plain state (current state, the state faded to, the timeline clip) and a
// short history of changes, so tests and the window read the same thing.
//
// Play and cross-fade requests take effect at once; the animator advances after the frame's
// updates and routines (FrameSteps.h). A switched-off animator (or one in an inactive object)
// keeps its state and does not advance.
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/FrameSteps.h"
#include "engine/anim/AnimatorController.h"

namespace driftholm::engine {

struct AnimatorStateInfo {
  std::string_view name;  // empty: no state
  int state = -1;
  float length = 0;          // seconds, of the state's clip
  float normalizedTime = 0;  // loops counted: 2.25 is a quarter into the third pass
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

enum class AnimatorChange { Play, CrossFade, Transition, Rebind, Timeline };
const char* ToString(AnimatorChange change);

struct AnimatorRecord {
  double time;  // game time of the change
  AnimatorChange change;
  std::string state;  // the state (or timeline clip) it went to
  float duration;     // of the fade, seconds
};

class Animator : public SteppedComponent {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  static constexpr std::size_t kHistory = 32;

  Animator() = default;
  Animator(const Animator& o);

  float speed = 1;
  bool applyRootMotion = false;

  // Starts in the controller's default state with the parameters' defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // The controller's clips (name, length); empty without a controller.
  const std::vector<AnimationClip>& animationClips() const;

  // Switches to `state` at once. `normalizedTime` (in lengths of its clip) sets where it starts;
  // left out, a state already playing keeps its time and another starts from its beginning. An
  // unknown state is a warning and changes nothing.
  bool Play(std::string_view state, float normalizedTime = kKeepTime);
  // Fades to `state` over `seconds`, starting it at `timeOffset` seconds. Fading to the state
  // already playing (or already faded to) changes nothing.
  bool CrossFadeInFixedTime(std::string_view state, float seconds, float timeOffset = 0);
  // The same with the fade in lengths of the state it leaves and the start in lengths of the new.
  bool CrossFade(std::string_view state, float normalizedDuration, float normalizedOffset = 0);
  // Back to the default state at its start, parameters to their defaults.
  void Rebind();

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  // The state being faded to; empty outside a fade.
  AnimatorStateInfo GetNextAnimatorStateInfo() const;
  bool IsInTransition() const { return next_.state >= 0; }
  // How far the running fade is, 0..1; 0 outside a fade.
  float transitionProgress() const;

  // What shows: the timeline's clip while one drives the animator, else the current state (or
  // the state faded to, past the middle of a fade).
  struct Showing {
    std::string_view name;
    float normalizedTime = 0;
    bool fromTimeline = false;
  };
  Showing showing() const;
  const std::deque<AnimatorRecord>& history() const { return history_; }
  // Changes recorded since the animator was made (the history keeps the last kHistory).
  std::uint64_t changeCount() const { return changeCount_; }

  // Events: handlers by function name, then every handler of `onEvent`, in the order added.
  void AddEventHandler(const std::string& functionName, std::function<void(const AnimationEvent&)> fn,
                       const Object* owner = nullptr);
  Event<const AnimationEvent&> onEvent;
  // Adds an event to every clip of that name for this animator only (the shared controller is
  // left alone). Returns the number of clips it went to.
  int AddClipEvent(std::string_view clipName, AnimationEvent event);

  // Timeline drive: the timeline shows `clip` at `time` seconds; with `fireEvents` the events of
  // a controller clip of that name fire as it passes them (not for a jump). Release gives the
  // animator back its states.
  void SetTimelineClip(std::string_view clip, float length, float time, bool loop = false, bool fireEvents = true);
  void ReleaseTimelineClip();
  bool drivenByTimeline() const { return timeline_.active; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Step(double dt) override;

 private:
  // Every component of the animators' kind is an animator.
  static void StepAnimators(const std::vector<SteppedComponent*>& items, std::size_t n, double dt);

  struct Playing {
    int state = -1;
    float time = 0;  // seconds since the state started, unwrapped
    // Of `state`, looked up once when it starts: a shared controller does not change.
    const AnimatorState* st = nullptr;
    const AnimationClip* clip = nullptr;  // null for a state without a clip
    int clipIndex = -1;
    float length = 1;  // of the clip; 1 without one
    const std::vector<int>* transitions = nullptr;
    bool hasEvents = false;  // the clip's own or this animator's added events
  };
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };

  const AnimatorState* StateAt(int s) const;
  // `s` starting to play at `time` seconds (nothing plays for an unknown state).
  Playing Enter(int s, float time) const;
  bool ClipHasEvents(int clip) const;
  float Rate(const Playing& p) const;
  void Replan() {
    plain_ = controller_ && current_.st && next_.state < 0 && !current_.hasEvents && current_.transitions->empty();
  }
  // A step with a fade, events or transitions to look at.
  [[gnu::noinline]] void StepOn(float dt);
  float StateLength(int s) const;
  float StateRate(int s) const;
  int ParamFor(std::string_view name, AnimatorParameterType type, const char* verb) const;
  void ResetParameters();
  void Record(AnimatorChange change, std::string_view state, float duration);
  void Advance(Playing& p, float dt);
  void FireClipEvents(int clip, float from, float to, bool loop, float length);
  void Fire(const AnimationEvent& e);
  bool ConditionsHold(const AnimatorTransition& t, float prevNorm, float norm, bool loop) const;
  void StartFade(int state, float seconds, float offsetSeconds, AnimatorChange change);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  Playing current_;
  Playing next_;
  // The state just plays on (no fade, events or transitions): a step only advances its time.
  // Worked out again wherever what plays, its events or the controller change.
  bool plain_ = false;
  float fadeTime_ = 0, fadeDuration_ = 0;
  std::map<std::string, Event<const AnimationEvent&>, std::less<>> handlers_;
  std::map<int, std::vector<AnimationEvent>> extraEvents_;  // by clip index
  struct TimelineDrive {
    bool active = false;
    std::string clip;
    int clipIndex = -1;
    float length = 1;
    float time = 0;
    bool loop = false;
  } timeline_;
  std::deque<AnimatorRecord> history_;
  std::uint64_t changeCount_ = 0;
};

}  // namespace driftholm::engine
