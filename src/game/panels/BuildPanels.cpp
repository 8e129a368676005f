#include "game/panels/BuildPanels.h"

#include "engine/AssetsPrefabs.h"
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

namespace {
// A popup root, inactive until the stack shows it.
template <class T>
void RegisterPopupPrefab(const char* name) {
  if (engine::PrefabRegistry::Exists(name)) return;
  engine::PrefabRegistry::Register(name, [name](engine::Transform* parent) {
    auto* root = engine::GameObject::Create(name, true);
    root->transform()->SetParent(parent, false);
    root->SetActive(false);
    root->AddComponent<T>();
    return root;
  });
}
}  // namespace

void RegisterBuildPanels() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPopupPrefab<UpgradePanel>("UpgradePanel");
  RegisterPopupPrefab<BuildingMakePanel>("BuildingMakePanel");
  RegisterPopupPrefab<BuildingUnlockPanel>("BuildingUnlockPanel");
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
