#pragma once
// Shared pieces for reading the configuration records: the text resource reader and the vector
// and colour members, which the files write as objects ({"x": .., "y": ..}, {"r": .., "a": ..}).
// A component missing from the text keeps the member's default; one of the wrong type is logged.
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Resources.h"

namespace driftholm {

void ReadVec2(const engine::Json& j, const char* name, engine::Vec2& out);
void ReadVec4(const engine::Json& j, const char* name, engine::Vec4& out);
void ReadColor(const engine::Json& j, const char* name, engine::Color& out);
engine::Json Vec2Json(const engine::Vec2& v);
engine::Json Vec4Json(const engine::Vec4& v);
engine::Json ColorJson(const engine::Color& c);

// Reads the text resource `path` into `out` over its defaults. A missing or broken text is an
// error line and leaves `out` at its defaults; false then.
template <class T>
bool ReadConfig(std::string_view path, T& out) {
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Log::Error("missing configuration " + std::string(path) + "; defaults are used");
    out = T{};
    return false;
  }
  return engine::ParseRecord(*text, out, path);
}

}  // namespace driftholm
