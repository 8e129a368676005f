#include "game/panels/DirectorPanelHooks.h"

#include "game/actors/DirectorOutlets.h"
#include "game/panels/ChestPlane.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// A panel already made in this scene, never made for the asking.
template <class T>
T* Made(const char* name) {
  UIManager* ui = UIManager::Instance();
  return ui && ui->IsExistPanel(name) ? ui->GetPanel<T>(name) : nullptr;
}
}  // namespace

void RegisterDirectorPanelHooks() {
  DirectorPanel::RegisterPrefab();
  DirectorUpgardePanel::RegisterPrefab();
  ChestPlane::RegisterPrefab();
  auto& slots = director_outlets::Bind();
  slots.playUnlockAnimation = [] {
    if (auto* p = Made<DirectorUpgardePanel>(DirectorUpgardePanel::kName)) p->PlayUnlockAnimation();
  };
  slots.playUpgradeAnimation = [] {
    if (auto* p = Made<DirectorUpgardePanel>(DirectorUpgardePanel::kName)) p->PlayUpgradeAnimation();
  };
  slots.updateRosterPanel = [] {
    if (auto* p = Made<DirectorPanel>(DirectorPanel::kName)) p->UpdateWindow();
  };
  slots.createRosterPanel = [](std::function<void()> created) {
    UIManager::Instance()->CreatePanel(DirectorPanel::kName, CallBack<PanelBase*>([created](PanelBase*) {
                                         if (created) created();
                                       }));
  };
}

}  // namespace driftholm
