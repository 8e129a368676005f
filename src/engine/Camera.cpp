/*
 * Finds the cameras in use and converts points between world, viewport and screen space for an
 * orthographic view. Viewport space is the middle step: the world and screen conversions are
 * chained through it, and rays start from it. The view's height comes from orthographicSize and
 * its width from the screen's aspect.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/ui/Input.h"

namespace driftholm::engine {

namespace {
bool InUse(const Camera* c) { return c->isActiveAndEnabled(); }
}  // namespace

// Both walk the runtime's list of cameras in the active hierarchy: no copy, no scan of the world.
Camera* Camera::main() {
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return nullptr;
  for (Component* c : rt->ComponentsOfType<Camera>()) {
    auto* camera = static_cast<Camera*>(c);
    if (InUse(camera) && camera->gameObject()->CompareTag(kMainCameraTag)) return camera;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return out;
  for (Component* c : rt->ComponentsOfType<Camera>()) {
    if (InUse(static_cast<Camera*>(c))) out.push_back(static_cast<Camera*>(c));
  }
  // The stable sort keeps cameras of equal depth in the order the runtime lists them.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
  int h = pixelHeight();
  // A screen without height counts as square, which avoids a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// Projects the offset from the camera onto its axes, then scales by the view's full extent. With
// size 5 and aspect 2 the half width is 10, so a point 5 units to the right gets x = 0.5 + 5 / 20
// = 0.75.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Transform* t = transform();
  Vec3 d = world - t->position();
  float halfH = orthographicSize;
  float halfW = orthographicSize * aspect();
  float x = Vec3::Dot(d, t->right());
  float y = Vec3::Dot(d, t->up());
  float z = Vec3::Dot(d, t->forward());
  // A zero size sees one point: everything maps to the centre.
  return {halfW != 0 ? 0.5f + x / (2 * halfW) : 0.5f, halfH != 0 ? 0.5f + y / (2 * halfH) : 0.5f, z};
}

// Reverses WorldToViewportPoint: x = 0.75 with a half width of 10 leads back to 5 units along the
// right axis.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  const Transform* t = transform();
  float halfH = orthographicSize;
  float halfW = orthographicSize * aspect();
  return t->position() + t->right() * ((viewport.x - 0.5f) * 2 * halfW) + t->up() * ((viewport.y - 0.5f) * 2 * halfH) +
         t->forward() * viewport.z;
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  // At least one pixel is assumed, so an empty screen does not divide by zero.
  float w = static_cast<float>(std::max(pixelWidth(), 1));
  float h = static_cast<float>(std::max(pixelHeight(), 1));
  return {screen.x / w, screen.y / h, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  // Using the near plane distance as z puts the origin on that plane.
  return {ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane}), transform()->forward().Normalized()};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  // The z given here is dropped, since ViewportPointToRay sets its own depth.
  Vec3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace driftholm::engine
