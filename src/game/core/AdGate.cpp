#include "game/core/AdGate.h"

#include "game/core/StandIn.h"

namespace driftholm {

void PlayAd(const std::string& placement, CallBack<> onReward) {
  StandInCall("GameManager.PlayAd");
  engine::Log::Debug("ad placement " + placement);
  if (!onReward.empty()) onReward.Invoke();
}

}  // namespace driftholm
