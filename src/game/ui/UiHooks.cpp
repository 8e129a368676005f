#include "game/ui/UiHooks.h"

#include "engine/Log.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UiServices.h"

namespace driftholm {
namespace {

void OnHudReady(GameManager* gm, MainUI* hud) {
  if (!hud) {
    engine::Log::Error("MainPanel is not the HUD");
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
}

}  // namespace driftholm
