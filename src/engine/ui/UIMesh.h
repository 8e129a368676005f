#pragma once
// The vertices a UI graphic is drawn with, and the effects that reshape or recolour them. A
// graphic's own mesh is its rectangle (one quad; sliced and filled images build their own cells);
// every enabled mesh effect on the same object then rewrites it, in component order. Nothing caches
// it: BuildMesh makes it fresh each time it is asked for.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace driftholm::engine {

class Graphic;

// A colour of four bytes, as vertex colours are stored.
struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  static Color32 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  friend bool operator==(const Color32&, const Color32&) = default;
};

struct UIVertex {
  Vec3 position;  // in the graphic's own rectangle space
  Color32 color;
  Vec2 uv0;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;  // triangles, three per

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // Adds a quad of four vertices (min-min, min-max, max-max, max-min) as triangles (0, 1, 2) and
  // (2, 3, 0).
  void AddQuad(Vec2 posMin, Vec2 posMax, Vec2 uvMin, Vec2 uvMax, Color32 color);
  int quadCount() const { return static_cast<int>(indices.size() / 6); }
};

// A component that rewrites the mesh of the graphic on its object.
class BaseMeshEffect : public Component {
 public:
  virtual void ModifyMesh(UIMesh& mesh) = 0;
};

// The graphic's mesh with every enabled effect on its object applied.
UIMesh BuildMesh(const Graphic& graphic);

}  // namespace driftholm::engine
