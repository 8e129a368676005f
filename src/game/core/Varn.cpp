/*
 * Offers stateless helpers for curve points, angles, viewport tests, hierarchy walks and small
 * measurements. Most work only on their arguments; the viewport test reads the main camera, and
 * the device check reads the settings and the system's device name. The hierarchy walks go down
 * through children by recursion, while the route is built by climbing parents. Null objects and
 * degenerate input mostly give a neutral result, such as zero, false or an empty text, instead of
 * an error.
 */
#include "game/core/Varn.h"

#include <chrono>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SystemInfo.h"
#include "engine/ui/Input.h"
#include "game/core/Settings.h"

namespace driftholm {

std::string Varn::deviceName() { return Settings::Get().developer.deviceName; }

bool Varn::IsMyDevice() { return Settings::Get().IsDeveloperDevice(engine::SystemInfo::deviceName()); }

engine::Vec3 Varn::Bezier(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, float time) {
  const float t = std::clamp(time, 0.0f, 1.0f);
  const float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t);
}

engine::Vec3 Varn::Bezier(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float time) {
  const float t = std::clamp(time, 0.0f, 1.0f);
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * t * u * u) + p2 * (3 * t * t * u) + p3 * (t * t * t);
}

// Sums the points weighted by C(degree, k) * t^k * (1-t)^(degree-k), in doubles to limit rounding
// with many points. At t = 0 only the first weight is non-zero, since pow(0, 0) is 1, so the curve
// starts on the first point and likewise ends on the last.
engine::Vec3 Varn::Bezier(const std::vector<engine::Vec3>& points, float time) {
  const int n = static_cast<int>(points.size());
  if (n < 2) return {};
  const double t = std::clamp(static_cast<double>(time), 0.0, 1.0);
  const int degree = n - 1;
  double x = 0, y = 0, z = 0;
  double binomial = 1;  // C(degree, k)
  for (int k = 0; k <= degree; ++k) {
    const double w = binomial * std::pow(t, k) * std::pow(1 - t, degree - k);
    x += w * points[static_cast<std::size_t>(k)].x;
    y += w * points[static_cast<std::size_t>(k)].y;
    z += w * points[static_cast<std::size_t>(k)].z;
    // Steps C(degree, k) to C(degree, k+1) without factorials; degree 3 gives 1, 3, 3, 1.
    binomial = binomial * (degree - k) / (k + 1);
  }
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

float Varn::AngleBetweenPoints(engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3) {
  const engine::Vec3 a = p2 - p1;
  const engine::Vec3 b = p3 - p1;
  const double denominator = std::sqrt(static_cast<double>(a.SqrLength()) * b.SqrLength());
  // Two equal points make a leg of length zero, which would divide by zero below.
  if (denominator < 1e-15) return 0;
  // Rounding can push the quotient just past 1 for parallel legs, and acos would then return NaN.
  const double cos = std::clamp(engine::Vec3::Dot(a, b) / denominator, -1.0, 1.0);
  return static_cast<float>(std::acos(cos) * 180.0 / 3.14159265358979323846);
}

bool Varn::IsInViewport(engine::Vec3 target) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  const engine::Vec3 vp = cam->WorldToViewportPoint(target);
  // A point behind the camera can still project into the 0 to 1 square, so the direction test has
  // to rule it out.
  const engine::Vec3 toTarget = target - cam->transform()->position();
  return vp.x > 0 && vp.x < 1 && vp.y > 0 && vp.y < 1 && engine::Vec3::Dot(toTarget, cam->transform()->forward()) > 0;
}

bool Varn::IsInViewport(const engine::Transform* target) { return target && IsInViewport(target->position()); }

float Varn::PointToAngle(engine::Vec2 p1, engine::Vec2 p2) {
  return std::atan2(p2.y - p1.y, p2.x - p1.x) * engine::kRad2Deg;
}

// The second step measures the already scaled size and only shrinks, so the width still fits. For
// example 200x100 in 100x40 becomes 100x50, then 80x40.
engine::Vec2 Varn::AdjustSize(engine::Vec2 size, engine::Vec2 maxSize) {
  if (size.x > maxSize.x && size.x > 0) size = size * (maxSize.x / size.x);
  if (size.y > maxSize.y && size.y > 0) size = size * (maxSize.y / size.y);
  return size;
}

void Varn::GetAllChild(std::vector<engine::GameObject*>& list, engine::GameObject* obj, bool containSelf) {
  if (!obj || list.size() > 99999) return;
  if (containSelf) list.push_back(obj);
  for (engine::Transform* child : obj->transform()->children()) {
    list.push_back(child->gameObject());
    // The child was listed just above, so passing true here would list it twice.
    GetAllChild(list, child->gameObject(), false);
  }
}

// Climbs from the transform to the root, then joins the names in reverse; a null transform gives
// an empty text.
std::string Varn::GetRoute(const engine::Transform* transform, std::string_view splitter) {
  std::vector<const engine::Transform*> chain;
  for (const engine::Transform* t = transform; t; t = t->parent()) chain.push_back(t);
  std::string route;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!route.empty()) route += splitter;
    route += (*it)->gameObject()->name();
  }
  return route;
}

void Varn::SetLayerRecursively(engine::GameObject* obj, int newLayer) {
  if (!obj) return;
  obj->SetLayer(newLayer);
  for (engine::Transform* child : obj->transform()->children()) SetLayerRecursively(child->gameObject(), newLayer);
}

void Varn::SetGameObjectChildOrder(engine::GameObject* obj, int index) {
  if (!obj || !obj->transform()->parent()) return;
  const int last = obj->transform()->parent()->childCount() - 1;
  // With three siblings, index 7 becomes 2 and -1 becomes 0. An object without a parent has been
  // left alone above.
  obj->transform()->SetSiblingIndex(std::clamp(index, 0, std::max(last, 0)));
}

float Varn::CalculateLengthOfText(std::string_view message, const engine::Text& text) {
  return engine::TextLayout::LineWidth(message, static_cast<float>(text.resolvedFontSize()));
}

float Varn::ScreenRatio() {
  const int h = engine::Screen::height();
  // A height of zero gives 1 instead of a division by zero.
  return h > 0 ? 750.0f / static_cast<float>(h) : 1.0f;
}

void Varn::FunctionTimeTest(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  if (action) action();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  engine::Log::Info("方法执行时间的消耗：" + engine::ToText(ms) + " 毫秒");
}

}  // namespace driftholm
