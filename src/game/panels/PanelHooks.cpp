#include "game/panels/PanelHooks.h"

#include "game/buildings/UpgradeOutlets.h"
#include "game/panels/BuildPanels.h"
#include "game/panels/ShortageTips.h"
#include "game/panels/UpgradeGreenFxMgr.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/ResourcesTips.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "engine/Log.h"

namespace driftholm {

void RegisterPanelHooks() {
  // The building popups are made from their assets by name, through the panel stack.
  RegisterBuildPanels();

  auto& green = upgrade_outlets::GreenFx();
  green.showFx = [](int unitId) { UpgradeGreenFxMgr::Instance()->ShowFx(unitId); };
  green.resetCollider = [](engine::GameObject* target) { UpgradeGreenFxMgr::Instance()->ResetCollider(target); };

  // The shortage tips close the upgrade panel before they lead the player elsewhere.
  HudOutlets::Get().hideUpgradePanel = [] { ToolUpgradePanel::HideUpgradePanel.Invoke(); };

  // The panels' diamond exchange is the resource bar's dialog.
  shortage::Bind().diamondExchange = [](shortage::Exchange exchange) {
    ResourcesTips* tips = ResourcesTips::tips.get();
    if (!tips) {
      engine::Log::Error("the diamond exchange is not there; " + exchange.logName + " is not offered");
      return;
    }
    std::vector<ResData> needs;
    for (const auto& n : exchange.needs) needs.emplace_back(n.type, n.amount);
    tips->GetSaveKey = exchange.saveKey;
    tips->Building = exchange.building;
    tips->ShowTips(CallBack<>(exchange.onPaid), ResourcesType::Diamond, exchange.text, std::move(needs), exchange.logName);
  };
}

}  // namespace driftholm
