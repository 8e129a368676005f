/*
 * Keeps the one shared set of callbacks through which core reaches the subsystems above it, and
 * lists which of them are bound. Subsystems assign their functions to the object that Get returns,
 * and core tests a slot before calling it. Mission progress goes the same way, through one helper.
 */
#include "game/core/GameOutlets.h"

namespace driftholm {

// The function-local static is built on the first call, so a binder may run during static
// initialisation without depending on file order.
GameOutlets& GameOutlets::Get() {
  static GameOutlets outlets;
  return outlets;
}

// The bound flags are a snapshot taken at the call; binding a slot later does not change a list
// already returned.
std::vector<GameOutlets::Slot> GameOutlets::Slots() const {
  std::vector<Slot> out;
  auto add = [&out](const char* name, const char* owner, bool bound) { out.push_back({name, owner, bound}); };
// The one argument gives both the printed name and the member tested, so a misspelt slot does not
// compile.
#define DRIFTHOLM_SLOT(name, owner) add(#name, owner, static_cast<bool>(name))
  DRIFTHOLM_SLOT(showAmount, "ui");
  DRIFTHOLM_SLOT(backKey, "ui");
  DRIFTHOLM_SLOT(resourcesLanguage, "ui");
  DRIFTHOLM_SLOT(findWarehouse, "buildings");
  DRIFTHOLM_SLOT(stockAdded, "buildings");
  DRIFTHOLM_SLOT(stockUsed, "buildings");
  DRIFTHOLM_SLOT(worldClosing, "buildings");
  DRIFTHOLM_SLOT(updateMission, "progression");
  DRIFTHOLM_SLOT(reportGain, "sdk");
  DRIFTHOLM_SLOT(reportUse, "sdk");
  DRIFTHOLM_SLOT(reloading, "tutorial");
  DRIFTHOLM_SLOT(fishingGuideDone, "tutorial");
  DRIFTHOLM_SLOT(tapAllowedAt, "ui");
  DRIFTHOLM_SLOT(guideLetsTapsThrough, "tutorial");
  DRIFTHOLM_SLOT(debugModelMode, "debug");
  DRIFTHOLM_SLOT(tapFlotsam, "progression");
  DRIFTHOLM_SLOT(tapBreedingPool, "buildings");
  DRIFTHOLM_SLOT(tapBuilding, "buildings");
  DRIFTHOLM_SLOT(tapRepairPoint, "buildings");
  DRIFTHOLM_SLOT(tapBoat, "ui");
  DRIFTHOLM_SLOT(tapSceneItem, "sdk");
  DRIFTHOLM_SLOT(tapUpgradeArrow, "progression");
  DRIFTHOLM_SLOT(unlockMainUI, "ui");
  DRIFTHOLM_SLOT(starLevel, "progression");
  DRIFTHOLM_SLOT(missionFinishCount, "progression");
  DRIFTHOLM_SLOT(isMissionGotRewards, "progression");
  DRIFTHOLM_SLOT(currentMissionCount, "progression");
  DRIFTHOLM_SLOT(frameTag, "buildings");
  DRIFTHOLM_SLOT(tagFollows, "buildings");
  DRIFTHOLM_SLOT(tagFollowTarget, "buildings");
  DRIFTHOLM_SLOT(upgradePanelOffset, "panels");
  DRIFTHOLM_SLOT(upgradePanelShowOrHide, "buildings");
  DRIFTHOLM_SLOT(fishingGuideHook, "tutorial: fishing guide");
#undef DRIFTHOLM_SLOT
  // Every slot is a std::function of one size: a slot added above without its line here fails.
  if (out.size() * sizeof(std::function<void()>) != sizeof(GameOutlets)) out.push_back({"(a slot not listed)", "core", false});
  return out;
}

void ReportMissionProgress(ConditionType type, const Currency& amount, int targetId) {
  // Looked up on each call, so a handler bound later is used from the next report on; progress
  // reported before that is dropped, not queued.
  if (auto& f = GameOutlets::Get().updateMission) f(type, amount, targetId);
}

}  // namespace driftholm
