#pragma once
namespace driftholm {

// The building popups behind the building registry's and the timers' outlets.
void RegisterPanelHooks();

}  // namespace driftholm
