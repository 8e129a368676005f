#pragma once
// Stand-in for the debug panel's switches until it lands. The developer unlocks are off unless the
// local developer settings switch them on.
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/StandIn.h"

namespace driftholm {

class GM {
 public:
  // The developer unlocks run only when the local developer settings switch them on.
  static void AllGuidanceAndUIAgain();
  inline static bool modelMode = false;
  inline static bool isShowIncome = false;
  inline static int GmDay = 0;
  // The one-key upgrade switch; the upgrade bursts are throttled while it is on.
  inline static bool& oneKeyUpgrade = OneKeyUpgradeSwitch();
};

}  // namespace driftholm
