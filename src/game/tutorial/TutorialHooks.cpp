#include "game/tutorial/TutorialHooks.h"

#include "game/core/CoreLinks.h"
#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/tutorial/NoviceGuidance.h"

namespace driftholm {

void RegisterTutorialHooks() {
  Startup::On(StartupPhase::InitTutorial, "tutorial", [](GameManager&) { NoviceGuidance::Instance()->Init(); });

  auto& out = GameOutlets::Get();
  out.reloading = [] { NoviceGuidance::Instance()->StopLeisureTimeGuidanceOnce(); };
  out.fishingGuideDone = [] { return NoviceGuidance::Instance()->isFishingGuide; };

  auto& links = Links();
  links.isGuideFinished = [] { return NoviceGuidance::Instance()->isFinishGuide; };
  links.isGuideStepRunning = [] { return NoviceGuidance::Instance()->isNoviceGuideing; };
}

}  // namespace driftholm
