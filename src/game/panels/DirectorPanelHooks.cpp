/*
 * Connects the director panels to the code that drives them: one call registers three panel
 * prefabs and then fills callback slots declared elsewhere. The redraw and animation slots act on
 * a panel that already exists and otherwise do nothing, while the roster and the exchange tips are
 * created on request. Director data is looked up through DirectorManager at the time of each call,
 * so no manager has to exist yet when the hooks are registered.
 */
#include "game/panels/DirectorPanelHooks.h"

#include "game/actors/DirectorOutlets.h"
#include "game/panels/ChestPlane.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/panels/UpgradePanel.h"
#include "engine/Log.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/core/CoreLinks.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// A panel already made in this scene, never made for the asking.
template <class T>
T* Made(const char* name) {
  // Without a UIManager or an existing panel the result is null, which each caller tests before
  // use.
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
  HudOutlets::Get().addDirectorCards = [](int id, int count, const std::string& channel) {
    if (DirectorManager* m = DirectorManager::Existing()) m->AddDirectorCards(id, count, channel);
  };
  DirectorUpgardePanel::exchange = [](const std::string& key, const std::vector<ResData>& lines, std::function<void()> paid) {
    // Cards of a director this world does not know would be paid for and never granted.
    std::vector<ResData> offer;
    DirectorManager* m = DirectorManager::Existing();
    // Lines that are not cards pass unchecked, and without a manager every card line is dropped.
    // An offer left empty opens no tips, and paid is then not called.
    for (const ResData& line : lines) {
      const bool card = line.eType == ResourcesType::EpicCard || line.eType == ResourcesType::RareCard;
      if (card && !(m && m->IsContainsDirector(line.cardId))) {
        engine::Log::Error("exchange: no director " + std::to_string(line.cardId) + " for its cards");
        continue;
      }
      offer.push_back(line);
    }
    if (offer.empty()) return;
    // The callback carries its own copies of key, offer and paid, because the caller's references
    // may be gone by the time the panel is ready.
    auto show = [key, offer, paid](PanelBase* panel) {
      auto* tips = dynamic_cast<ResourcesTips*>(panel);
      if (!tips) return;
      tips->GetSaveKey = key;
      tips->ShowTips(CallBack<>([paid] {
                       if (paid) paid();
                     }),
                     ResourcesType::Diamond, LinkText("ResourceLackOfCard"), offer, "DirectorUpgrade");
    };
    UIManager::Instance()->CreatePanel("ResourcesTips", CallBack<PanelBase*>(show));
  };
  // The upgrade panel's manager tab: the building's directors, and whether each is still locked.
  UpgradePanel::directorsOf = [](int buildingId) {
    std::vector<std::pair<int, bool>> out;
    if (DirectorManager* m = DirectorManager::Existing()) {
      // The flag is true for HoldButLock and for any state ordered before it, so the order of the
      // DirectorState values matters here.
      for (Director* d : m->GetDirectorsByBuilding(buildingId)) out.emplace_back(d->Id(), d->directorState <= DirectorState::HoldButLock);
    }
    return out;
  };
  slots.updateDirectorUI = [] {
    if (ToolUpgradePanel::UpdateDirectorUI) ToolUpgradePanel::UpdateDirectorUI();
  };
  slots.createRosterPanel = [](std::function<void()> created) {
    UIManager::Instance()->CreatePanel(DirectorPanel::kName, CallBack<PanelBase*>([created](PanelBase*) {
                                         if (created) created();
                                       }));
  };
}

}  // namespace driftholm
