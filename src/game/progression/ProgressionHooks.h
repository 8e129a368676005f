#pragma once
namespace driftholm {

// Missions, star level, collection, chests, exploration and rewards at their start-up steps, and the missions behind the progress entry point.
void RegisterProgressionHooks();

}  // namespace driftholm
