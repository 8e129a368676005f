#pragma once
// The UI pass: walks the canvases once, brings rectangles up to date, and lists the drawn
// graphics back to front with their screen quads, group alpha and clip. The event system hit-tests
// this list front to back; the window draws it.
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

namespace driftholm::engine {

struct UIDrawItem {
  Handle<Graphic> graphic;
  Canvas* canvas = nullptr;  // the canvas it belongs to; valid while the tree is unchanged
  int sortingOrder = 0;   // of the canvas it is drawn with
  bool worldSpace = false;
  Vec3 world[4];          // corners in world space: bottom-left, top-left, top-right, bottom-right
  Vec2 screen[4];         // the same in screen pixels (world-space canvases: through their camera)
  Vec2 hit[4];            // the tap area in screen pixels (after the raycast padding)
  bool onScreen = true;   // false: a world-space canvas without a camera
  float alpha = 1;        // the canvas groups above, multiplied
  bool raycastable = false;  // its canvas takes taps and no group above blocks them
  bool clipped = false;
  Rect clip{};            // screen pixels, when clipped
};

// Every drawn graphic, back to front: canvases by sorting order (world-space ones first, ties in
// creation order), then hierarchy order inside a canvas (parents under children, later siblings
// on top).
std::vector<UIDrawItem> ListDrawables();
void ListDrawables(std::vector<UIDrawItem>& out);
// The same walk, keeping only what can take taps now (the event system's list).
void ListRaycastTargets(std::vector<UIDrawItem>& out);

// The topmost raycast target under the screen point, walking the tree from the top down and
// stopping at the first hit (no list is built).
RaycastResult RaycastUI(Vec2 screen);
// The topmost raycast target of `list` under the screen point, if any.
RaycastResult RaycastDrawList(const std::vector<UIDrawItem>& list, Vec2 screen);
void RaycastDrawListAll(const std::vector<UIDrawItem>& list, Vec2 screen, std::vector<RaycastResult>& out);

}  // namespace driftholm::engine
