#pragma once
// The debug panel's buttons, page by page, in the order they are bound: the asset builds one
// button per row and the panel binds each row's action to it. The speed slider, its two buttons
// and the A/B buttons of the last page are laid out on their own.
#include <functional>
#include <span>

namespace driftholm {

class GM;

struct GMControl {
  int page = 1;            // 1 to 4
  const char* name;        // the button's object name
  const char* label;       // its text; some handlers set it again
  std::function<void(GM&)> action;
};

// Every button row, in binding order.
std::span<const GMControl> GMControls();

}  // namespace driftholm
