#pragma once
// The CatchFish building scene (building 13). Its own work lands with the production buildings.
#include "game/buildings/BuildSceneBase.h"

namespace driftholm {

class CatchFish : public BuildSceneBase {
 public:
  CatchFish() : BuildSceneBase(13) {}
};

}  // namespace driftholm
