#pragma once
// The record of a frame, as the screenshot's FILE.json and the draw list file hold it: the screen,
// the colour behind the world, whether a camera gave the view, what was drawn where (with each
// text's colour and, once painted, the box its glyphs fill) and the language the texts came from.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/view/DrawList.h"

namespace driftholm::view {

struct FrameRecord {
  engine::Vec2 logical{750, 1334};
  engine::Color clear{};
  bool fromCamera = false;
  std::vector<DrawnThing> drawn;
  std::string language;  // empty before the game has a pack
};
nlohmann::json ToJson(const FrameRecord& record);

}  // namespace driftholm::view
