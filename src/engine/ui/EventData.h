#pragma once
// Pointer event data and the handler interfaces a component implements to receive pointer
// events from the event system. A handler runs only while its component is active and enabled.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace driftholm::engine {

class Graphic;
class Canvas;

enum class PointerButton { Left, Right, Middle };

struct RaycastResult {
  Handle<GameObject> gameObject;
  Handle<Graphic> graphic;
  Handle<Canvas> canvas;
  Vec2 screenPosition{};
  bool isValid() const { return gameObject.alive(); }
};

struct PointerEventData {
  // Mouse buttons use -1 (left), -2 (right), -3 (middle); touches their finger id.
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vec2 position{};       // screen pixels
  Vec2 delta{};          // screen pixels since the previous frame
  Vec2 pressPosition{};  // where the press began
  Vec2 scrollDelta{};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Handle<GameObject> pointerEnter;     // deepest object the pointer is over
  Handle<GameObject> pointerPress;     // the object that took the press
  Handle<GameObject> rawPointerPress;  // the object hit at the press
  Handle<GameObject> pointerClick;     // the click handler under the press
  Handle<GameObject> pointerDrag;      // the drag handler under the press
  Handle<GameObject> lastPress;        // the press target of the previous press, for clickCount
  std::vector<Handle<GameObject>> hovered;  // every object that got an enter and no exit yet
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Selection and submit (the Return key on the selected object).
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
struct ISubmitHandler {
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit() = 0;
};

// Sending events to objects.
namespace ExecuteEvents {

// Calls `fn` on every active, enabled component of `target` that implements I. True when any did.
template <class I, class F>
bool Execute(GameObject* target, F&& fn) {
  if (!target || !target->IsAlive()) return false;
  std::vector<std::pair<Handle<Component>, I*>> found;
  for (const auto& c : target->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<I*>(c.get())) found.emplace_back(Handle<Component>(c.get()), h);
  }
  for (auto& [handle, h] : found) {
    // A handler may destroy or disable the ones after it.
    if (handle && handle->isActiveAndEnabled()) fn(*h);
  }
  return !found.empty();
}

template <class I>
bool CanHandle(const GameObject* o) {
  for (const auto& c : o->components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
  }
  return false;
}

// The object itself or the nearest ancestor that handles I.
template <class I>
GameObject* GetEventHandler(GameObject* o) {
  for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr) {
    if (CanHandle<I>(o)) return o;
  }
  return nullptr;
}

// Sends to the nearest handler from `root` upwards; returns the object that took it.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* root, F&& fn) {
  GameObject* h = GetEventHandler<I>(root);
  if (h) Execute<I>(h, fn);
  return h;
}

}  // namespace ExecuteEvents

}  // namespace driftholm::engine
