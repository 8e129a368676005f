#pragma once
namespace driftholm {

// Makes the building popups known to the panel manager.
void RegisterPanelHooks();
// The panels' saved filters, recruit round and tips, for the cloud save's download check.
void RegisterPanelSavedKeys();

}  // namespace driftholm
