#pragma once
namespace driftholm {

// The UI's part of the world's start-up (the HUD and the resource tips, and the start-up waits
// for the HUD) and its outlets (the HUD's amounts, the back key).
void RegisterUiHooks();
// The player's switches, the HUD's badge and the language, for the cloud save's download check.
void RegisterUiSavedKeys();

}  // namespace driftholm
