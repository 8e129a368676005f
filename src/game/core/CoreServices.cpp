#include "game/core/CoreServices.h"

namespace driftholm {

void GameTimeManager::ClearAllAction() {
  if (!IsNull()) Instance()->isInit = false;
  DailyRefreshAction.Clear();
  WeekRefreshAction.Clear();
  OfflineRefreshAction.Clear();
  AllOfflineRefreshAction.Clear();
  StandInCall("GameTimeManager.ClearAllAction");
}

}  // namespace driftholm
