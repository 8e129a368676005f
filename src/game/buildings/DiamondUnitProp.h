#pragma once
// The scene object of a diamond unit: shown from level 1 on, with a puff of smoke when it appears
// after a level had been shown before (not on the first level applied, as the world loads).
#include "engine/GameObject.h"

namespace driftholm {

class DiamondUnitProp : public engine::Component {
 public:
  int cacheLevel = -1;  // the level last applied; -1 before any
  void Unlock(int level);
};

}  // namespace driftholm
