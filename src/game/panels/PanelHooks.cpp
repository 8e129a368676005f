#include "game/panels/PanelHooks.h"

#include "game/buildings/UpgradeOutlets.h"
#include "game/panels/BuildPanels.h"
#include "game/panels/UpgradeGreenFxMgr.h"

namespace driftholm {

void RegisterPanelHooks() {
  // The building popups are made from their assets by name, through the panel stack.
  RegisterBuildPanels();

  auto& green = upgrade_outlets::GreenFx();
  green.showFx = [](int unitId) { UpgradeGreenFxMgr::Instance()->ShowFx(unitId); };
  green.resetCollider = [](engine::GameObject* target) { UpgradeGreenFxMgr::Instance()->ResetCollider(target); };
}

}  // namespace driftholm
