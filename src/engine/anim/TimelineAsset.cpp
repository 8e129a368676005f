/*
 * Reads a timeline from JSON into a checked asset whose clips and events are sorted by time, which
 * the player's clip choice and event scan depend on. Parse and FromJson drop broken entries with
 * an error line and keep the rest; null comes back only when the data can't be read as a timeline
 * at all. While reading, the latest clip end or event is tracked and becomes the duration if none
 * was authored. Load caches the result by path, failures included.
 */
#include "engine/anim/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace driftholm::engine {
namespace {
struct ClipData {
  float start = 0;
  float duration = 1;
  std::string clip;
  float clipIn = 0;
  float speed = 1;
  bool loop = false;
};
DH_JSON_RECORD(ClipData, start, duration, clip, clipIn, speed, loop)

struct TrackData {
  std::string name;
  std::string type = "Animation";
  std::vector<ClipData> clips;
};
DH_JSON_RECORD(TrackData, name, type, clips)

struct TimelineData {
  std::string name;
  // Negative means not authored, and the length is then taken from the content.
  float duration = -1;
  std::string wrapMode = "Hold";
  std::vector<TrackData> tracks;
  std::vector<AnimationEvent> events;
};
DH_JSON_RECORD(TimelineData, name, duration, wrapMode, tracks, events)

std::optional<TimelineWrapMode> ParseWrap(std::string_view s) {
  if (s == "Hold") return TimelineWrapMode::Hold;
  if (s == "Loop") return TimelineWrapMode::Loop;
  if (s == "None") return TimelineWrapMode::None;
  return std::nullopt;
}

std::map<std::string, std::shared_ptr<const TimelineAsset>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const TimelineAsset>, std::less<>> cache;
  return cache;
}
}  // namespace

const char* ToString(TimelineWrapMode mode) {
  switch (mode) {
    case TimelineWrapMode::Hold: return "Hold";
    case TimelineWrapMode::Loop: return "Loop";
    case TimelineWrapMode::None: return "None";
  }
  return "Hold";
}

// Returns the first track of that name, or -1. FromJson uses it during the build as well, when
// just the earlier tracks are in the list.
int TimelineAsset::FindTrack(std::string_view n) const {
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(std::string_view text, std::string_view what) {
  auto j = ParseJson(text, what);
  if (!j) return nullptr;
  return FromJson(*j, what);
}

std::shared_ptr<const TimelineAsset> TimelineAsset::FromJson(const Json& j, std::string_view whatView) {
  const std::string what(whatView);
  if (!j.is_object()) {
    Log::Error("timeline " + what + " is not an object");
    return nullptr;
  }
  TimelineData data;
  try {
    j.get_to(data);
  } catch (const std::exception& ex) {
    Log::Error("timeline " + what + " could not be read: " + ex.what());
    return nullptr;
  }
  auto bad = [&](const std::string& line) { Log::Error("timeline " + what + ": " + line); };
  auto t = std::make_shared<TimelineAsset>();
  t->name = data.name;
  if (auto w = ParseWrap(data.wrapMode)) {
    t->wrapMode = *w;
  } else {
    bad("wrap mode '" + data.wrapMode + "' is not Hold, Loop or None; it holds");
  }
  float last = 0;
  for (auto& td : data.tracks) {
    TimelineTrack track;
    track.name = td.name;
    if (td.type == "Animation") {
      track.type = TimelineTrackType::Animation;
    } else if (td.type == "Activation") {
      track.type = TimelineTrackType::Activation;
    } else {
      bad("track '" + td.name + "' is of no known type '" + td.type + "'; left out");
      continue;
    }
    for (auto& cd : td.clips) {
      // The negated test refuses a length of 0 along with negative ones, so an accepted clip
      // covers some time.
      if (!std::isfinite(cd.start) || !std::isfinite(cd.duration) || cd.start < 0 || !(cd.duration > 0)) {
        bad("a clip of track '" + td.name + "' has no place on the timeline; left out");
        continue;
      }
      // Activation clips are just spans of time, so they need no animation name.
      if (track.type == TimelineTrackType::Animation && cd.clip.empty()) {
        bad("a clip of track '" + td.name + "' shows no animation; left out");
        continue;
      }
      // Bad offsets and speeds are repaired without an error line: clipIn falls back to 0 and
      // speed to 1, so local time in a clip always runs forward.
      TimelineClip c{cd.start, cd.duration, cd.clip, std::isfinite(cd.clipIn) ? std::max(cd.clipIn, 0.0f) : 0,
                     std::isfinite(cd.speed) && cd.speed > 0 ? cd.speed : 1, cd.loop};
      last = std::max(last, c.end());
      track.clips.push_back(std::move(c));
    }
    // Has to follow the loop, since clips may be authored in any order. Clips with the same start
    // keep that order, and the later one wins in the player.
    std::stable_sort(track.clips.begin(), track.clips.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
    // Tested before the push, or the track would find itself. The second track of a name stays in
    // the list, so indices match the file, but it drives nothing.
    track.bindable = t->FindTrack(track.name) < 0;
    t->tracks.push_back(std::move(track));
  }
  for (auto& e : data.events) {
    // Infinity passes the comparison, so it needs its own test; let through, it would make the
    // derived duration infinite.
    if (e.functionName.empty() || !(e.time >= 0) || !std::isfinite(e.time)) {
      bad("an event names no function or has no time; left out");
      continue;
    }
    last = std::max(last, e.time);
    t->events.push_back(e);
  }
  std::stable_sort(t->events.begin(), t->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // An authored 0 counts as a real duration. Without one, clips ending at 3 and 5 and an event at
  // 6 give 6.
  if (data.duration >= 0 && std::isfinite(data.duration)) {
    t->duration = data.duration;
    // The small margin absorbs float rounding in start plus length. Nothing is removed from the
    // lists here; the player's clock just doesn't go past the duration.
    if (last > t->duration + 1e-4f) bad("clips or events run past its duration; they are cut off there");
  } else {
    t->duration = last;
  }
  return t;
}

// A null from a missing or broken file is stored as well, so check the result; the path is tried
// again only after ClearCache.
std::shared_ptr<const TimelineAsset> TimelineAsset::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const TimelineAsset> t;
  if (auto text = Resources::LoadText(path)) {
    t = Parse(*text, path);
  } else {
    Log::Error("no timeline '" + std::string(path) + "'");
  }
  cache.emplace(std::string(path), t);
  return t;
}

// Assets still held by players live on, since the map gives up only its own share.
void TimelineAsset::ClearCache() { Cache().clear(); }

}  // namespace driftholm::engine
