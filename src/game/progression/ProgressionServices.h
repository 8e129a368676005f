#pragma once
// A stand-in for the exploration until it lands.
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class ExploreMgr : public SingleInstance<ExploreMgr> {
 public:
  void Init() override { StandInCall("ExploreMgr.Init"); }
  void UnlockMgr() { StandInCall("ExploreMgr.UnlockMgr"); }
  // The voyage's numbers, set by the discovery boat's units.
  int SurvivorNumber = 0;
  float MaxExplorTime = 0;
  int WarehouseNumber = 0;
};

}  // namespace driftholm
