#pragma once
// Stand-in for the ad boost data until the ad boosts land.
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class AdsData : public SingleInstance<AdsData> {
 public:
  void InitData() { StandInCall("AdsData.InitData"); }
};

}  // namespace driftholm
