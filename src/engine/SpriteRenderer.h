#pragma once
// Pictures and texts that stand in the world and are seen through a camera (not the UI tree):
// a sprite drawn as a quad of `size` world units around its pivot, in its transform's place,
// turn and scale; a text `height` world units tall. Cameras sort them by `sortingOrder`, then by
// distance. The window draws them; headless runs keep their state.
#include <string>

#include "engine/Math.h"
#include "engine/Render.h"

namespace driftholm::engine {

class SpriteRenderer : public Renderer {
 public:
  std::string sprite;           // the sprite key
  Color color = Color::white();
  Vec2 size{1, 1};              // world units at scale 1
  Vec2 pivot{0.5f, 0.5f};       // inside the quad, from its lower-left corner
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;
};

class WorldText : public Component {
 public:
  std::string text;
  Color color = Color::white();
  float height = 0.5f;  // world units of one line
  float align = 0.5f;  // where across the text its place is: 0 its left end, 1 its right end
  int sortingOrder = 0;
};

}  // namespace driftholm::engine
