/*
 * Moves vectors and colours between JSON objects and engine values. The three readers share one
 * helper that pairs key names with pointers to the output's fields, so a partly written object
 * overwrites just the fields it names. The three writers produce the same keys again.
 */
#include "game/core/GameDataJson.h"

namespace driftholm {
namespace {

// Reads the named float components of the object member `name`, each over its current value.
template <std::size_t N>
void ReadComponents(const engine::Json& j, const char* name, const char* const (&keys)[N], float* const (&fields)[N]) {
  // A null member counts as absent: the output is left alone and nothing is logged.
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_object()) {
    engine::Log::Error(std::string("json member '") + name + "' is not an object");
    return;
  }
  for (std::size_t i = 0; i < N; ++i) {
    auto c = it->find(keys[i]);
    if (c == it->end() || c->is_null()) continue;
    // With {"r": 1, "a": "half"}, r becomes 1, a is logged and keeps its value, and g and b stay
    // as they were.
    if (!c->is_number()) {
      engine::Log::Error(std::string("json member '") + name + "." + keys[i] + "' is not a number");
      continue;
    }
    *fields[i] = c->template get<float>();
  }
}

}  // namespace

void ReadVec2(const engine::Json& j, const char* name, engine::Vec2& out) {
  ReadComponents(j, name, {"x", "y"}, {&out.x, &out.y});
}

void ReadVec4(const engine::Json& j, const char* name, engine::Vec4& out) {
  ReadComponents(j, name, {"x", "y", "z", "w"}, {&out.x, &out.y, &out.z, &out.w});
}

void ReadColor(const engine::Json& j, const char* name, engine::Color& out) {
  ReadComponents(j, name, {"r", "g", "b", "a"}, {&out.r, &out.g, &out.b, &out.a});
}

engine::Json Vec2Json(const engine::Vec2& v) { return {{"x", v.x}, {"y", v.y}}; }
engine::Json Vec4Json(const engine::Vec4& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}}; }
engine::Json ColorJson(const engine::Color& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }

}  // namespace driftholm
