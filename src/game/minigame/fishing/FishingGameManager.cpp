#include "game/minigame/fishing/FishingGameManager.h"

#include "game/core/DataManager.h"
#include "game/core/StartupPhases.h"

namespace driftholm {

void FishingGameManager::Init() {
  StartupTrace("FishingGameManager.Init");
  // Read once, for the rest of the process.
  if (loaded_) return;
  loaded_ = true;
  fishingData = DataManager::GetInstance().ReadObject<FishingData>(kDataPath);
}

}  // namespace driftholm
