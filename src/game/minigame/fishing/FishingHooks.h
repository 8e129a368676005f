#pragma once
namespace driftholm {

// The fishing game's data at start-up.
void RegisterFishingHooks();

}  // namespace driftholm
