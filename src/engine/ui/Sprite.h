#pragma once
// What the UI knows about a sprite key: its pixel size, nine-slice border and density. The asset
// side registers sprites as they load; an image of an unknown key still draws by its rectangle.
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace driftholm::engine {

struct SpriteInfo {
  Vec2 size{};              // pixels of the sprite's rectangle
  Vec4 border{};            // left, bottom, right, top, in pixels
  float pixelsPerUnit = 100;
};

class Sprites {
 public:
  static void Register(std::string key, SpriteInfo info);
  static void Remove(std::string_view key);
  static const SpriteInfo* Find(std::string_view key);
  static void Clear();
};

}  // namespace driftholm::engine
