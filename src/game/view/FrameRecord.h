#pragma once
// The record of a frame, as the screenshot's FILE.json and the draw list file hold it: the screen,
// the colour behind the world, whether a camera gave the view, what was drawn where (with each
// text's colour and, once painted, the box its glyphs fill) and the language the texts came from.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/UITree.h"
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

// The slash path of an object from its root.
std::string PathOf(const engine::GameObject& o);
// The screen box of a quad (engine pixels).
engine::Rect BoundsOf(const engine::Vec2 q[4]);

// Whether the interface item shows this frame through `view` (its world labels go with the world
// when the camera draws nothing; nothing wholly off the screen shows): its screen quad in `q`.
bool UiItemShows(const engine::UIDrawItem& item, const WorldView& view, engine::Vec2 q[4]);
// Its record, when it leaves one (a picture or text that shows through at all): what a painter
// without fonts or art knows of it.
bool UiItemRecord(const engine::UIDrawItem& item, const engine::Vec2 q[4], DrawnThing& out);

}  // namespace driftholm::view
