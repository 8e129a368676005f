#pragma once
// Curves, angles, viewport tests, hierarchy walks, a card shuffle and the developer-device check.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/ui/Text.h"

namespace driftholm {

class Varn {
 public:
  // The one developer device, from the local settings (empty: none).
  static std::string deviceName();
  // Whether this device is the developer device; never true without a configured name.
  static bool IsMyDevice();

  // Bezier points; `time` is clamped to [0, 1].
  static engine::Vec3 Bezier(engine::Vec3 point0, engine::Vec3 point1, engine::Vec3 point2, float time);
  static engine::Vec3 Bezier(engine::Vec3 point0, engine::Vec3 point1, engine::Vec3 point2, engine::Vec3 point3,
                             float time);
  // Degree n-1 through n points; zero for fewer than two.
  static engine::Vec3 Bezier(const std::vector<engine::Vec3>& points, float time);
  // Degrees at p1 between the legs to p2 and p3; 0 for a degenerate leg.
  static float AngleBetweenPoints(engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3);
  // Inside the main camera's view and in front of it.
  static bool IsInViewport(engine::Vec3 target);
  static bool IsInViewport(const engine::Transform* target);

  // Swaps each element in turn with one drawn uniformly from the whole array.
  template <class T>
  static void ShuffleCards(std::vector<T>& array) {
    const int n = static_cast<int>(array.size());
    for (int i = 0; i < n; ++i) {
      const int j = engine::Random::Range(0, n);
      if (i != j) std::swap(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(j)]);
    }
  }

  static float PointToAngle(engine::Vec2 p1, engine::Vec2 p2);
  static engine::Vec3 GetNormal(engine::Vec3 a, engine::Vec3 b) { return engine::Vec3::Cross(a, b); }
  // `size` scaled down, keeping its shape, to fit `maxSize` (width first, then height).
  static engine::Vec2 AdjustSize(engine::Vec2 size, engine::Vec2 maxSize);

  // Appends `obj` (with `containSelf`) and its descendants, each child before its own children.
  // A call that finds more than 99999 entries already listed appends nothing.
  static void GetAllChild(std::vector<engine::GameObject*>& list, engine::GameObject* obj, bool containSelf);
  // The names from the root down to `transform`, joined by `splitter`.
  static std::string GetRoute(const engine::Transform* transform, std::string_view splitter);
  static void SetLayerRecursively(engine::GameObject* obj, int newLayer);
  // Sibling position `index`, at most the last one.
  static void SetGameObjectChildOrder(engine::GameObject* obj, int index);
  // The width `message` takes in the text's size.
  static float CalculateLengthOfText(std::string_view message, const engine::Text& text);
  static float ScreenRatio();
  // Runs `action` and logs how long it took.
  static void FunctionTimeTest(const std::function<void()>& action);
};

}  // namespace driftholm
