/*
 * Tracks pointer, press and selection flags for UI controls and derives one visual state from
 * them, with buttons and toggles built on top. Event handlers change a flag and then call
 * EvaluateAndTransition, which works the state out anew. Clicks and submits share one path per
 * control, so both obey the same checks. Toggles in a group register while enabled, and the group
 * turns the others off when one goes on.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace driftholm::engine {

// ---------------------------------------------------------------- selectable

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (!value) {
    // A control switched off mid-press forgets the press and gives up the selection.
    isPointerDown_ = false;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject()) {
      es->SetSelectedGameObject(nullptr);
    }
  }
  EvaluateAndTransition();
}

// The control's own switch and the combined groups around its object must both allow it.
bool Selectable::IsInteractable() const { return interactable_ && CombinedGroups(gameObject()).interactable; }

// The order is the priority: a disabled control shows as disabled even while pressed, and a
// pressed one as pressed even while selected.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::InstantClearState() {
  isPointerInside_ = false;
  isPointerDown_ = false;
  hasSelection_ = false;
  EvaluateAndTransition();
}

void Selectable::EvaluateAndTransition() {
  // Flags may change while the control is off, but the visuals follow only when it is active and
  // enabled.
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Only an interactable control takes the selection. The press is recorded either way, and the
  // state stays Disabled until the control becomes interactable.
  if (IsInteractable()) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  }
  isPointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect() {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect() {
  hasSelection_ = false;
  EvaluateAndTransition();
}

void Selectable::OnDisable() { InstantClearState(); }

void Selectable::OnCloned(const CloneMap& map) { targetGraphic = map.Remap(targetGraphic); }

// ---------------------------------------------------------------- button

void Button::Press() {
  // Checked here because both click and submit arrive through this method, as can a direct call.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::OnSubmit() { Press(); }

// ---------------------------------------------------------------- toggle

Toggle::Toggle(const Toggle& other) : Selectable(other), graphic(other.graphic), isOn_(other.isOn_) {
  // The copy joins the group when its object wakes; the group keeps its own list.
  group_ = other.group_;
}

Toggle::~Toggle() = default;

// Leaves the old group before joining the new one, so the toggle is never listed in both. An
// inactive toggle only remembers the group and joins in OnEnable. Joining while on turns the
// others off and notifies their listeners.
void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = Handle<ToggleGroup>(g);
  if (g && isActiveAndEnabled()) {
    g->Register(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group_.get()) {
    g->Register(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
  ShowGraphic();
}

void Toggle::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  graphic = map.Remap(graphic);
  group_ = map.Remap(group_);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  // Out of the group while off; the group is kept for the next enable.
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

// The mark is shown by enabling or disabling the graphic component, so its object stays active.
void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
  // Setting the same value again raises no event, which also stops listeners that set each other
  // from looping.
  if (isOn_ == on) return;
  ToggleGroup* g = group_.get();
  if (!on && g && g->isActiveAndEnabled() && isActiveAndEnabled() && !g->allowSwitchOff) {
    // The last toggle on in a group that must keep one stays on.
    bool othersOn = false;
    for (const auto& h : g->toggles_) othersOn = othersOn || (h && h.get() != this && h->isOn_);
    if (!othersOn) return;
  }
  isOn_ = on;
  // The new value is stored before the group acts, and the others are switched off before this
  // toggle's own listeners run, so those listeners find the group settled.
  if (on && g && g->isActiveAndEnabled() && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::InternalToggle() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit() { InternalToggle(); }

// ---------------------------------------------------------------- toggle group

void ToggleGroup::Register(Toggle* t) {
  // OnEnable and SetGroup can both register the same toggle; it is listed once.
  for (const auto& h : toggles_) {
    if (h.get() == t) return;
  }
  toggles_.push_back(Handle<Toggle>(t));
}

void ToggleGroup::Unregister(Toggle* t) {
  // Handles whose toggle is gone are dropped along with the one asked for.
  std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Listeners may enable, disable or regroup toggles and so change toggles_, hence the loop over a
  // copy.
  auto list = toggles_;
  for (const auto& h : list) {
    Toggle* t = h.get();
    if (!t || t == on || !t->isOn_) continue;
    // Written directly and not through Set, so the rule that keeps the last toggle on is not
    // consulted here.
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Handle<Toggle>& h) { return h && h->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_) {
    if (h && h->isOn()) out.push_back(h.get());
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  // Without this, Set would refuse to turn off the last toggle still on. The former value returns
  // after the loop; listeners called during it see true.
  allowSwitchOff = true;
  auto list = toggles_;
  for (const auto& h : list) {
    if (Toggle* t = h.get()) t->Set(false, notify);
  }
  allowSwitchOff = keep;
}

}  // namespace driftholm::engine
