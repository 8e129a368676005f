#pragma once
// Colour gradients over [0, 1]: colour keys give red, green and blue, alpha keys give alpha.
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace driftholm::engine {

struct GradientColorKey {
  Color color;  // its alpha is not used; alpha comes from the alpha keys
  float time = 0;
  constexpr GradientColorKey() = default;
  constexpr GradientColorKey(Color color_, float time_) : color(color_), time(time_) {}
  constexpr bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  constexpr GradientAlphaKey() = default;
  constexpr GradientAlphaKey(float alpha_, float time_) : alpha(alpha_), time(time_) {}
  constexpr bool operator==(const GradientAlphaKey&) const = default;
};

// Blend interpolates between neighbouring keys; Fixed holds each key's value over the stretch
// that ends at it.
enum class GradientMode { Blend, Fixed };

const char* ToString(GradientMode mode);
std::optional<GradientMode> ParseGradientMode(std::string_view name);

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
  }

  // Times are clamped to [0, 1] and keys sorted by time. Without colour keys the colour is
  // white, without alpha keys the alpha is 1, so an empty gradient is plain white.
  Color Evaluate(float time) const;

  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  GradientMode mode = GradientMode::Blend;

  bool operator==(const Gradient&) const = default;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

// JSON: {"colorKeys": [{"color": {"r", "g", "b"} or [r, g, b], "time"}...],
// "alphaKeys": [{"alpha", "time"}...], "mode": "Blend"}. Missing members stay as they were;
// malformed ones are logged and stay as they were as well.
void to_json(nlohmann::json& j, const Gradient& gradient);
void from_json(const nlohmann::json& j, Gradient& gradient);

}  // namespace driftholm::engine
