#pragma once
// Stand-in for the fishing mini-game until its subsystem lands.
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class FishingGameManager : public SingleInstance<FishingGameManager> {
 public:
  void Init() override {
    if (init_) return;
    init_ = true;
    StandInCall("FishingGameManager.Init");
  }

 private:
  bool init_ = false;
};

}  // namespace driftholm
