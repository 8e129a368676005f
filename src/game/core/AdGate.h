#pragma once
// The rewarded-ad gate every ad request goes through (GameManager::PlayAd), for callers that hold
// no game manager of their own.
#include <string>

#include "game/core/CallBack.h"

namespace driftholm {

void PlayAd(const std::string& placement, CallBack<> onReward);

// The saved counters of the gate.
std::string PlacementCountKey(const std::string& placement, int worldId);

}  // namespace driftholm
