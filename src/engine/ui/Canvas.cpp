/*
 * Tracks live canvases, finds the root of a nested one and fits root overlay canvases to the
 * screen. On enable, the root's scaler turns the screen size into a factor; local scale and
 * rectangle size both derive from it and cancel out to screen pixels. Group state is gathered
 * separately, by walking up the parents.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/ui/Input.h"
#include "engine/ui/UITree.h"

namespace driftholm::engine {

namespace {
std::vector<Canvas*>& CanvasRegistry() {
  static std::vector<Canvas*> all;
  return all;
}
std::uint64_t NextCreationIndex() {
  static std::uint64_t next = 0;
  return ++next;
}
// Falls back to `a` when the divisor is nearly zero, so a flattened parent yields no infinite
// scale.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; }
}  // namespace

Canvas::Canvas() : creationIndex_(NextCreationIndex()) { CanvasRegistry().push_back(this); }

// A copy takes its own creation index and its own registry entry. New public fields must be added
// to this list, or copies lose them.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      renderMode(other.renderMode),
      overrideSorting(other.overrideSorting),
      sortingOrder(other.sortingOrder),
      worldCamera(other.worldCamera),
      creationIndex_(NextCreationIndex()) {
  CanvasRegistry().push_back(this);
}

Canvas::~Canvas() { std::erase(CanvasRegistry(), this); }

const std::vector<Canvas*>& Canvas::All() { return CanvasRegistry(); }

// Disabled canvases above count too, since only their presence is tested.
bool Canvas::isRootCanvas() const {
  if (!gameObject()) return true;
  for (Transform* t = gameObject()->transform()->parent(); t; t = t->parent()) {
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  if (!gameObject()) return root;
  for (Transform* t = gameObject()->transform()->parent(); t; t = t->parent()) {
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  }
  return root;
}

float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::WorldSpace || !root->gameObject()) return 1;
  auto* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  float s = scaler->ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  // Callers divide by this factor, so zero or less becomes 1.
  return s > 0 ? s : 1;
}

void Canvas::Awake() {
  if (!gameObject()->rectTransform()) {
    Log::Error("canvas on '" + gameObject()->name() + "' needs a rectangle transform; it draws nothing");
  }
}

void Canvas::OnEnable() { FitToScreen(); }

// A root overlay canvas is the screen: centred on it, scaled by the scaler, sized to it in canvas
// units.
void Canvas::FitToScreen() {
  if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
  RectTransform* rt = gameObject()->rectTransform();
  if (!rt) return;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float s = scaleFactor();
  Transform* parent = rt->parent();
  Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
  // Dividing by the parent's world scale cancels it: factor 3 under a parent scaled by 2 gives
  // 1.5.
  rt->SetLocalScale({SafeDiv(s, ps.x), SafeDiv(s, ps.y), SafeDiv(1, ps.z)});
  if (parent) {
    rt->SetRotation(Quat::identity());
  } else {
    rt->SetLocalRotation(Quat::identity());
  }
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSize({w / s, h / s});
  if (parent) {
    rt->SetPosition({w / 2, h / 2, 0});
  } else {
    rt->SetLocalPosition({w / 2, h / 2, 0});
  }
}

void Canvas::ForceUpdateCanvases() {
  // The list is thrown away; the call is made for the work done while filling it. Keeping the
  // vector static reuses its capacity.
  static std::vector<UIDrawItem> scratch;
  ListRaycastTargets(scratch);
  scratch.clear();
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
  // For a 1500 by 1334 screen and a 750 by 1334 reference the logs are 1 and 0, so match 0 gives
  // 2, match 1 gives 1 and match 0.5 about 1.41.
  float logW = std::log2(screenWidth / referenceResolution.x);
  float logH = std::log2(screenHeight / referenceResolution.y);
  return std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

// A null object yields the defaults; two nested groups at alpha 0.5 yield 0.25.
GroupState CombinedGroups(const GameObject* o) {
  GroupState s;
  for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr) {
    // One group per object counts, as in the UI pass.
    CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

}  // namespace driftholm::engine
