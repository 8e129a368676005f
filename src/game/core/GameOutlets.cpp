#include "game/core/GameOutlets.h"

namespace driftholm {

GameOutlets& GameOutlets::Get() {
  static GameOutlets outlets;
  return outlets;
}

void ReportMissionProgress(ConditionType type, const Currency& amount, int targetId) {
  if (auto& f = GameOutlets::Get().updateMission) f(type, amount, targetId);
}

}  // namespace driftholm
