#pragma once
// Screen points against UI rectangles. Screen-overlay canvases map screen pixels straight to world
// space; world-space canvases go through their canvas camera.
#include "engine/GameObject.h"

namespace driftholm::engine {

namespace RectTransformUtility {

// The screen point in the rectangle's own space (pivot at the origin). False when the rectangle
// is on a world-space canvas without a camera, or not on a canvas's plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, Vec2* local);
// Whether the screen point lies in the rectangle: left and bottom edges in, right and top out.
bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen);
// A world point on the rectangle's canvas in screen pixels (world-space canvases through their camera).
bool WorldToScreenPoint(const RectTransform* rect, Vec3 world, Vec2* screen);

}  // namespace RectTransformUtility

}  // namespace driftholm::engine
