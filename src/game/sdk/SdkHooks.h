#pragma once
namespace driftholm {

// The SDK layer first of all at start-up, the ad data with the game data, and the analytics of every resource change.
void RegisterSdkHooks();
// The ad tallies, for the cloud save's download check.
void RegisterSdkSavedKeys();

}  // namespace driftholm
