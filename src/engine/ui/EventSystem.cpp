/*
 * Drives pointer, selection and submit events from one hook per frame. Process lets only the
 * current system run; ProcessPointers then handles either touches or the mouse, and each pointer
 * goes through a hit test, ProcessPress, ProcessMove and ProcessDrag as needed. Between frames a
 * PointerEventData record in pointers_ remembers what was pressed, dragged and hovered. Handlers
 * may destroy objects or disable this system midway, so targets are held as handles and the
 * clearing of records waits until the pass ends.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Input.h"

namespace driftholm::engine {

namespace {

// The system at the back is the current one; when it is disabled, the one enabled before it takes
// over.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> list;
  return list;
}

GameObject* ParentOf(GameObject* o) {
  Transform* p = o ? o->transform()->parent() : nullptr;
  return p ? p->gameObject() : nullptr;
}

// Each object counts as its own ancestor, so if b lies inside a the result is a. Null when either
// is null or they share no root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = ParentOf(x)) {
    for (GameObject* y = b; y; y = ParentOf(y)) {
      if (x == y) return x;
    }
  }
  return nullptr;
}

double Now() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? rt->unscaledTime() : 0;
}

}  // namespace

// Only the settings are copied; pointer records, selection and hook belong to the original, and
// the copy gets its own hook in OnEnable.
EventSystem::EventSystem(const EventSystem& other)
    : Component(other), pixelDragThreshold(other.pixelDragThreshold), clickRepeatSeconds(other.clickRepeatSeconds) {}

EventSystem::~EventSystem() { std::erase(Enabled(), this); }

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().back(); }

void EventSystem::OnEnable() {
  // Removing first keeps one entry per system and moves this one to the back.
  std::erase(Enabled(), this);
  Enabled().push_back(this);
  hook_ = Runtime::Current().AddHook(Phase::FrameStart, [this] { Process(); });
}

void EventSystem::OnDisable() {
  if (processing_) {
    // Switched off by a handler: the pointer records are still in use until the frame's pass ends.
    releaseAfterProcess_ = true;
  } else {
    for (auto& [id, e] : pointers_) ReleaseAll(e);
    pointers_.clear();
  }
  Runtime::Current().RemoveHook(hook_);
  hook_ = 0;
  std::erase(Enabled(), this);
}

void EventSystem::SetSelectedGameObject(GameObject* o) {
  GameObject* old = selected_.get();
  if (old == o) return;
  // Stored before any handler runs, so OnDeselect already sees the new selection and a nested call
  // works from the right state.
  selected_ = Handle<GameObject>(o);
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // A deselect handler may have chosen another selection already.
  if (o && selected_.get() == o) ExecuteEvents::Execute<ISelectHandler>(o, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.alive();
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

RaycastResult EventSystem::Raycast(Vec2 screen) { return RaycastUI(screen); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
  ListRaycastTargets(scratch_);
  std::vector<RaycastResult> out;
  RaycastDrawListAll(scratch_, screen, out);
  return out;
}

PointerEventData& EventSystem::Data(int id, bool* created) {
  // Map references stay valid while other entries are added or removed, which lets ProcessMouse
  // hold three records at once.
  auto [it, inserted] = pointers_.try_emplace(id);
  if (inserted) it->second.pointerId = id;
  *created = inserted;
  return it->second;
}

void EventSystem::Process() {
  // The processing_ test stops a handler that calls Process from starting a second pass inside the
  // first.
  if (current() != this || processing_) return;
  processing_ = true;
  ProcessPointers();
  processing_ = false;
  // Finishes what OnDisable put off: the held presses, drags and hovers are let go now that no
  // loop is using the records.
  if (releaseAfterProcess_) {
    releaseAfterProcess_ = false;
    for (auto& [id, e] : pointers_) ReleaseAll(e);
    pointers_.clear();
  }
}

void EventSystem::ProcessPointers() {
  if (GameObject* sel = selected_.get()) {
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
      ExecuteEvents::Execute<ISubmitHandler>(sel, [](ISubmitHandler& h) { h.OnSubmit(); });
    }
  }
  if (Input::touchCount() > 0) {
    ProcessTouches();
  } else {
    // Fingers that vanished without an end (focus lost) let go of what they held.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
      // Ids from 0 up are fingers; the mouse buttons have negative ids and keep their records.
      if (it->first >= 0) {
        ReleaseAll(it->second);
        it = pointers_.erase(it);
      } else {
        ++it;
      }
    }
    if (Input::mousePresent()) ProcessMouse();
  }
}

void EventSystem::ProcessTouches() {
  std::vector<Touch> touches = Input::touches();
  std::set<int> seen;
  for (const Touch& t : touches) {
    seen.insert(t.fingerId);
    bool created = false;
    PointerEventData& e = Data(t.fingerId, &created);
    // A finger first seen in a later phase still counts as a press. If it also ended this frame,
    // both flags are true and ProcessPress runs the whole tap in one call.
    bool pressed = created || t.phase == TouchPhase::Began;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (created) e.position = t.position;
    // A press starts with no movement, so a finger landing far from its last known position does
    // not look like a drag.
    e.delta = pressed ? Vec2{} : t.position - e.position;
    e.position = t.position;
    e.button = PointerButton::Left;
    e.scrollDelta = {};
    e.pointerCurrentRaycast = RaycastUI(t.position);
    ProcessPress(e, pressed, released, true);
    if (released) {
      pointers_.erase(t.fingerId);
    } else {
      ProcessMove(e);
      ProcessDrag(e);
    }
  }
  // Fingers missing from this frame's input never reported an end, so they are released here
  // without a click.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (it->first >= 0 && !seen.count(it->first)) {
      ReleaseAll(it->second);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
}

void EventSystem::ProcessMouse() {
  Vec3 m = Input::mousePosition();
  Vec2 pos{m.x, m.y};
  bool created = false;
  PointerEventData& left = Data(kMouseLeftId, &created);
  if (created) left.position = pos;
  left.delta = pos - left.position;
  left.position = pos;
  left.button = PointerButton::Left;
  left.scrollDelta = Input::mouseScrollDelta();
  // One hit test serves all three buttons, as they share the cursor position.
  left.pointerCurrentRaycast = RaycastUI(pos);

  PointerEventData& right = Data(kMouseRightId, &created);
  PointerEventData& middle = Data(kMouseMiddleId, &created);
  for (PointerEventData* e : {&right, &middle}) {
    e->position = left.position;
    e->delta = left.delta;
    e->scrollDelta = {};
    e->pointerCurrentRaycast = left.pointerCurrentRaycast;
  }
  right.button = PointerButton::Right;
  middle.button = PointerButton::Middle;

  ProcessPress(left, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  ProcessMove(left);
  ProcessDrag(left);
  ProcessPress(right, Input::GetMouseButtonDown(1), Input::GetMouseButtonUp(1), false);
  ProcessDrag(right);
  ProcessPress(middle, Input::GetMouseButtonDown(2), Input::GetMouseButtonUp(2), false);
  ProcessDrag(middle);

  if (left.scrollDelta != Vec2{}) {
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject.get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(left); });
  }
}

// Pressing the selected object, or a child without its own select handler, keeps the selection;
// pressing elsewhere, empty space included, clears it. Nothing is selected here, that is left to
// the handlers.
void EventSystem::DeselectIfChanged(GameObject* target) {
  GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(target);
  if (handler != selected_.get()) SetSelectedGameObject(nullptr);
}

// The press half works out the targets and stores them in the record; the release half uses them,
// perhaps many frames later. When both flags are set the press runs first.
void EventSystem::ProcessPress(PointerEventData& e, bool pressed, bool released, bool isTouch) {
  GameObject* over = e.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    DeselectIfChanged(over);
    // A finger does not hover before it lands, so its enter event is sent here to arrive ahead of
    // the down event.
    if (isTouch && e.pointerEnter.get() != over) HandleEnterExit(e, over);
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // An object that handles clicks but not presses still becomes the press target, so repeat
    // clicks on it are counted.
    if (!press) press = click;
    double now = Now();
    // With a limit of 0.3 seconds, presses on one object at 10.0, 10.2 and 10.6 give counts of 1,
    // 2 and 1, since each is timed from the press before.
    if (press && press == e.lastPress.get() && now - e.clickTime < clickRepeatSeconds) {
      ++e.clickCount;
    } else {
      e.clickCount = 1;
    }
    e.clickTime = now;
    e.pointerPress = Handle<GameObject>(press);
    e.rawPointerPress = Handle<GameObject>(over);
    e.pointerClick = Handle<GameObject>(click);
    e.pointerDrag = Handle<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
  }
  if (released) {
    if (GameObject* p = e.pointerPress.get()) {
      ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    GameObject* clickUnder = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* pc = e.pointerClick.get();
    // The click handler is looked up again under the release point: sliding off a button before
    // letting go sends the up event but no click.
    if (pc && pc == clickUnder && e.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(pc, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    e.eligibleForClick = false;
    e.lastPress = e.pointerPress;
    e.pointerPress = {};
    e.rawPointerPress = {};
    e.pointerClick = {};
    // The press fields are already cleared here, but dragging is still true while OnEndDrag runs.
    if (GameObject* d = e.pointerDrag.get(); d && e.dragging) {
      ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    e.dragging = false;
    e.pointerDrag = {};
    // A lifted finger is over nothing, while the mouse stays where it is and only changes hover if
    // the object under it differs.
    if (isTouch) {
      HandleEnterExit(e, nullptr);
    } else if (over != e.pointerEnter.get()) {
      HandleEnterExit(e, nullptr);
      HandleEnterExit(e, over);
    }
  }
}

void EventSystem::ProcessMove(PointerEventData& e) { HandleEnterExit(e, e.pointerCurrentRaycast.gameObject.get()); }

void EventSystem::ProcessDrag(PointerEventData& e) {
  if (!e.IsPointerMoving()) return;
  GameObject* drag = e.pointerDrag.get();
  if (!drag) return;
  if (!e.dragging) {
    Vec2 moved = e.position - e.pressPosition;
    // Measured in a straight line from the press point: 6 across and 8 down is 10 pixels, which
    // meets the default threshold. A down handler can clear useDragThreshold to start on the first
    // movement.
    if (!e.useDragThreshold || moved.Length() >= pixelDragThreshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      e.dragging = true;
    }
  }
  if (!e.dragging) return;
  // When press and drag share one object the press stays, so letting go over it still clicks.
  if (e.pointerPress.get() != e.pointerDrag.get()) {
    // The gesture became a drag of something else: the press is over and will not click.
    if (GameObject* p = e.pointerPress.get()) {
      ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    e.eligibleForClick = false;
    e.pointerPress = {};
    e.rawPointerPress = {};
  }
  // Read again because the begin-drag or up handler may have destroyed the object.
  if (GameObject* d = e.pointerDrag.get()) {
    ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

// Moves the hover from the old object to the new one, telling only the objects whose state
// changes. Going from one button to another in the same panel exits the first and enters the
// second; the panel, their common ancestor, hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& e, GameObject* target) {
  GameObject* entered = e.pointerEnter.get();
  // Also taken when the hovered object was destroyed: its surviving ancestors get their exit here,
  // then the new target's whole chain is entered.
  if (!target || !entered) {
    // Iterates a copy because exit handlers receive the record itself and could change its list.
    auto hovered = e.hovered;
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it) {
      if (GameObject* h = it->get()) {
        ExecuteEvents::Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
      }
    }
    e.hovered.clear();
    entered = nullptr;
    if (!target) {
      e.pointerEnter = {};
      return;
    }
  }
  if (entered == target) return;
  GameObject* common = CommonRoot(entered, target);
  for (GameObject* t = entered; t && t != common; t = ParentOf(t)) {
    ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    std::erase_if(e.hovered, [t](const Handle<GameObject>& h) { return !h || h.get() == t; });
  }
  e.pointerEnter = Handle<GameObject>(target);
  std::vector<GameObject*> chain;
  for (GameObject* t = target; t && t != common; t = ParentOf(t)) chain.push_back(t);
  for (GameObject* t : chain) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
    e.hovered.push_back(Handle<GameObject>(t));
  }
}

// Ends a pointer that had no proper release: up, end-drag and exit events go out, but never a
// click.
void EventSystem::ReleaseAll(PointerEventData& e) {
  if (GameObject* p = e.pointerPress.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  }
  if (GameObject* d = e.pointerDrag.get(); d && e.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  }
  e.pointerPress = {};
  e.pointerDrag = {};
  e.dragging = false;
  e.eligibleForClick = false;
  HandleEnterExit(e, nullptr);
}

}  // namespace driftholm::engine
