#include "game/debug/DebugHooks.h"

#include "game/core/CoreLinks.h"
#include "game/core/GameOutlets.h"
#include "game/core/SavedKeys.h"
#include "game/core/StartupPhases.h"
#include "game/debug/FPSCounter.h"
#include "game/debug/GM.h"
#include "game/sdk/SDKAppLovinMax.h"

namespace driftholm {

void RegisterDebugSavedKeys() {
  // A developer's switches stay on the device they were pressed on: a download could otherwise
  // move another player's day or unlock their whole HUD.
  SavedKeys::Protect("debug switches", {GM::kNextDayKey, GM::kTicketKey, GM::kAllFucKey});
}

void RegisterDebugHooks() {
  RegisterDebugSavedKeys();
  // The extra days count from the world's first frame, before the game clock reads its day.
  Startup::On(StartupPhase::CreateSdk, "debug", [](GameManager&) { GM::LoadSavedDay(); });
  Startup::On(StartupPhase::CreateHud, "debug", [](GameManager&) {
    GM::Create();
    FPSCounter::Create();
  });
  Startup::On(StartupPhase::LoadingFinished, "debug", [](GameManager&) { GM::AllGuidanceAndUIAgain(); });
  GameOutlets::Get().debugModelMode = [] { return GM::modelMode; };
  // The panel's two SDK buttons open the ad service's debuggers once the service is up.
  SDKAppLovinMax::handDebuggers = [](std::function<void()> creative, std::function<void()> mediation) {
    GM::OnClickSDK1.Clear();
    GM::OnClickSDK1.Add(std::move(creative));
    GM::OnClickSDK2.Clear();
    GM::OnClickSDK2.Add(std::move(mediation));
  };

  auto& links = Links();
  links.gmDay = [] { return GM::ActiveGmDay(); };
  links.isShowIncome = [] { return GM::isShowIncome; };
}

}  // namespace driftholm
