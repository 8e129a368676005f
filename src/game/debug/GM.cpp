#include "game/debug/GM.h"

#include "game/core/Settings.h"

namespace driftholm {

void GM::AllGuidanceAndUIAgain() {
  StandInCall("GM.AllGuidanceAndUIAgain");
  if (!Settings::Get().developer.gmallfuc) return;
  StandInCall("GM.DeveloperUnlocks");
}

}  // namespace driftholm
