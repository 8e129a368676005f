/*
 * Turns an object's name into a point by two routes: without a rect transform its position is
 * projected through the scene's camera view, and with one the corners of the draw items at or
 * below it are averaged.
 */
#include "window/TapPoint.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/UITree.h"
#include "game/view/WorldView.h"

namespace driftholm::window {

using namespace engine;

std::optional<Vec2> TapPoint(const std::string& target, Vec2 screen) {
  GameObject* o = GameObject::Find(target);
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  if (!o->rectTransform()) {
    const view::WorldView view = view::WorldView::FromScene(screen);
    Vec2 p = view.Project(o->transform()->position()).screen;
    if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) return std::nullopt;
    return p;
  }
  // A UI element: the middle of what it and its children draw.
  std::vector<UIDrawItem> items;
  ListDrawables(items);
  Vec2 sum{};
  int n = 0;
  for (const UIDrawItem& item : items) {
    const Graphic* g = item.graphic.get();
    if (!g) continue;
    for (const Transform* t = g->transform(); t; t = t->parent()) {
      if (t == o->transform()) {
        for (const Vec2& c : item.screen) sum = sum + c;
        // Each item adds four corners, so two items give n = 8 and a scale of 1/8.
        n += 4;
        break;
      }
    }
  }
  // With nothing drawn there is no middle, and the division below would be by zero.
  if (n == 0) return std::nullopt;
  return sum * (1.0f / static_cast<float>(n));
}

}  // namespace driftholm::window
