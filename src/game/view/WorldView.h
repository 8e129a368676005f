#pragma once
// How the window looks at the world: an orthographic view given by the camera's place, turn and
// half-height in world units. Screen points are engine pixels (origin lower left).
#include <cstdint>

#include "engine/Math.h"

namespace driftholm::view {

struct ViewPoint {
  engine::Vec2 screen{};
  float depth = 0;  // along the view direction; larger is farther
};

class WorldView {
 public:
  engine::Vec3 position{};
  engine::Quat rotation{};
  float orthographicSize = 10;
  engine::Vec2 screenSize{750, 1334};
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are seen
  engine::Color background{22 / 255.0f, 58 / 255.0f, 86 / 255.0f, 1};  // the sea, without a camera
  bool fromCamera = false;

  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1u << layer)) != 0; }

  // Screen pixels per world unit.
  float PixelsPerUnit() const { return orthographicSize > 1e-6f ? screenSize.y / (2 * orthographicSize) : 1.0f; }
  ViewPoint Project(engine::Vec3 world) const;

  // Centred on the origin, looking along +z, half-height 10: the view before any camera exists.
  static WorldView Fixed(engine::Vec2 screenSize);
  // The scene's camera when there is one, else the fixed view.
  static WorldView FromScene(engine::Vec2 screenSize);
};

}  // namespace driftholm::view
