/*
 * Samples colour and alpha tracks by time and carries them to and from JSON. SetKeys puts both
 * tracks into clamped, sorted order, and Sample depends on that order for its binary search.
 * Evaluate runs Sample once per track and joins the results. from_json also ends in SetKeys, so
 * keys from a file may come in any order.
 */
#include "engine/Gradient.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace driftholm::engine {

namespace {

// Shared by both key kinds: `get` reads the key's value, `mix` blends two values.
template <typename Key, typename Value, typename Get, typename Mix>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get,
             Mix mix) {
  // An empty track must leave here, since front() and back() below need at least one key.
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // The two returns above leave front.time < t < back.time, so next is neither begin() nor end(),
  // and both next - 1 and next can be read.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Key& k) { return v < k.time; });
  // With keys at 0, 0.5 and 1, t = 0.3 gives the key at 0.5. At t = 0.5 upper_bound has already
  // moved on to the key at 1, so the equality test steps back to the key at 0.5.
  if (mode == GradientMode::Fixed) {
    // A key's value reaches back to the key before it, and covers its own time.
    if ((next - 1)->time == t) return get(*(next - 1));
    return get(*next);
  }
  const Key& a = *(next - 1);
  const Key& b = *next;
  // Here a.time <= t < b.time, so the divisor is above zero even when keys share a time. Keys at
  // 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4 = 0.25.
  return mix(get(a), get(b), (t - a.time) / (b.time - a.time));
}

template <typename Key>
void SortKeys(std::vector<Key>& keys) {
  // NaN is replaced first because clamp would let it through, and the sort needs times that
  // compare consistently.
  for (Key& k : keys) k.time = std::isnan(k.time) ? 0.0f : std::clamp(k.time, 0.0f, 1.0f);
  // Keys with equal times keep the order they were given in. Inside the range that makes a hard
  // step: blending runs up to the first of them and goes on from the last.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Writes `out` only on success, so callers keep their default on failure. A number too large for a
// float is refused by the finite check after the conversion.
bool ReadNumber(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const float v = j.get<float>();
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

// A colour as {"r", "g", "b", "a"} (members optional) or [r, g, b] / [r, g, b, a].
bool ReadColor(const nlohmann::json& j, Color& out) {
  // Works on a copy, so a bad member found halfway leaves `out` as it was. Members that are
  // absent, such as alpha in a list of three, keep the value from `out`.
  Color c = out;
  if (j.is_object()) {
    for (auto [name, field] : {std::pair{"r", &c.r}, std::pair{"g", &c.g}, std::pair{"b", &c.b},
                               std::pair{"a", &c.a}}) {
      auto it = j.find(name);
      if (it != j.end() && !ReadNumber(*it, *field)) return false;
    }
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float* fields[] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!ReadNumber(j[i], *fields[i])) return false;
    }
  } else {
    return false;
  }
  out = c;
  return true;
}

void ReadTime(const nlohmann::json& item, float& time) {
  auto it = item.find("time");
  if (it != item.end() && !ReadNumber(*it, time)) {
    Log::Error("gradient key: \"time\" is not a finite number: " + it->dump());
  }
}

}  // namespace

const char* ToString(GradientMode mode) {
  return mode == GradientMode::Fixed ? "Fixed" : "Blend";
}

std::optional<GradientMode> ParseGradientMode(std::string_view name) {
  if (name == "Blend") return GradientMode::Blend;
  if (name == "Fixed") return GradientMode::Fixed;
  return std::nullopt;
}

// Takes the vectors by value, so they can be sorted in place before being moved into the members.
void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
  SortKeys(colorKeys);
  SortKeys(alphaKeys);
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  // clamp would pass NaN on, and in Sample each comparison with it is false, so upper_bound would
  // return end() and *next would read past the keys.
  if (std::isnan(time)) time = 0;
  time = std::clamp(time, 0.0f, 1.0f);
  // The tracks are sampled separately, so they may differ in key count and times.
  const Color rgb = Sample(
      colorKeys_, time, mode, Color::white(), [](const GradientColorKey& k) { return k.color; },
      [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
  const float alpha = Sample(
      alphaKeys_, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float f) { return a + (b - a) * f; });
  return {rgb.r, rgb.g, rgb.b, alpha};
}

void to_json(nlohmann::json& j, const Gradient& gradient) {
  nlohmann::json colors = nlohmann::json::array();
  for (const auto& k : gradient.colorKeys()) {
    colors.push_back({{"color", {{"r", k.color.r}, {"g", k.color.g}, {"b", k.color.b}, {"a", k.color.a}}},
                      {"time", k.time}});
  }
  nlohmann::json alphas = nlohmann::json::array();
  for (const auto& k : gradient.alphaKeys()) alphas.push_back({{"alpha", k.alpha}, {"time", k.time}});
  j = nlohmann::json{{"colorKeys", colors}, {"alphaKeys", alphas}, {"mode", ToString(gradient.mode)}};
}

void from_json(const nlohmann::json& j, Gradient& gradient) {
  if (!j.is_object()) {
    Log::Error("gradient is not an object: " + j.dump());
    return;
  }
  // Starting from the current keys lets an absent or non-array member pass through SetKeys
  // unchanged.
  std::vector<GradientColorKey> colorKeys = gradient.colorKeys();
  std::vector<GradientAlphaKey> alphaKeys = gradient.alphaKeys();

  if (auto it = j.find("colorKeys"); it != j.end()) {
    if (!it->is_array()) {
      Log::Error("gradient: \"colorKeys\" is not an array: " + it->dump());
    } else {
      // Cleared only once the member is known to be an array. The list then replaces the old keys
      // entirely, and [] leaves the track on its fallback.
      colorKeys.clear();
      for (const auto& item : *it) {
        if (!item.is_object()) {
          Log::Error("gradient colour key is not an object, skipped: " + item.dump());
          continue;
        }
        // A new key for each item, so missing or malformed members take the key type's defaults,
        // not values from an earlier key. The key is still added after such an error.
        GradientColorKey k;
        if (auto c = item.find("color"); c != item.end() && !ReadColor(*c, k.color)) {
          Log::Error("gradient colour key: \"color\" is not a colour: " + c->dump());
        }
        ReadTime(item, k.time);
        colorKeys.push_back(k);
      }
    }
  }

  if (auto it = j.find("alphaKeys"); it != j.end()) {
    if (!it->is_array()) {
      Log::Error("gradient: \"alphaKeys\" is not an array: " + it->dump());
    } else {
      alphaKeys.clear();
      for (const auto& item : *it) {
        if (!item.is_object()) {
          Log::Error("gradient alpha key is not an object, skipped: " + item.dump());
          continue;
        }
        GradientAlphaKey k;
        if (auto a = item.find("alpha"); a != item.end() && !ReadNumber(*a, k.alpha)) {
          Log::Error("gradient alpha key: \"alpha\" is not a finite number: " + a->dump());
        }
        ReadTime(item, k.time);
        alphaKeys.push_back(k);
      }
    }
  }

  if (auto it = j.find("mode"); it != j.end()) {
    std::optional<GradientMode> m;
    // get_ref to a string throws on other types, hence the is_string test; a non-string ends in
    // the same error line as an unknown name.
    if (it->is_string()) m = ParseGradientMode(it->get_ref<const std::string&>());
    if (m) gradient.mode = *m;
    else Log::Error("gradient: \"mode\" is not a gradient mode: " + it->dump());
  }

  gradient.SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

}  // namespace driftholm::engine
