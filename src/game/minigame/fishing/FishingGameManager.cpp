#include "game/minigame/fishing/FishingGameManager.h"

#include "game/core/DataManager.h"
#include "game/core/StartupPhases.h"

namespace driftholm {

void FishingGameManager::Init() {
  if (loaded_) return;
  loaded_ = true;
  StartupTrace("FishingGameManager.Init");
  fishingData = DataManager::GetInstance().ReadObject<FishingData>(kDataPath);
}

}  // namespace driftholm
