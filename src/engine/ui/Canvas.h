#pragma once
// Canvases: the roots of drawn UI. A root screen-space canvas covers the screen: it sits at the
// screen's centre with its scaler's factor as scale, so world space under it is screen pixels and
// its own rectangle is the screen in canvas units. Nested canvases draw with their parent unless
// they override the sorting, in which case they sort among all canvases by `sortingOrder`.
// A disabled canvas hides everything under it.
#include <cstdint>
#include <functional>

#include "engine/GameObject.h"

namespace driftholm::engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// Projects a world point to screen pixels; the camera of a world-space canvas.
using ScreenProjection = std::function<Vec2(Vec3)>;

class Canvas : public Component {
 public:
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;  // read from the root canvas
  bool overrideSorting = false;                            // nested canvases only
  int sortingOrder = 0;
  ScreenProjection worldCamera;                            // world-space root canvases

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Canvas units to screen pixels: the root's scaler factor (1 in world space or without one).
  float scaleFactor() const;
  // Creation order; ties in sorting order draw in this order.
  std::uint64_t creationIndex() const { return creationIndex_; }

  void Awake() override;
  void OnEnable() override;

  // Fits the root canvases to the screen and brings every rectangle's placement up to date.
  static void ForceUpdateCanvases();
  // The live canvases (for the UI pass).
  static const std::vector<Canvas*>& All();

 private:
  friend class UITree;
  void FitToScreen();
  std::uint64_t creationIndex_;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Sizes the root canvas from the screen: constant pixel size uses `scaleFactor`; scale with
// screen size blends the width and height ratios to the reference resolution (in log space) by
// `matchWidthOrHeight` (0 width, 1 height).
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{750, 1334};
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;
  float referencePixelsPerUnit = 100;

  float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

// Lets the pointer reach the graphics of the canvas on the same object; a canvas without one
// takes no taps.
class GraphicRaycaster : public Component {};

// Fades and gates a subtree. Values multiply (alpha) or combine (the two switches) down the tree.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// The groups above (and on) an object, combined.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState CombinedGroups(const GameObject* o);

}  // namespace driftholm::engine
