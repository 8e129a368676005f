#pragma once
// Plays a timeline on scene objects. Its time runs in scaled game time times its speed; at the
// end it holds the last frame (and keeps playing), loops, or stops, by its wrap mode. While it
// plays, each bound track drives its object: an animation track shows its clips on the bound
// animator, an activation track switches the bound object on during its clips. Events fire as
// the time passes them (a jump set through SetTime fires none).
//
// Bindings are by output name and outlive a change of asset, so a track of the same name in
// the new asset drives the same object. Only the first track of a name takes a binding.
//
// Setting an asset stops the player, puts its time back to 0 and takes the asset's wrap mode.
// Play from a stop starts at the current time with speed 1; Stop lets go of the animators and
// puts the time back to 0.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/FrameSteps.h"
#include "engine/anim/TimelineAsset.h"

namespace driftholm::engine {

class Animator;

enum class TimelineAction { Play, Stop, Loop, End, Swap };
const char* ToString(TimelineAction action);

struct TimelineRecord {
  double time;  // game time of the action
  TimelineAction action;
  std::string asset;
  float at;  // the timeline's own time then
};

struct TimelineOutput {
  std::string streamName;
  TimelineTrackType type;
};

class PlayableDirector : public SteppedComponent {
 public:
  static constexpr std::size_t kHistory = 32;

  PlayableDirector() = default;
  PlayableDirector(const PlayableDirector& o);

  TimelineWrapMode wrapMode = TimelineWrapMode::Hold;
  // Scene data: play when first switched on.
  bool playOnAwake = false;

  const std::shared_ptr<const TimelineAsset>& playableAsset() const { return asset_; }
  void SetPlayableAsset(std::shared_ptr<const TimelineAsset> asset);

  void Play();
  void Play(std::shared_ptr<const TimelineAsset> asset);
  void Play(std::shared_ptr<const TimelineAsset> asset, TimelineWrapMode mode);
  void Stop();
  bool isPlaying() const { return playing_; }

  double time() const { return time_; }
  // Clamped to 0..duration; the bound objects show the new time at once.
  void SetTime(double t);
  double duration() const { return asset_ ? asset_->duration : 0; }
  double speed() const { return speed_; }
  void SetSpeed(double s);
  // Times the end was passed by looping since the last Play.
  int loopCount() const { return loops_; }

  // The current asset's tracks, in order.
  std::vector<TimelineOutput> outputs() const;
  // Binds an output to an object: for an animation track an Animator, or an object whose own
  // animator (else the first below it) is used; for an activation track an object (a component
  // stands for its object). Null unbinds.
  void SetGenericBinding(std::string_view streamName, Object* target);
  void ClearGenericBinding(std::string_view streamName) { SetGenericBinding(streamName, nullptr); }
  Object* GetGenericBinding(std::string_view streamName) const;

  void AddEventHandler(const std::string& functionName, std::function<void(const AnimationEvent&)> fn,
                       const Object* owner = nullptr);
  Event<const AnimationEvent&> onEvent;

  const std::deque<TimelineRecord>& history() const { return history_; }

  void Awake() override;
  void OnCloned(const CloneMap& map) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Step(double dt) override;

 private:
  struct TrackState {
    int lastClip = -1;
    Handle<Animator> driven;
    // What the track's binding resolves to, looked up again only when the bindings change (or
    // what it found is gone): a frame does no name lookup and no cast.
    std::uint64_t boundAt = 0;
    Handle<Object> target;
    Handle<GameObject> object;
    Handle<Animator> animator;
  };
  void Bind(const TimelineTrack& track, TrackState& ts);
  Animator* AnimatorFor(const Object* target) const;
  GameObject* ObjectFor(const Object* target) const;
  void Evaluate(bool fireEvents);
  void ReleaseAll();
  void FireEvents(double from, double to, bool closed);
  void Record(TimelineAction action);

  std::shared_ptr<const TimelineAsset> asset_;
  std::map<std::string, Handle<Object>, std::less<>> bindings_;
  std::vector<TrackState> tracks_;
  std::map<std::string, Event<const AnimationEvent&>, std::less<>> handlers_;
  double time_ = 0;
  double speed_ = 1;
  bool playing_ = false;
  bool ended_ = false;
  int loops_ = 0;
  std::uint64_t generation_ = 0;  // changes with every play, stop or asset, to stop a stale step
  std::uint64_t bindingsAt_ = 1;  // changes with every binding
  std::deque<TimelineRecord> history_;
};

}  // namespace driftholm::engine
