#pragma once
namespace driftholm {

// Makes the building popups known to the panel manager.
void RegisterPanelHooks();

}  // namespace driftholm
