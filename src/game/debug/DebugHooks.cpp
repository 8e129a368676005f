#include "game/debug/DebugHooks.h"

#include "game/core/GameOutlets.h"
#include "game/core/CoreLinks.h"
#include "game/core/StartupPhases.h"
#include "game/debug/GM.h"

namespace driftholm {

void RegisterDebugHooks() {
  Startup::On(StartupPhase::LoadingFinished, "debug", [](GameManager&) { GM::AllGuidanceAndUIAgain(); });
  GameOutlets::Get().debugModelMode = [] { return GM::modelMode; };

  auto& links = Links();
  links.gmDay = [] { return GM::GmDay; };
  links.isShowIncome = [] { return GM::isShowIncome; };
}

}  // namespace driftholm
