/*
 * Connects the interface to the rest of the game. RegisterUiHooks adds the start-up steps that
 * create the HUD, then fills the function slots of GameOutlets and Links, through which other code
 * reaches panels, toasts, texts and effects. The slots run long after registration, so they look
 * up the managers at each call. Many check for a runtime first and do nothing, or return a plain
 * fallback, without one.
 */
#include "game/ui/UiHooks.h"

#include <any>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/ui/ClickValidator.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/Toast.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UiServices.h"

namespace driftholm {
namespace {

// `hud` is null when the panel that was made is not a MainUI, as the caller's dynamic_cast then
// fails. `gm->mainUI` is set before Init and the unlock updates, so code they call can already
// find the HUD; it is also the condition InitComplete waits for.
void OnHudReady(GameManager* gm, MainUI* hud) {
  if (!hud) {
    Startup::Fail("the panel MainPanel is not the HUD");
    return;
  }
  UIManager::Instance()->ShowButtomUI(hud, CallBack<>([hud] { hud->ShowPanel(); }), CallBack<>([hud] { hud->HidePanel(); }));
  gm->mainUI = hud;
  hud->Init();
  // The world's unlock lists: applied now, then again on every star gain.
  gm->MainUIDataInit();
  gm->StarLvUPUpdateUI();
  gm->MissionCompleteUpdateUI();
  gm->AttachAddResCallback(ResourcesType::Star, [gm] { gm->StarLvUPUpdateUI(); }, gm);
}

// Goes through ExistingGameManager, so asking for the HUD does not bring up a game manager.
MainUI* Hud() {
  GameManager* gm = ExistingGameManager();
  return gm ? gm->mainUI : nullptr;
}

}  // namespace

void RegisterUiHooks() {
  RegisterUiSavedKeys();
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
  // Met once OnHudReady has stored the HUD.
  Startup::WaitFor(StartupPhase::InitComplete, "ui", [](GameManager& gm) { return gm.mainUI != nullptr; });

  auto& out = GameOutlets::Get();
  out.showAmount = [](MainUI& hud, const std::string& resourceName) { hud.ShowAmount(resourceName); };
  out.backKey = [] { UIWindown::HideCurUI(); };
  out.resourcesLanguage = [](ResourcesType type) { return LanguageManager::ResourcesLanguage(type); };
  out.tapAllowedAt = [](engine::Vec2 screen) { return ClickValidator::IsClickValid(screen); };
  out.tapBoat = [](engine::GameObject&) { UIManager::Instance()->ShowUI("SurvivorPanel", PanelArgs{1}); };
  out.unlockMainUI = [](const std::string& element) {
    if (MainUI* hud = Hud()) hud->UnlockMainUI(element);
  };

  auto& links = Links();
  links.isAnyPanelShown = [] { return UIWindown::HaveUI(); };
  links.isPanelShown = [](const std::string& name) {
    // IsNull is asked first, so a mere query does not call for a manager when there is none.
    return !UIManager::IsNull() && UIManager::Instance()->IsShowPanel(name);
  };
  links.showPopUI = [](const std::string& name, const std::vector<std::any>& args) {
    if (engine::Runtime::TryCurrent()) UIManager::Instance()->ShowPopUI(name, PanelArgs(args.begin(), args.end()));
  };
  links.showToast = [](const std::string& text, float seconds) { ToastManager::Show(text, seconds); };
  links.text = [](const std::string& key) {
    // Without a runtime the key itself is the text, as in Translate.
    return engine::Runtime::TryCurrent() ? LanguageManager::Instance()->GetNewLanguage(key) : key;
  };
  // The tag crosses as a plain int, so callers need not know RedDotTag; it must hold one of that
  // enum's values.
  links.updateRedDot = [](int tag) {
    if (engine::Runtime::TryCurrent()) RedDotMgr::Instance()->UpdateRedDot(static_cast<RedDotTag>(tag));
  };
  links.flyResCenter = [](ResourcesType type, int icons) {
    if (engine::Runtime::TryCurrent()) UIEffect::FlyResCenter(type, icons);
  };
  links.showResBurst = [](ResourcesType type) {
    if (engine::Runtime::TryCurrent()) UIEffect::ShowRes(type);
  };
  // The rising amounts of the world canvas come with its floating texts.
  links.showMoneyText = [](engine::Vec3 pos, const std::string& money) {
    auto* rt = engine::Runtime::TryCurrent();
    // The canvas is searched for on each call, and with no runtime or no canvas the amount is not
    // shown.
    if (auto* canvas = rt ? rt->FindObjectOfType<SceneCanvas>() : nullptr) canvas->ShowMoneyText(pos, money);
  };
}

}  // namespace driftholm
