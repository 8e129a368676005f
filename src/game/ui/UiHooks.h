#pragma once
namespace driftholm {

// The UI's part of the world's start-up (the HUD and the resource tips, and the start-up waits
// for the HUD) and its outlets (the HUD's amounts, the back key).
void RegisterUiHooks();

}  // namespace driftholm
