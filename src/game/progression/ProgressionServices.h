#pragma once
// Stand-ins for the municipal track and the daily login until they land.
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class MunicipalManager : public SingleInstance<MunicipalManager> {
 public:
  void Init() override { StandInCall("MunicipalManager.Init"); }
};

class DailyLoginManager {
 public:
  static void Init() { StandInCall("DailyLoginManager.Init"); }
};

}  // namespace driftholm
