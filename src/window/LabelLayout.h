#pragma once
// World labels never overlap: each in turn keeps its place when it is free, else climbs above
// whatever it meets; one that would climb too far is hidden and shows only while its owner is
// hovered (then the labels it would cover step aside for that frame).
#include <vector>

#include "engine/Math.h"

namespace driftholm::window {

struct LabelBox {
  engine::Rect rect{};   // screen pixels, origin lower left; moved by the layout
  bool shown = true;     // out: false when it found no free place within reach
  bool hovered = false;  // in: its owner is under the pointer
};

// Lays the labels out in the order given (earlier ones keep their places first). Labels that
// touch within `gap` pixels count as overlapping; none climbs more than `maxClimb` pixels.
void LayOutLabels(std::vector<LabelBox>& labels, float gap, float maxClimb);

bool Overlap(const engine::Rect& a, const engine::Rect& b, float gap = 0);

}  // namespace driftholm::window
