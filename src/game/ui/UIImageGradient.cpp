/*
 * Tints a UI mesh by measuring its extent along one axis and multiplying each vertex colour by the
 * gradient colour at that vertex's place in it.
 */
#include "game/ui/UIImageGradient.h"

#include <algorithm>

namespace driftholm {

void UIImageGradient::ModifyMesh(engine::UIMesh& mesh) {
  if (mesh.vertices.empty()) return;
  float lo = isVertical ? mesh.vertices[0].position.y : mesh.vertices[0].position.x;
  float hi = lo;
  for (const auto& v : mesh.vertices) {
    const float p = isVertical ? v.position.y : v.position.x;
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  for (auto& v : mesh.vertices) {
    const float p = isVertical ? v.position.y : v.position.x;
    // With positions from 100 to 300, a vertex at 150 gets 0.25; zero extent gives 0.
    const float t = hi > lo ? (p - lo) / (hi - lo) : 0.0f;
    const engine::Color g = gradient.Evaluate(t);
    const engine::Color own = v.color.ToColor();
    v.color = engine::Color32::From({own.r * g.r, own.g * g.g, own.b * g.b, own.a * g.a});
  }
}

}  // namespace driftholm
