#pragma once
// The keys the buildings save (levels, construction timers, repair progress, the diamond units,
// the production buildings' stock), registered with the cloud save's download check.
#include <functional>

namespace driftholm {

void RegisterBuildingSavedKeys();
// Where the level check finds the top level of a unit or building id, once the upgrade data is
// loaded (0: not known there, and the common bound holds). Unset: the common bound.
void SetSavedLevelBounds(std::function<int(int id)> topLevel);

}  // namespace driftholm
