/*
 * Decides whether a tap on the screen may count, by testing it against a shared list of
 * rectangles. Components with the tag add their rectangle at start, other code can add and remove
 * its own, and IsClickValid walks the list for each tap, dropping dead entries as it goes.
 */
#include "game/ui/ClickValidator.h"

#include <algorithm>

#include "engine/StaticState.h"
#include "engine/ui/RectTransformUtility.h"

namespace driftholm {
namespace {
// Only ever holds areas that were live when added; an empty handle is a destroyed object.
std::vector<engine::Handle<engine::RectTransform>>& Areas() {
  // Built on first use, so the list is ready even for a caller that runs during static
  // initialisation.
  static std::vector<engine::Handle<engine::RectTransform>> areas;
  return areas;
}
}  // namespace

const std::vector<engine::Handle<engine::RectTransform>>& ClickValidator::invalidClickAreas() { return Areas(); }

void ClickValidator::AddInvalidClickAreas(engine::RectTransform* area) {
  if (!area) return;
  auto& areas = Areas();
  // An area is listed once however often it is added, so a single removal is enough.
  if (std::find(areas.begin(), areas.end(), area) != areas.end()) return;
  areas.emplace_back(area);
}

void ClickValidator::RempveInvalidClickAreas(engine::RectTransform* area) {
  if (!area) return;
  auto& areas = Areas();
  if (auto it = std::find(areas.begin(), areas.end(), area); it != areas.end()) areas.erase(it);
}

void ClickValidator::Clear() { Areas().clear(); }

bool ClickValidator::IsPointerOverUIElement(const engine::RectTransform* rect, engine::Vec2 position) {
  return rect && engine::RectTransformUtility::RectangleContainsScreenPoint(rect, position);
}

bool ClickValidator::IsClickValid(engine::Vec2 clickPosition) {
  auto& areas = Areas();
  bool sawDestroyed = false;
  bool valid = true;
  for (const auto& area : areas) {
    engine::RectTransform* rect = area.get();
    if (!rect) {
      sawDestroyed = true;
      continue;
    }
    // A hidden area stays listed and blocks again as soon as it is shown.
    if (!rect->gameObject()->activeInHierarchy()) continue;
    if (IsPointerOverUIElement(rect, clickPosition)) {
      valid = false;
      break;
    }
  }
  // Erasing waits until the loop is over, since it would invalidate the loop's iterators.
  if (sawDestroyed) std::erase_if(areas, [](const auto& a) { return !a; });
  return valid;
}

void ClickValidatorTag::Start() { ClickValidator::AddInvalidClickAreas(gameObject()->rectTransform()); }

namespace {
[[maybe_unused]] const bool kClickValidatorReset = engine::StaticState::Register("ClickValidator", &ClickValidator::Clear);
}  // namespace

}  // namespace driftholm
