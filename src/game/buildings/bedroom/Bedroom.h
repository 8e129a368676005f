#pragma once
// The Bedroom building scene (building 15). Its own work lands with the production buildings.
#include "game/buildings/BuildSceneBase.h"

namespace driftholm {

class Bedroom : public BuildSceneBase {
 public:
  Bedroom() : BuildSceneBase(15) {}
};

}  // namespace driftholm
