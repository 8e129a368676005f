#include "game/ui/UiHooks.h"

#include <any>

#include "engine/Log.h"
#include "engine/Runtime.h"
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
    engine::Log::Error("MainPanel is not the HUD");
    return;
  }
  UIManager::Instance()->ShowButtomUI(hud, CallBack<>([hud] { hud->ShowPanel(); }), CallBack<>([hud] { hud->HidePanel(); }));
  gm->mainUI = hud;
  hud->Init();
  if (hud->tasksPanel) hud->tasksPanel->InitTaskPanel();
  // The world's unlock lists: applied now, then again on every star gain.
  gm->MainUIDataInit();
  gm->StarLvUPUpdateUI();
  gm->MissionCompleteUpdateUI();
  gm->AttachAddResCallback(ResourcesType::Star, [gm] { gm->StarLvUPUpdateUI(); }, gm);
}

MainUI* Hud() {
  GameManager* gm = ExistingGameManager();
  return gm ? gm->mainUI : nullptr;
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
  out.isClickValid = [](engine::Vec2 screen) { return ClickValidator::IsClickValid(screen); };
  out.unlockMainUI = [](const std::string& element) {
    if (MainUI* hud = Hud()) hud->UnlockMainUI(element);
  };
  out.tapBoat = [](engine::GameObject*) { UIManager::Instance()->ShowUI("SurvivorPanel", PanelArgs{std::any(1)}); };
}

}  // namespace driftholm
