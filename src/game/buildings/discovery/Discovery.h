#pragma once
// The Discovery building scene (building 16). Its own work lands with the production buildings.
#include "game/buildings/BuildSceneBase.h"

namespace driftholm {

class Discovery : public BuildSceneBase {
 public:
  Discovery() : BuildSceneBase(16) {}
};

}  // namespace driftholm
