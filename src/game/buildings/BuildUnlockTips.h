#pragma once
// The in-world hint at a locked building or unit. The registry keeps every hint that has started,
// so the tutorial can show them all again when it ends; the hint's own look follows its model.
#include "engine/GameObject.h"

namespace driftholm {

class BuildUnlockTips : public engine::Component {
 public:
  int BuildId = 0;
  int UnitId = 0;

  // Called by the building scene at its creation with its building id.
  void Init(int id);
  void OnDestroy() override;
};

}  // namespace driftholm
