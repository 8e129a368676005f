#pragma once
// A scroll view: dragging (or the mouse wheel) moves `content` inside `viewport`. Clamped views
// keep the content covering the viewport; a content smaller than the viewport stays where its
// pivot puts it. The normalized position is 0 at the left and bottom ends, 1 at the right and top.
#include "engine/Event.h"
#include "engine/ui/EventData.h"

namespace driftholm::engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // empty: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float scrollSensitivity = 20;  // canvas units per wheel step
  Event<Vec2> onValueChanged;

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 value);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  bool dragging() const { return dragging_; }
  // Stops a drag in progress (the content stays where it is).
  void StopMovement() { dragging_ = false; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void OnDisable() override { dragging_ = false; }
  void OnCloned(const CloneMap& map) override {
    content = map.Remap(content);
    viewport = map.Remap(viewport);
  }

 private:
  struct Bounds {
    Vec2 viewMin, viewMax, contentMin, contentMax;
  };
  RectTransform* View() const;
  bool ContentBounds(Bounds* b) const;
  // Moves the content by `delta` in viewport space along the enabled axes, clamping when asked.
  void MoveContent(Vec2 delta, bool clamp);
  Vec2 ClampOffset(const Bounds& b, Vec2 delta) const;
  void SetContentLocalFromView(Vec2 viewDelta);

  bool dragging_ = false;
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
};

}  // namespace driftholm::engine
