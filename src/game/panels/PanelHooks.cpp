#include "game/panels/PanelHooks.h"

#include "game/buildings/BuildingOutlets.h"
#include "game/panels/BuildPanels.h"

namespace driftholm {

void RegisterPanelHooks() {
  auto& slots = building_outlets::Bind();
  slots.showBuildPopup = [](const std::string& name, std::vector<int> paramArray) {
    ShowBuildPopup(name, std::move(paramArray));
  };
  slots.hideBuildingMakePanel = [] { BuildingMakePanel::HideIfShown(); };
}

}  // namespace driftholm
