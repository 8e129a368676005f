#pragma once
// Vectors, rotations and colours in JSON: arrays of numbers ([x, y, z], [r, g, b, a]); objects
// with the member names ({"x": 1, "z": 2}) read too, a missing member keeping 0. A colour may
// leave out its alpha (1). Anything else throws the library's type error, which the record
// readers turn into an error line and a kept default.
#include "engine/Json.h"
#include "engine/Math.h"

namespace driftholm::engine {

namespace json_detail {
// Reads `n` floats (at least `minimum`) into `out` from an array or an object with `names`.
void ReadFloats(const nlohmann::json& j, float* out, int n, int minimum, const char* const* names,
                const char* what);
}  // namespace json_detail

void to_json(nlohmann::json& j, const Vec2& v);
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Vec3& v);
void from_json(const nlohmann::json& j, Vec3& v);
void to_json(nlohmann::json& j, const Vec4& v);
void from_json(const nlohmann::json& j, Vec4& v);
// A rotation as four quaternion numbers [x, y, z, w].
void to_json(nlohmann::json& j, const Quat& q);
void from_json(const nlohmann::json& j, Quat& q);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

}  // namespace driftholm::engine
