#pragma once
// The Camp building scene (building 10). Its own work lands with the production buildings.
#include "game/buildings/BuildSceneBase.h"

namespace driftholm {

class Camp : public BuildSceneBase {
 public:
  Camp() : BuildSceneBase(10) {}
};

}  // namespace driftholm
