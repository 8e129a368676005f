#pragma once
// Meshes of the world: vertices, texture coordinates, triangles and normals, held by a mesh filter
// on an object and drawn by its mesh renderer. Headless runs keep them as data.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Render.h"

namespace driftholm::engine {

struct Bounds {
  Vec3 center{};
  Vec3 size{};
};

class Mesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<int> triangles;
  std::vector<Vec3> normals;
  Bounds bounds{};

  // Each vertex's normal: the normalised sum of the faces it belongs to.
  void RecalculateNormals();
  void RecalculateBounds();

  // The one mesh of a key: every filter that names the same key shares it, as instances of one
  // model share their mesh. It lives while a filter holds it; an empty key gives a mesh of its own.
  static std::shared_ptr<Mesh> Shared(const std::string& key);
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer {};

}  // namespace driftholm::engine
