#pragma once
// The interface of a frame as the window paints it: every drawn graphic back to front (the
// engine's list) and the thin bars of scroll views with more content than view.
#include <cstddef>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UITree.h"

namespace driftholm::view {

// A scroll view's bar, drawn after the last drawn part inside the view.
struct ScrollBarMark {
  std::size_t after = 0;  // index of that part in the item list
  engine::Vec2 q[4]{};    // the view's screen quad
  // Down its right side when the content is taller than the view, along its foot when it is
  // wider: the share of the content in view and where it stands (0 to 1; up is 1).
  bool vertical = false, horizontal = false;
  float shareY = 1, posY = 0, shareX = 1, posX = 0;
};
void FindScrollBars(const std::vector<engine::UIDrawItem>& items, std::vector<ScrollBarMark>& out);

}  // namespace driftholm::view
