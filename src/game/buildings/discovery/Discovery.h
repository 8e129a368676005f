#pragma once
// The Discovery building scene (building 16). Its own work lands with the production buildings.
#include "game/actors/PostStandIn.h"

namespace driftholm {

class Discovery : public PostStandIn {
 public:
  Discovery() : PostStandIn(16) {}
  Discovery(const Discovery& o) = default;
};

void RegisterDiscoverySceneReaders();

}  // namespace driftholm
