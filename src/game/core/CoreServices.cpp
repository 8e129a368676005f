/*
 * Empties the clock's static refresh actions, through a reset registered with StaticState or on
 * request. The registered reset also clears the scene-loaded flag, while the request instead
 * clears isInit on the clock, if one exists.
 */
#include "game/core/CoreServices.h"

#include "engine/StaticState.h"

namespace driftholm {
namespace {
[[maybe_unused]] const bool kResetRegistered = engine::StaticState::Register("CoreServices", [] {
  GameTimeManager::DailyRefreshAction.Clear();
  GameTimeManager::WeekRefreshAction.Clear();
  GameTimeManager::OfflineRefreshAction.Clear();
  GameTimeManager::AllOfflineRefreshAction.Clear();
  LoadingManager::isLoadSceneFinish = false;
});
}  // namespace

void GameTimeManager::ClearAllAction() {
  if (!IsNull()) Instance()->isInit = false;
  DailyRefreshAction.Clear();
  WeekRefreshAction.Clear();
  OfflineRefreshAction.Clear();
  AllOfflineRefreshAction.Clear();
  StandInCall("GameTimeManager.ClearAllAction");
}

}  // namespace driftholm
