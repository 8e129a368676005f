#include "window/LabelLayout.h"

namespace driftholm::window {

using engine::Rect;

bool Overlap(const Rect& a, const Rect& b, float gap) {
  return a.x < b.xMax() + gap && b.x < a.xMax() + gap && a.y < b.yMax() + gap && b.y < a.yMax() + gap;
}

void LayOutLabels(std::vector<LabelBox>& labels, float gap, float maxClimb) {
  std::vector<const LabelBox*> placed;
  placed.reserve(labels.size());
  for (LabelBox& l : labels) {
    const float start = l.rect.y;
    l.shown = false;
    for (;;) {
      const LabelBox* hit = nullptr;
      for (const LabelBox* p : placed) {
        if (Overlap(l.rect, p->rect, gap)) {
          hit = p;
          break;
        }
      }
      if (!hit) {
        l.shown = true;
        break;
      }
      l.rect.y = hit->rect.yMax() + gap;
      if (l.rect.y - start > maxClimb) break;
    }
    if (l.shown) {
      placed.push_back(&l);
    } else {
      l.rect.y = start;  // shown on hover at its own place
    }
  }
  // A hovered label that found no place shows anyway; what it covers yields for the frame.
  for (LabelBox& l : labels) {
    if (l.shown || !l.hovered) continue;
    l.shown = true;
    for (LabelBox& other : labels) {
      if (&other != &l && other.shown && Overlap(l.rect, other.rect, gap)) other.shown = false;
    }
  }
}

}  // namespace driftholm::window
