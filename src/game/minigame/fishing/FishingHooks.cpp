/*
 * Connects the fishing game to start-up, the HUD and the handbook by registering callbacks, which
 * fetch the manager when they run and not when they are registered.
 */
#include "game/minigame/fishing/FishingHooks.h"

#include <algorithm>

#include "game/core/CoreLinks.h"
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
  // What the fish handbook shows of a species.
  Links().fishInfo = [](int fishId) -> std::optional<CoreLinks::FishEntryInfo> {
    // The table is static, so a species can be looked up without a manager; an unknown id gives
    // nullopt.
    const auto& fish = FishingGameManager::fishingData.fishDatas;
    auto it = std::find_if(fish.begin(), fish.end(), [fishId](const auto& f) { return f.id == fishId; });
    if (it == fish.end()) return std::nullopt;
    CoreLinks::FishEntryInfo info;
    info.starLevel = it->starLevel;
    info.isRare = it->isRare == 1;
    info.sprite = it->icon;
    // The star picture comes from the manager. While there is none, the lookup still succeeds and
    // starSprite keeps its default value.
    if (!FishingGameManager::IsNull()) info.starSprite = FishingGameManager::Instance()->GetStarSprite(it->starLevel);
    return info;
  };
  MInigame_Fishing::FishingPanel::RegisterPrefab();
  MInigame_Fishing::RegisterFishingSceneReaders();
}

}  // namespace driftholm
