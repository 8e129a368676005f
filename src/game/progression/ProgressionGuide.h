#pragma once
// The steps of the tutorial's guides that progression features hand on, by name.
#include <string>

#include "game/core/CoreLinks.h"

namespace driftholm {

inline void GuideStep(const std::string& step) {
  // A world put together without the tutorial has no guide to tell.
  if (const auto& f = Links().guideStep) f(step);
}

}  // namespace driftholm
