/*
 * Scrolls a content rectangle by changing its anchored position. Drags, wheel steps and normalized
 * positions are each turned into a shift in the viewport's space and passed to MoveContent, which
 * measures both rectangles, clamps if asked, applies the shift and raises onValueChanged. The
 * bounds are measured afresh for each move, so nothing has to be refreshed when sizes change. A
 * drag keeps its starting pointer and content positions from OnBeginDrag until it ends.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransformUtility.h"

namespace driftholm::engine {

namespace {
constexpr float kEpsilon = 0.001f;

// A vector of one transform's space in another's.
Vec2 Convert(const Transform* from, const Transform* to, Vec2 v) {
  // A null transform stands for world space. The vector is carried over as the difference of two
  // points, so the transforms' offsets cancel and only rotation and scale remain.
  auto toWorld = [&](Vec2 p) { return from ? from->TransformPoint({p.x, p.y, 0}) : Vec3{p.x, p.y, 0}; };
  auto fromWorld = [&](Vec3 p) { return to ? to->InverseTransformPoint(p) : p; };
  Vec3 a = fromWorld(toWorld({0, 0})), b = fromWorld(toWorld(v));
  return {b.x - a.x, b.y - a.y};
}
}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject() ? gameObject()->rectTransform() : nullptr;
}

// Measures both rectangles in the viewport's space; false when either is absent. All four corners
// are converted, since a rotated content has its extremes at any of them.
bool ScrollRect::ContentBounds(Bounds* b) const {
  RectTransform* view = View();
  RectTransform* c = content.get();
  if (!view || !c) return false;
  c->ResolvePlacement();
  Rect vr = view->rect();
  b->viewMin = {vr.xMin(), vr.yMin()};
  b->viewMax = {vr.xMax(), vr.yMax()};
  Rect cr = c->rect();
  Vec2 corners[4] = {{cr.xMin(), cr.yMin()}, {cr.xMin(), cr.yMax()}, {cr.xMax(), cr.yMax()}, {cr.xMax(), cr.yMin()}};
  for (int i = 0; i < 4; ++i) {
    Vec3 p = view->InverseTransformPoint(c->TransformPoint({corners[i].x, corners[i].y, 0}));
    if (i == 0) {
      b->contentMin = b->contentMax = {p.x, p.y};
    } else {
      b->contentMin = {std::min(b->contentMin.x, p.x), std::min(b->contentMin.y, p.y)};
      b->contentMax = {std::max(b->contentMax.x, p.x), std::max(b->contentMax.y, p.y)};
    }
  }
  // A content smaller than the view counts as view-sized, placed by its pivot.
  Vec2 pivot = c->pivot();
  // For a view 100 wide and a content 60 wide the excess is 40: pivot 0 adds it all on the right,
  // pivot 0.5 adds 20 on each side. The padded bounds then fill the view exactly in size, so
  // clamping has one resting place.
  float excessX = (b->viewMax.x - b->viewMin.x) - (b->contentMax.x - b->contentMin.x);
  if (excessX > 0) {
    b->contentMin.x -= excessX * pivot.x;
    b->contentMax.x += excessX * (1 - pivot.x);
  }
  float excessY = (b->viewMax.y - b->viewMin.y) - (b->contentMax.y - b->contentMin.y);
  if (excessY > 0) {
    b->contentMin.y -= excessY * pivot.y;
    b->contentMax.y += excessY * (1 - pivot.y);
  }
  return true;
}

// Returns the correction to add to delta so that the content still covers the view. With the view
// at 0..100 and the content at 0..300, a delta of 20 would leave a gap on the left and gets -20; a
// delta of -250 would end the content at 50 and gets 50, for a net -200.
Vec2 ScrollRect::ClampOffset(const Bounds& b, Vec2 delta) const {
  Vec2 offset{};
  Vec2 mn = b.contentMin + delta, mx = b.contentMax + delta;
  float minX = b.viewMin.x - mn.x, maxX = b.viewMax.x - mx.x;
  if (minX < -kEpsilon) {
    offset.x = minX;
  } else if (maxX > kEpsilon) {
    offset.x = maxX;
  }
  float minY = b.viewMin.y - mn.y, maxY = b.viewMax.y - mx.y;
  if (minY < -kEpsilon) {
    offset.y = minY;
  } else if (maxY > kEpsilon) {
    offset.y = maxY;
  }
  return offset;
}

// The anchored position is in the parent's space, so the shift is converted before it is added.
// Callers must have checked that the content exists.
void ScrollRect::SetContentLocalFromView(Vec2 viewDelta) {
  RectTransform* c = content.get();
  Vec2 d = Convert(View(), c->parent(), viewDelta);
  c->SetAnchoredPosition(c->anchoredPosition() + d);
}

void ScrollRect::MoveContent(Vec2 delta, bool clamp) {
  Bounds b;
  if (!ContentBounds(&b)) return;
  if (clamp) delta += ClampOffset(b, delta);
  // A shift clamped away to nothing raises no event.
  if (std::fabs(delta.x) < 1e-5f && std::fabs(delta.y) < 1e-5f) return;
  SetContentLocalFromView(delta);
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() const {
  Bounds b;
  if (!ContentBounds(&b)) return {};
  // The share of the hidden length that lies before the view's start. For a view 0..100 and a
  // content -50..250, 200 is hidden and 50 of it lies before, giving 0.25. With nothing hidden the
  // division is avoided and the answer is 0 or 1.
  auto axis = [](float viewMin, float viewMax, float contentMin, float contentMax) {
    float hidden = (contentMax - contentMin) - (viewMax - viewMin);
    if (hidden <= kEpsilon) return viewMin > contentMin + kEpsilon ? 1.0f : 0.0f;
    return (viewMin - contentMin) / hidden;
  };
  return {axis(b.viewMin.x, b.viewMax.x, b.contentMin.x, b.contentMax.x),
          axis(b.viewMin.y, b.viewMax.y, b.contentMin.y, b.contentMax.y)};
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
  Bounds b;
  if (!ContentBounds(&b)) return;
  Vec2 delta{};
  float hiddenX = (b.contentMax.x - b.contentMin.x) - (b.viewMax.x - b.viewMin.x);
  float hiddenY = (b.contentMax.y - b.contentMin.y) - (b.viewMax.y - b.viewMin.y);
  // The inverse of normalizedPosition: for 0.25 with 200 hidden and the view starting at 0, the
  // content should start at -50. Values outside 0..1 are pulled back only in a clamped view.
  delta.x = (b.viewMin.x - value.x * hiddenX) - b.contentMin.x;
  delta.y = (b.viewMin.y - value.y * hiddenY) - b.contentMin.y;
  MoveContent(delta, movementType == MovementType::Clamped);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  RectTransform* view = View();
  // The pointer is kept in the viewport's space, which does not move with the content; if the
  // point cannot be converted no drag starts.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, &pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  RectTransform* view = View();
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, &local)) return;
  // Where the finger says the content should be, in the content's parent space.
  RectTransform* c = content.get();
  // The target is worked out from the start of the drag and not from the last event. After pulling
  // past a clamped end, the finger must come back the same distance before the content moves
  // again.
  Vec2 target = contentStart_ + Convert(view, c->parent(), local - pointerStart_);
  Vec2 cur = c->anchoredPosition();
  if (!horizontal) target.x = cur.x;
  if (!vertical) target.y = cur.y;
  Vec2 move = Convert(c->parent(), view, target - cur);
  // Cleared again after the conversion, which can bring a disabled axis back when the spaces are
  // rotated against each other.
  if (!horizontal) move.x = 0;
  if (!vertical) move.y = 0;
  MoveContent(move, movementType == MovementType::Clamped);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  // The vertical step is negated, so a positive wheel value moves the content down and shows what
  // lies above.
  Vec2 d{e.scrollDelta.x, -e.scrollDelta.y};
  // A one-axis view takes the wheel on its own axis whichever way it turned.
  if (vertical && !horizontal) {
    if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    d.y = 0;
  }
  RectTransform* c = content.get();
  // The step counts in the content's parent space, while MoveContent expects the viewport's.
  Vec2 move = Convert(c->parent(), View(), d * scrollSensitivity);
  MoveContent(move, movementType == MovementType::Clamped);
}

}  // namespace driftholm::engine
