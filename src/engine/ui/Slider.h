#pragma once
// A horizontal slider: a value between a minimum and a maximum that the pointer sets by pressing
// on the track or dragging along it. The fill covers the track up to the value and the handle
// sits at it; both are anchored in their parents, so any layout of the track works.
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace driftholm::engine {

class Slider : public Selectable, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Handle<RectTransform> fillRect;    // stretched from the left edge to the value
  Handle<RectTransform> handleRect;  // anchored at the value
  Event<float> onValueChanged;       // only when the value really changes

  float value() const { return value_; }
  // Clamped to the range (and rounded with whole numbers); raises onValueChanged on a change.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value's place in the range, 0 to 1.
  float normalizedValue() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override { UpdateVisuals(); }
  void OnCloned(const CloneMap& map) override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);

  float value_ = 0;
};

}  // namespace driftholm::engine
