#pragma once
// The Kitchen building scene (building 14). Its own work lands with the production buildings.
#include "game/buildings/BuildSceneBase.h"

namespace driftholm {

class Kitchen : public BuildSceneBase {
 public:
  Kitchen() : BuildSceneBase(14) {}
};

}  // namespace driftholm
