#pragma once
// Keyed curves: cubic Hermite segments between keys, with an end behaviour before the first key
// and after the last. Values are free; authored curves overshoot [0, 1] on purpose.
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace driftholm::engine {

// Once holds the end key's value; Loop repeats the keyed span; PingPong runs it back and forth.
enum class WrapMode { Once, Loop, PingPong };

const char* ToString(WrapMode mode);
std::optional<WrapMode> ParseWrapMode(std::string_view name);

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving it
  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_, float inTangent_ = 0, float outTangent_ = 0)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys) { SetKeys(std::vector<Keyframe>(keys)); }
  explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

  // 0 for an empty curve, the key's value for a single key.
  float Evaluate(float time) const;

  // Keys are kept sorted by time; a second key at a time already taken (or a NaN time) is
  // dropped. AddKey returns the new key's index, or -1 when it was dropped.
  void SetKeys(std::vector<Keyframe> keys);
  int AddKey(const Keyframe& key);
  void RemoveKey(int index);  // an index out of range does nothing
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int index) const { return keys_.at(static_cast<std::size_t>(index)); }
  // Time of the last key, 0 for an empty curve.
  float lastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  WrapMode preWrapMode = WrapMode::Once;
  WrapMode postWrapMode = WrapMode::Once;

  // Straight from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends, smooth in between.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

// JSON: {"keys": [{"time", "value", "inTangent", "outTangent"}...], "preWrapMode": "Once",
// "postWrapMode": "Loop"}. Members that are missing stay as they were; malformed ones are logged
// and stay as they were as well.
void to_json(nlohmann::json& j, const Keyframe& key);
void from_json(const nlohmann::json& j, Keyframe& key);
void to_json(nlohmann::json& j, const AnimationCurve& curve);
void from_json(const nlohmann::json& j, AnimationCurve& curve);

}  // namespace driftholm::engine
