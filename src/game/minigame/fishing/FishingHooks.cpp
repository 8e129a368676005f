#include "game/minigame/fishing/FishingHooks.h"

#include "game/core/StartupPhases.h"
#include "game/ui/HudOutlets.h"
#include "game/minigame/fishing/FishingGameManager.h"

namespace driftholm {

void RegisterFishingHooks() {
  Startup::On(StartupPhase::LoadFishingData, "fishing", [](GameManager&) { FishingGameManager::Instance()->Init(); });
  HudOutlets::Get().inFishingGame = [] { FishingGameManager::Instance()->InFishingGame(); };
}

}  // namespace driftholm
