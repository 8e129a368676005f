#pragma once
// The steps of the tutorial's guides that progression features hand on, by name.
#include <string>

#include "game/core/CoreLinks.h"
#include "game/core/StandIn.h"

namespace driftholm {

inline void GuideStep(const std::string& step) {
  if (const auto& f = Links().guideStep) {
    f(step);
  } else {
    StandInCall("NoviceGuidance." + step);
  }
}

}  // namespace driftholm
