#include "game/panels/BuildPanels.h"

#include "game/core/StandIn.h"

namespace driftholm {

void BuildPopupStandIn::ShowPanel(const std::vector<int>& paramArray) {
  StandInCall(gameObject()->name() + ".ShowPanel");
  isShow = true;
  ++showCount;
  shownWith = paramArray;
}

void BuildPopupStandIn::HidePanel() {
  StandInCall(gameObject()->name() + ".HidePanel");
  isShow = false;
}

void BuildingMakePanel::HideIfShown() {
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return;
  for (auto* panel : rt->FindObjectsOfType<BuildingMakePanel>()) {
    if (panel->isShow) panel->HidePanel();
  }
}

void RegisterBuildPanels() {
  static bool done = false;
  if (done) return;
  done = true;
  UIManager::RegisterPanel("UpgradePanel", [](engine::GameObject* go) { return go->AddComponent<UpgradePanel>(); });
  UIManager::RegisterPanel("BuildingMakePanel",
                           [](engine::GameObject* go) { return go->AddComponent<BuildingMakePanel>(); });
  UIManager::RegisterPanel("BuildingUnlockPanel",
                           [](engine::GameObject* go) { return go->AddComponent<BuildingUnlockPanel>(); });
}

void ShowBuildPopup(const std::string& name, std::vector<int> paramArray) {
  RegisterBuildPanels();
  UIManager::Instance()->CreatePanel(name, CallBack<PanelBase*>([params = std::move(paramArray)](PanelBase* p) {
                                       if (auto* popup = dynamic_cast<BuildPopupStandIn*>(p)) {
                                         popup->ShowPanel(params);
                                       } else if (p) {
                                         p->ShowPanel();
                                       }
                                     }));
}

}  // namespace driftholm
