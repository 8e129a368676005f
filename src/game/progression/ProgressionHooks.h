#pragma once
namespace driftholm {

// Missions, star level, collection, chests, exploration and rewards at their start-up steps, and the missions behind the progress entry point.
void RegisterProgressionHooks();
// The missions' and the star level's saved keys, for the cloud save's check of a download.
void RegisterProgressionSavedKeys();

}  // namespace driftholm
