#pragma once
// The view into the world: an orthographic camera looking along its transform's forward axis,
// centred on its transform's position. The window draws through it; game code converts between
// world, viewport and screen points and casts rays from screen points.
//
// Viewport points run from (0, 0) at the lower-left corner of the view to (1, 1) at the upper
// right; screen points are pixels with the origin at the lower-left corner, as input gives them.
// The z of a viewport or screen point is the distance in front of the camera along its forward.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace driftholm::engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera in the active hierarchy whose object is tagged "MainCamera".
  static Camera* main();
  // Every enabled camera in the active hierarchy, lowest depth first (the order of drawing).
  static std::vector<Camera*> allCameras();

  float orthographicSize = 5;  // half the view's height in world units
  std::uint32_t cullingMask = kEverything;  // bit n set: objects on layer n are drawn
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int depth = 0;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  static constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
  }
  bool DrawsLayer(int layer) const { return (cullingMask & LayerBit(layer)) != 0; }

  // The view covers the whole screen.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;  // width over height

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  // A ray from the near plane through the point, along the camera's forward (every ray of an
  // orthographic view is parallel).
  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ViewportPointToRay(Vec2 viewport) const;
};

}  // namespace driftholm::engine
