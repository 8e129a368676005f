/*
 * Converts between screen pixels and the local space of UI rectangles. Each conversion first asks
 * whether the rectangle's root canvas is in world space: if not, world x and y are the screen
 * point, otherwise the canvas camera projects. The hit test builds on the screen-to-local
 * conversion.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace driftholm::engine {

namespace RectTransformUtility {

namespace {
// The render mode is taken from the root canvas, so nested canvases follow it. Null means no
// camera is involved, which also covers a rectangle under no canvas.
const Canvas* WorldCanvasOf(const RectTransform* rect) {
  Canvas* c = rect->gameObject()->GetComponentInParent<Canvas>();
  if (!c) return nullptr;
  Canvas* root = c->rootCanvas();
  return root->renderMode == RenderMode::WorldSpace ? root : nullptr;
}
}  // namespace

bool WorldToScreenPoint(const RectTransform* rect, Vec3 world, Vec2* screen) {
  if (!rect || !screen) return false;
  const Canvas* wc = WorldCanvasOf(rect);
  if (!wc) {
    *screen = {world.x, world.y};
    return true;
  }
  if (!wc->worldCamera) return false;
  *screen = wc->worldCamera(world);
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, Vec2* local) {
  if (!rect || !local) return false;
  rect->ResolvePlacement();
  const Canvas* wc = WorldCanvasOf(rect);
  if (!wc) {
    Vec3 p = rect->InverseTransformPoint({screen.x, screen.y, rect->position().z});
    *local = {p.x, p.y};
    return true;
  }
  if (!wc->worldCamera) return false;
  // Project the rectangle's own axes and solve the screen point in them; exact for an
  // orthographic camera, close for a perspective one near the middle of the rectangle.
  Vec2 o = wc->worldCamera(rect->TransformPoint({0, 0, 0}));
  Vec2 ax = wc->worldCamera(rect->TransformPoint({1, 0, 0})) - o;
  Vec2 ay = wc->worldCamera(rect->TransformPoint({0, 1, 0})) - o;
  // Cramer's rule for d = x * ax + y * ay. With ax (2, 0), ay (0, 2) and d (10, 4), det is 4 and
  // the local point is (5, 2).
  float det = ax.x * ay.y - ax.y * ay.x;
  // The projected axes fall on one line, as when the rectangle is seen edge-on, so no single point
  // answers.
  if (std::fabs(det) < 1e-12f) return false;
  Vec2 d = screen - o;
  *local = {(d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen) {
  Vec2 p;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, &p)) return false;
  Rect r = rect->rect();
  return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax();
}

}  // namespace RectTransformUtility

}  // namespace driftholm::engine
