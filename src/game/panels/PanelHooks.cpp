#include "game/panels/PanelHooks.h"

#include "game/buildings/UpgradeOutlets.h"
#include "game/panels/UpgradeGreenFxMgr.h"

#include "game/buildings/BuildingOutlets.h"
#include "game/panels/BuildPanels.h"

namespace driftholm {

void RegisterPanelHooks() {
  auto& slots = building_outlets::Bind();
  slots.showBuildPopup = [](const std::string& name, std::vector<int> paramArray) {
    ShowBuildPopup(name, std::move(paramArray));
  };
  slots.hideBuildingMakePanel = [] { BuildingMakePanel::HideIfShown(); };

  auto& green = upgrade_outlets::GreenFx();
  green.showFx = [](int unitId) { UpgradeGreenFxMgr::Instance()->ShowFx(unitId); };
  green.resetCollider = [](engine::GameObject* target) { UpgradeGreenFxMgr::Instance()->ResetCollider(target); };
}

}  // namespace driftholm
