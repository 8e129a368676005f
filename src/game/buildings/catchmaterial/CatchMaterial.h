#pragma once
// The CatchMaterial building scene (building 11). Its own work lands with the production buildings.
#include "game/buildings/BuildSceneBase.h"

namespace driftholm {

class CatchMaterial : public BuildSceneBase {
 public:
  CatchMaterial() : BuildSceneBase(11) {}
};

}  // namespace driftholm
