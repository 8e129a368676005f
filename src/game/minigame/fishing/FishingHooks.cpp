#include "game/minigame/fishing/FishingHooks.h"

#include "game/core/StartupPhases.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingGameScene.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/ui/HudOutlets.h"

namespace driftholm {

void RegisterFishingHooks() {
  using MInigame_Fishing::FishingGameManager;
  RegisterFishingSavedKeys();
  Startup::On(StartupPhase::LoadFishingData, "fishing", [](GameManager&) { FishingGameManager::Instance()->Init(); });
  // The HUD's fishing button, the resource bar's gear jump and a fishing mission's go button.
  HudOutlets::Get().inFishingGame = [] { FishingGameManager::Instance()->InFishingGame(); };
  MInigame_Fishing::FishingPanel::RegisterPrefab();
  MInigame_Fishing::RegisterFishingSceneReaders();
}

}  // namespace driftholm
