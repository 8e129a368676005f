/*
 * Hands popup requests from the building code to the functions bound in one shared slot table; an
 * empty slot drops the request.
 */
#include "game/buildings/BuildingOutlets.h"

#include <utility>

namespace driftholm::building_outlets {

Slots& Bind() {
  static Slots slots;
  return slots;
}

void ShowBuildPopup(const std::string& name, std::vector<int> paramArray) {
  if (auto& f = Bind().showBuildPopup) f(name, std::move(paramArray));
}

void HideBuildingMakePanel() {
  if (auto& f = Bind().hideBuildingMakePanel) f();
}

}  // namespace driftholm::building_outlets
