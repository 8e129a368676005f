/*
 * Attaches scene objects at a chosen sibling position and finds descendants by name, doing nothing
 * when a transform it needs is null.
 */
#include "game/core/ExpandUtility.h"

#include <algorithm>

namespace driftholm {

void ExpandUtility::SetChild(engine::Transform* obj, engine::Transform* child, int index) {
  if (!obj || !child) return;
  // Parenting comes first, because the sibling index below refers to the new parent's children.
  child->SetParent(obj, false);
  child->SetSiblingIndex(std::clamp(index, 0, obj->childCount()));
}

namespace {
// Tests a child before its descendants and finishes that subtree before the next sibling.
engine::Transform* Search(engine::Transform* parent, std::string_view name, bool frontToback) {
  const auto& children = parent->children();
  const int n = static_cast<int>(children.size());
  for (int k = 0; k < n; ++k) {
    engine::Transform* child = children[static_cast<std::size_t>(frontToback ? k : n - 1 - k)];
    if (child->gameObject()->name() == name) return child;
    if (engine::Transform* found = Search(child, name, frontToback)) return found;
  }
  return nullptr;
}
}  // namespace

engine::Transform* ExpandUtility::FindTarget(engine::Transform* parent, std::string_view name, bool frontToback) {
  if (!parent) return nullptr;
  // This pass lets a direct child win over a deeper match in an earlier branch; it runs first to
  // last whatever frontToback says.
  for (engine::Transform* child : parent->children()) {
    if (child->gameObject()->name() == name) return child;
  }
  return Search(parent, name, frontToback);
}

}  // namespace driftholm
