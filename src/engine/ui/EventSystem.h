#pragma once
// Turns the frame's pointer input into UI events. Once a frame (a runtime hook at frame start,
// after the front end has fed the input) it hit-tests every pointer against the drawn graphics
// from the top down, and sends enter/exit, down/up/click, begin-drag/drag/end-drag and
// scroll to the handlers under the pointer. Touches are read when any are down, else the mouse.
//
// A click needs the press and the release over the same click handler. A drag starts once the
// pointer has moved `pixelDragThreshold` pixels from the press; when the drag goes to another
// object than the press (a list scrolled from one of its buttons), the press is released and
// the click is off.
#include <map>
#include <vector>

#include "engine/ui/EventData.h"
#include "engine/ui/UITree.h"

namespace driftholm::engine {

class EventSystem : public Component {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  EventSystem() = default;
  EventSystem(const EventSystem& other);
  ~EventSystem() override;

  // The enabled event system (the latest enabled when there are several).
  static EventSystem* current();

  float pixelDragThreshold = 10;
  double clickRepeatSeconds = 0.3;  // presses closer than this count up clickCount

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* o);

  // Whether the mouse, or the touch with this finger id, is over a UI element that takes taps.
  bool IsPointerOverGameObject() const { return IsPointerOverGameObject(kMouseLeftId); }
  bool IsPointerOverGameObject(int pointerId) const;
  // The pointer data kept for a pointer that is in play, or null.
  const PointerEventData* pointerData(int pointerId) const;

  // Hit tests against the tree as it is now: the topmost target, or every one front to back.
  RaycastResult Raycast(Vec2 screen);
  std::vector<RaycastResult> RaycastAll(Vec2 screen);

  // One frame of pointer handling; the runtime hook calls it.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  PointerEventData& Data(int id, bool* created);
  void ProcessPointers();
  void ProcessTouches();
  void ProcessMouse();
  void ProcessPress(PointerEventData& e, bool pressed, bool released, bool isTouch);
  void ProcessMove(PointerEventData& e);
  void ProcessDrag(PointerEventData& e);
  void HandleEnterExit(PointerEventData& e, GameObject* target);
  void DeselectIfChanged(GameObject* target);
  void ReleaseAll(PointerEventData& e);

  std::map<int, PointerEventData> pointers_;
  std::vector<UIDrawItem> scratch_;
  Handle<GameObject> selected_;
  int hook_ = 0;
  bool processing_ = false;
  bool releaseAfterProcess_ = false;
};

}  // namespace driftholm::engine
