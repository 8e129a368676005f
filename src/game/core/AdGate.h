#pragma once
// The rewarded-ad gate every ad request goes through. Until the ad chain (no-ads card, tickets,
// the ad network) is in, the reward is paid at once.
#include <string>

#include "game/core/CallBack.h"

namespace driftholm {

void PlayAd(const std::string& placement, CallBack<> onReward);

}  // namespace driftholm
