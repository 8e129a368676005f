/*
 * Evaluates keyed curves and keeps their key list in the state evaluation relies on: sorted by
 * time, with no NaN time and no two keys at one time. SetKeys and AddKey enforce this, and the
 * constructors, the static makers and the JSON reader all go through SetKeys. Evaluate wraps an
 * outside time back into the keyed span, finds the segment by binary search and blends its two
 * keys. Reading JSON logs a malformed member and goes on with the rest.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace driftholm::engine {

namespace {

bool TimeLess(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Maps a time outside [first, last] back into it by the end behaviour.
float WrapTime(float t, float first, float last, WrapMode mode) {
  // Evaluate calls this only with two or more keys at distinct times, so the span is above zero;
  // fmod by zero would give NaN.
  const float span = last - first;
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of its first argument, so times before the first key need one span
      // added. With keys from 1 to 3 and t = -0.5, p is -1.5, then 0.5, and the result is 1.5.
      float p = std::fmod(t - first, span);
      if (p < 0) p += span;
      return first + p;
    }
    case WrapMode::PingPong: {
      // One full cycle is there and back, two spans long, and its second half is mirrored. With
      // keys from 0 to 2, t = 3 gives p = 3, which folds to 4 - 3 = 1.
      float p = std::fmod(t - first, 2 * span);
      if (p < 0) p += 2 * span;
      if (p > span) p = 2 * span - p;
      return first + p;
    }
    case WrapMode::Once:
      break;
  }
  return std::clamp(t, first, last);
}

float Hermite(const Keyframe& k0, const Keyframe& k1, float t) {
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt on both.
  // With flat tangents and values 0 and 1, s = 0.25 gives 0.15625. dt must not be zero.
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// Reads one float member when present; anything but a finite number is logged and ignored.
void ReadFloat(const nlohmann::json& j, const char* name, float& out, const char* what) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (it->is_number()) {
    const float v = it->get<float>();
    if (std::isfinite(v)) {
      out = v;
      return;
    }
  }
  Log::Error(std::string(what) + ": \"" + name + "\" is not a finite number: " + it->dump());
}

void ReadWrapMode(const nlohmann::json& j, const char* name, WrapMode& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (it->is_string()) {
    if (auto mode = ParseWrapMode(it->get_ref<const std::string&>())) {
      out = *mode;
      return;
    }
  }
  Log::Error(std::string("curve: \"") + name + "\" is not a wrap mode: " + it->dump());
}

}  // namespace

const char* ToString(WrapMode mode) {
  switch (mode) {
    case WrapMode::Once: return "Once";
    case WrapMode::Loop: return "Loop";
    case WrapMode::PingPong: return "PingPong";
  }
  return "Once";
}

// Matches exactly, case included, against the names ToString gives, so written modes read back
// unchanged.
std::optional<WrapMode> ParseWrapMode(std::string_view name) {
  for (WrapMode m : {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong}) {
    if (name == ToString(m)) return m;
  }
  return std::nullopt;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_.front().value;
  const float first = keys_.front().time, last = keys_.back().time;
  // A time equal to the last key's is not wrapped: with Loop and keys at 0 and 2, time 2 gives the
  // last value and time 4 the first.
  if (time < first) time = WrapTime(time, first, last, preWrapMode);
  else if (time > last) time = WrapTime(time, first, last, postWrapMode);

  // The segment whose end is the first key after `time`; the last key closes the last segment.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0}, TimeLess);
  std::size_t i = static_cast<std::size_t>(next - keys_.begin());
  i = std::clamp<std::size_t>(i, 1, keys_.size() - 1);
  return Hermite(keys_[i - 1], keys_[i], time);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // NaN compares false with everything, which breaks the ordering the sort and the binary searches
  // need, so such keys go first.
  std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.time); });
  // The sort must be stable: among keys of equal time the earliest in the input then comes first
  // and is the one std::unique keeps.
  std::stable_sort(keys.begin(), keys.end(), TimeLess);
  // Two keys at one time would make a segment of zero length; the first one stays.
  auto dup = std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; });
  keys.erase(dup, keys.end());
  keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  if (std::isnan(key.time)) return -1;
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, TimeLess);
  if (at != keys_.end() && at->time == key.time) return -1;
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below, so the curve becomes a single key holding the end
  // value.
  if (t0 == t1) return AnimationCurve{Keyframe{t0, v1}};
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{Keyframe{t0, v1}};
  return AnimationCurve{Keyframe{t0, v0}, Keyframe{t1, v1}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve{Keyframe{t0, value}, Keyframe{t1, value}};
}

void to_json(nlohmann::json& j, const Keyframe& key) {
  j = nlohmann::json{{"time", key.time},
                     {"value", key.value},
                     {"inTangent", key.inTangent},
                     {"outTangent", key.outTangent}};
}

void from_json(const nlohmann::json& j, Keyframe& key) {
  if (!j.is_object()) {
    Log::Error("curve key is not an object: " + j.dump());
    return;
  }
  ReadFloat(j, "time", key.time, "curve key");
  ReadFloat(j, "value", key.value, "curve key");
  ReadFloat(j, "inTangent", key.inTangent, "curve key");
  ReadFloat(j, "outTangent", key.outTangent, "curve key");
}

void to_json(nlohmann::json& j, const AnimationCurve& curve) {
  j = nlohmann::json{{"keys", curve.keys()},
                     {"preWrapMode", ToString(curve.preWrapMode)},
                     {"postWrapMode", ToString(curve.postWrapMode)}};
}

void from_json(const nlohmann::json& j, AnimationCurve& curve) {
  if (!j.is_object()) {
    Log::Error("curve is not an object: " + j.dump());
    return;
  }
  if (auto it = j.find("keys"); it != j.end()) {
    if (!it->is_array()) {
      Log::Error("curve: \"keys\" is not an array: " + it->dump());
    } else {
      std::vector<Keyframe> keys;
      for (const auto& item : *it) {
        // Reading a non-object would leave a default key at time 0, which could push out a real
        // one.
        if (!item.is_object()) {
          Log::Error("curve key is not an object, skipped: " + item.dump());
          continue;
        }
        Keyframe k;
        from_json(item, k);
        keys.push_back(k);
      }
      const std::size_t read = keys.size();
      curve.SetKeys(std::move(keys));
      // ReadFloat lets no NaN time through, so a shorter list can only mean duplicates. Keys
      // without a time all land on 0 and collide here.
      if (static_cast<std::size_t>(curve.length()) != read) {
        Log::Error("curve: keys sharing one time, only the first of each kept");
      }
    }
  }
  ReadWrapMode(j, "preWrapMode", curve.preWrapMode);
  ReadWrapMode(j, "postWrapMode", curve.postWrapMode);
}

}  // namespace driftholm::engine
