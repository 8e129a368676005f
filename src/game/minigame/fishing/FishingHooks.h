#pragma once
namespace driftholm {

// The fishing game's data at start-up, its way in from the HUD, its panel and its scene's readers.
void RegisterFishingHooks();
// The fishing game's saved keys, for the cloud save's check of a download.
void RegisterFishingSavedKeys();

}  // namespace driftholm
