#pragma once
// What was drawn, for a screenshot's record and for tests. Bounds in engine pixels (origin lower left).
#include <string>

#include "engine/Math.h"

namespace driftholm::window {

struct DrawnThing {
  enum class Kind { WorldObject, Survivor, Label, Image, Text, Other };
  Kind kind = Kind::Other;
  std::string path;  // slash path from the root object
  std::string tag;
  engine::Rect bounds{};
  bool worldSpace = false;
  std::string name;         // the object's name (a decor piece: its owner's, then what it is)
  std::string text;         // what a text or a label shows
  std::string sprite;       // the sprite key drawn
  bool placeholder = false; // the sprite has no art and drew as its placeholder
  std::string job;          // a survivor's job
  // A text's and a picture's colour (a picture's alpha says how much shows through it); a text's
  // box its glyphs fill (engine pixels), and whether they overflow the
  // text's own box (or the clip it is drawn in).
  engine::Color color{1, 1, 1, 1};
  engine::Rect ink{};
  bool cut = false;
};

}  // namespace driftholm::window
