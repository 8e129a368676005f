#pragma once
// The interface of a frame as the window paints it: every drawn graphic back to front as a plain
// record (a picture with its sprite, tint, slices or fill; a text with its style and box; a plain
// fill), and the thin bars of scroll views with more content than view.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UITree.h"
#include "game/view/DrawList.h"

namespace driftholm::view {

struct UiPiece {
  enum class Kind { Image, Text, Fill };
  Kind kind = Kind::Fill;
  bool shows = false;     // on the screen this frame (else only its text and sprite are known)
  engine::Vec2 q[4]{};    // screen quad: bottom-left, top-left, top-right, bottom-right
  bool worldSpace = false;
  bool clipped = false;
  engine::Rect clip{};    // screen pixels, when clipped
  float alpha = 1;        // of the groups above it
  float canvasScale = 1;  // screen pixels per unit of its own rectangle
  engine::Vec2 own{};     // its own rectangle's size (canvas units)
  engine::Color color{1, 1, 1, 1};
  // A picture.
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fill = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool fillCenter = true;     // sliced: the middle cell
  float pixelsPerUnit = 1;    // sliced: the sprite's pixels per unit multiplier (at least 0.01)
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the part of its rectangle the picture fills
  bool glow = false;          // a rare fish shines
  // How a control shows its state: lighter under the pointer, darker and sunk while pressed,
  // grey when it cannot be used; a control casts a shadow.
  std::uint32_t lookTint = kWhite;
  float sink = 0;  // pixels down
  bool shadow = false;
  bool panelWindow = false;  // a large picture-less image of a panel: its window
  bool backsText = false;    // a small picture-less image right behind a text: a pill
  // A text.
  std::string text;
  float fontSize = 14;     // canvas units
  float lineSpacing = 1;
  float alignX = 0, alignY = 0;  // 0 left/top, 0.5 centre, 1 right/bottom
  // Its record, when it leaves one.
  bool recorded = false;
  DrawnThing record;
};

// A scroll view's bar, drawn after the last drawn part inside the view.
struct ScrollBarMark {
  std::size_t after = 0;  // index of that part in the item list
  engine::Vec2 q[4]{};    // the view's screen quad
  // Down its right side when the content is taller than the view, along its foot when it is
  // wider: the share of the content in view and where it stands (0 to 1; up is 1).
  bool vertical = false, horizontal = false;
  float shareY = 1, posY = 0, shareX = 1, posX = 0;
};
void FindScrollBars(const std::vector<engine::UIDrawItem>& items, std::vector<ScrollBarMark>& out);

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
