#pragma once
// A timeline: a length, how it ends (hold the last frame, loop, or stop), tracks whose outputs
// are bound to scene objects by their names, and events at set times. Authored as JSON:
//
//   {
//     "name": "Fishing",
//     "duration": 13.5,
//     "wrapMode": "Hold",
//     "tracks": [
//       { "name": "Animation Track", "type": "Animation",
//         "clips": [ { "start": 0, "duration": 2.5, "clip": "ThrowHook" },
//                    { "start": 2.5, "duration": 6, "clip": "FishingIdle", "loop": true } ] },
//       { "name": "Activation Track", "type": "Activation", "clips": [ { "start": 1, "duration": 3 } ] }
//     ],
//     "events": [ { "time": 4.2, "functionName": "ShowFishCut", "intParameter": 1 } ]
//   }
//
// An animation clip shows its `clip` on the bound animator from `clipIn` seconds in, at `speed`;
// an activation clip keeps the bound object active while it runs and inactive outside. Without
// "duration" the timeline lasts until its last clip or event. Broken parts are error lines and
// are left out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/anim/AnimationEvent.h"

namespace driftholm::engine {

enum class TimelineWrapMode { Hold, Loop, None };
const char* ToString(TimelineWrapMode mode);

enum class TimelineTrackType { Animation, Activation };

struct TimelineClip {
  float start = 0;
  float duration = 1;
  std::string clip;  // animation tracks: the clip shown
  float clipIn = 0;
  float speed = 1;
  bool loop = false;
  float end() const { return start + duration; }
};

struct TimelineTrack {
  std::string name;  // the output's stream name, which bindings use
  TimelineTrackType type = TimelineTrackType::Animation;
  std::vector<TimelineClip> clips;  // by start
  // False for a later track that repeats an earlier track's name: bindings go to the first.
  bool bindable = true;
};

class TimelineAsset {
 public:
  std::string name;
  float duration = 0;
  TimelineWrapMode wrapMode = TimelineWrapMode::Hold;
  std::vector<TimelineTrack> tracks;
  std::vector<AnimationEvent> events;  // by time

  // The first track of that name, or -1.
  int FindTrack(std::string_view name) const;

  static std::shared_ptr<const TimelineAsset> Parse(std::string_view text, std::string_view what = "timeline");
  static std::shared_ptr<const TimelineAsset> FromJson(const Json& j, std::string_view what = "timeline");
  // A timeline file under the data folder (by resource path), read once and shared.
  static std::shared_ptr<const TimelineAsset> Load(std::string_view resourcePath);
  static void ClearCache();
};

}  // namespace driftholm::engine
