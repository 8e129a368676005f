/*
 * Places world points on the screen for an orthographic view and fills that view in from the
 * running scene's camera. FromScene begins with the fixed view and overwrites what a found camera
 * supplies, so without a runtime or a camera the defaults stand and fromCamera stays false.
 */
#include "game/view/WorldView.h"

#include "engine/Runtime.h"

#include "engine/Camera.h"
#define DRIFTHOLM_HAS_CAMERA 1

namespace driftholm::view {

// The window draws and feeds the engine's own objects.
using namespace engine;

ViewPoint WorldView::Project(Vec3 world) const {
  // The inverse turn brings the point into the camera's own axes, which makes local.z its depth.
  // On a 750 by 1334 screen with half-height 10 a unit is 66.7 pixels, so a point 3 units right of
  // the camera lands near x = 375 + 200 = 575.
  Vec3 local = rotation.Inverse() * (world - position);
  float ppu = PixelsPerUnit();
  return {{screenSize.x / 2 + local.x * ppu, screenSize.y / 2 + local.y * ppu}, local.z};
}

WorldView WorldView::Fixed(Vec2 screenSize) {
  WorldView v;
  v.screenSize = screenSize;
  return v;
}

#ifdef DRIFTHOLM_HAS_CAMERA
namespace {
// The camera's size may be a field or an accessor; either reads the same here.
template <class C>
float OrthographicSizeOf(const C& c) {
  if constexpr (requires { c.orthographicSize(); }) {
    return static_cast<float>(c.orthographicSize());
  } else if constexpr (requires { c.orthographicSize; }) {
    return static_cast<float>(c.orthographicSize);
  } else {
    return 10.0f;
  }
}
template <class C>
void ReadExtras(const C& c, WorldView& v) {
  if constexpr (requires { c.cullingMask; }) v.cullingMask = static_cast<std::uint32_t>(c.cullingMask);
  if constexpr (requires { c.backgroundColor; }) v.background = c.backgroundColor;
}
template <class C>
C* FindCamera(Runtime& rt) {
  if constexpr (requires { C::main(); }) {
    if (C* main = C::main()) return main;
  }
  return rt.FindObjectOfType<C>();
}
}  // namespace
#endif

WorldView WorldView::FromScene(Vec2 screenSize) {
  WorldView v = Fixed(screenSize);
#ifdef DRIFTHOLM_HAS_CAMERA
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return v;
  if (auto* cam = FindCamera<Camera>(*rt)) {
    v.position = cam->transform()->position();
    v.rotation = cam->transform()->rotation();
    float size = OrthographicSizeOf(*cam);
    // A size of zero or less keeps the default 10; PixelsPerUnit would otherwise fall back to one
    // pixel per unit.
    if (size > 1e-6f) v.orthographicSize = size;
    ReadExtras(*cam, v);
    v.fromCamera = true;
  }
#endif
  return v;
}

}  // namespace driftholm::view
