/*
 * Builds the quad a graphic is drawn with and passes it through the enabled mesh effects on the
 * same object.
 */
#include "engine/ui/UIMesh.h"

#include <cmath>

#include "engine/ui/Graphic.h"

namespace driftholm::engine {

Color32 Color32::From(Color c) {
  // Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void UIMesh::AddQuad(Vec2 posMin, Vec2 posMax, Vec2 uvMin, Vec2 uvMax, Color32 color) {
  // Taken before the vertices are added, since indices count from the start of the whole mesh: a
  // second quad uses 4, 5, 6, 6, 7, 4.
  const int start = static_cast<int>(vertices.size());
  vertices.push_back({{posMin.x, posMin.y, 0}, color, {uvMin.x, uvMin.y}});
  vertices.push_back({{posMin.x, posMax.y, 0}, color, {uvMin.x, uvMax.y}});
  vertices.push_back({{posMax.x, posMax.y, 0}, color, {uvMax.x, uvMax.y}});
  vertices.push_back({{posMax.x, posMin.y, 0}, color, {uvMax.x, uvMin.y}});
  for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(start + i);
}

void Graphic::OnPopulateMesh(UIMesh& mesh) const {
  mesh.Clear();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {0, 0}, {1, 1}, Color32::From(color));
}

UIMesh BuildMesh(const Graphic& graphic) {
  UIMesh mesh;
  graphic.OnPopulateMesh(mesh);
  if (GameObject* o = graphic.gameObject()) {
    for (BaseMeshEffect* effect : o->GetComponents<BaseMeshEffect>()) {
      if (effect->enabled()) effect->ModifyMesh(mesh);
    }
  }
  return mesh;
}

}  // namespace driftholm::engine
