/*
 * Keeps a value inside a range, turns pointer positions on the track into that value, and moves
 * the fill and handle anchors to show it. A press or drag goes through UpdateDrag to SetValue and
 * so to Set, which stores the value, updates the visuals and then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransformUtility.h"

namespace driftholm::engine {

float Slider::Clamp(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // An infinite or NaN input becomes the lower bound; NaN would otherwise pass through the clamp
  // and compare unequal on each call.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
  const float next = Clamp(v);
  const bool changed = next != value_;
  value_ = next;
  // Runs before the event, and even when the value is unchanged, so listeners see the fill and
  // handle already in place.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->SetAnchorMin({0, fill->anchorMin().y});
    fill->SetAnchorMax({t, fill->anchorMax().y});
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->SetAnchorMin({t, handle->anchorMin().y});
    handle->SetAnchorMax({t, handle->anchorMax().y});
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  auto* track = dynamic_cast<RectTransform*>(transform());
  if (!track) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, &local)) return;
  const Rect r = track->rect();
  if (r.width <= 0) return;
  const float t = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
  // With a range of 10 to 20, a press a quarter of the way along the track gives 12.5.
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == PointerButton::Left && isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  fillRect = map.Remap(fillRect);
  handleRect = map.Remap(handleRect);
}

}  // namespace driftholm::engine
