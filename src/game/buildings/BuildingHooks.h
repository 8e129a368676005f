#pragma once
namespace driftholm {

// The building framework's part of the world's start-up (upgrade data, construction timers, the
// registry, the upgrade model, repair points; the clock waits for every building to load) and
// its outlets (the warehouse's stock, the timers' end with the world).
void RegisterBuildingHooks();

}  // namespace driftholm
