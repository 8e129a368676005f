/*
 * Converts math types to and from JSON. Each reader copies its value into a float array, has
 * ReadFloats fill it, and builds the value anew; a throw in between leaves the target unchanged.
 */
#include "engine/JsonMath.h"

#include <string>

namespace driftholm::engine {

namespace json_detail {
// Components from `minimum` up to `n` are optional and keep what `out` holds, so callers must fill
// `out` first. `n` may be at most 4, the size of the buffer. For a colour (n = 4, minimum = 3),
// [0.2, 0.4, 0.6] takes its fourth value from `out`.
void ReadFloats(const nlohmann::json& j, float* out, int n, int minimum, const char* const* names,
                const char* what) {
  using nlohmann::detail::type_error;
  // Collected here first, so an error at a later element leaves `out` untouched.
  float values[4] = {0, 0, 0, 0};
  if (j.is_array()) {
    const int size = static_cast<int>(j.size());
    if (size < minimum || size > n) {
      throw type_error::create(302, std::string(what) + " needs " + std::to_string(minimum) +
                                        (minimum == n ? "" : " to " + std::to_string(n)) + " numbers",
                               &j);
    }
    for (int i = 0; i < size; ++i) {
      if (!j[i].is_number()) throw type_error::create(302, std::string(what) + " holds a value that is not a number", &j);
      values[i] = j[i].get<float>();
    }
    for (int i = size; i < n; ++i) values[i] = out[i];
  } else if (j.is_object()) {
    for (int i = 0; i < n; ++i) {
      auto it = j.find(names[i]);
      if (it == j.end()) {
        // Unlike a short array, an object lacking a required name is accepted and gets 0 there.
        values[i] = i < minimum ? 0.0f : out[i];
        continue;
      }
      if (!it->is_number()) throw type_error::create(302, std::string(what) + " holds a value that is not a number", &j);
      values[i] = it->get<float>();
    }
  } else {
    throw type_error::create(302, std::string(what) + " must be a list of numbers", &j);
  }
  for (int i = 0; i < n; ++i) out[i] = values[i];
}
}  // namespace json_detail

namespace {
// Shared by the shorter vectors too, as ReadFloats looks up only the first `n` names.
constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};
}  // namespace

void to_json(nlohmann::json& j, const Vec2& v) { j = nlohmann::json::array({v.x, v.y}); }
void from_json(const nlohmann::json& j, Vec2& v) {
  float f[2] = {v.x, v.y};
  json_detail::ReadFloats(j, f, 2, 2, kXyzw, "a 2D vector");
  v = {f[0], f[1]};
}

void to_json(nlohmann::json& j, const Vec3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
void from_json(const nlohmann::json& j, Vec3& v) {
  float f[3] = {v.x, v.y, v.z};
  json_detail::ReadFloats(j, f, 3, 3, kXyzw, "a vector");
  v = {f[0], f[1], f[2]};
}

void to_json(nlohmann::json& j, const Vec4& v) { j = nlohmann::json::array({v.x, v.y, v.z, v.w}); }
void from_json(const nlohmann::json& j, Vec4& v) {
  float f[4] = {v.x, v.y, v.z, v.w};
  json_detail::ReadFloats(j, f, 4, 4, kXyzw, "a 4D vector");
  v = {f[0], f[1], f[2], f[3]};
}

void to_json(nlohmann::json& j, const Quat& q) { j = nlohmann::json::array({q.x, q.y, q.z, q.w}); }
void from_json(const nlohmann::json& j, Quat& q) {
  float f[4] = {q.x, q.y, q.z, q.w};
  json_detail::ReadFloats(j, f, 4, 4, kXyzw, "a rotation");
  q = Quat{f[0], f[1], f[2], f[3]}.Normalized();
}

void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }
void from_json(const nlohmann::json& j, Color& c) {
  // Alpha starts at 1 rather than c.a, so a colour without alpha reads as opaque whatever `c` held
  // before.
  float f[4] = {c.r, c.g, c.b, 1.0f};
  json_detail::ReadFloats(j, f, 4, 3, kRgba, "a colour");
  c = {f[0], f[1], f[2], f[3]};
}

}  // namespace driftholm::engine
