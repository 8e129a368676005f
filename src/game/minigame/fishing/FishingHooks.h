#pragma once
namespace driftholm {

// The fishing game's data at start-up, its way in from the HUD, its panel and its scene's readers.
void RegisterFishingHooks();

}  // namespace driftholm
