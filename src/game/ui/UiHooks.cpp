#include "game/ui/UiHooks.h"

#include "engine/Log.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/ui/ClickValidator.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UiServices.h"

namespace driftholm {
namespace {

void OnHudReady(GameManager* gm, MainUI* hud) {
  if (!hud) {
    Startup::Fail("the panel MainPanel is not the HUD");
    return;
  }
  UIManager::Instance()->ShowButtomUI(hud, CallBack<>([hud] { hud->ShowPanel(); }), CallBack<>([hud] { hud->HidePanel(); }));
  gm->mainUI = hud;
  hud->Init();
  if (hud->tasksPanel) hud->tasksPanel->InitTaskPanel();
  StandInCall("GameManager.InitUnlockLists");
  gm->AttachAddResCallback(ResourcesType::Star, [] { StandInCall("GameManager.StarLevelUnlockCheck"); }, gm);
}

}  // namespace

void RegisterUiHooks() {
  Startup::On(StartupPhase::CreateHud, "ui", [](GameManager& gm) {
    // Without its HUD the world never completes its start-up: give it up, saying so.
    UIManager::Instance()->panelFailedAction.Add(
        [](const std::string& name) {
          if (name == "MainPanel") {
            Startup::Fail("the HUD panel could not be made from its asset " + UIManager::PanelKey(name));
          }
        },
        &gm);
    UIManager::Instance()->CreatePanel("MainPanel", CallBack<PanelBase*>([gm = &gm](PanelBase* p) {
                                         OnHudReady(gm, dynamic_cast<MainUI*>(p));
                                       }));
    UIManager::Instance()->CreatePanel("ResourcesTips", CallBack<PanelBase*>([](PanelBase* p) { p->Init(); }));
  });
  Startup::WaitFor(StartupPhase::InitComplete, "ui", [](GameManager& gm) { return gm.mainUI != nullptr; });

  auto& out = GameOutlets::Get();
  out.showAmount = [](MainUI& hud, const std::string& resourceName) { hud.UpdateUI(resourceName); };
  out.backKey = [] { UIWindown::HideCurUI(); };
  out.resourcesLanguage = [](ResourcesType type) { return LanguageManager::ResourcesLanguage(type); };
  out.tapAllowedAt = [](engine::Vec2 screen) { return ClickValidator::IsClickValid(screen); };
  out.tapBoat = [](engine::GameObject&) { UIManager::Instance()->ShowUI("SurvivorPanel", PanelArgs{1}); };
}

}  // namespace driftholm
