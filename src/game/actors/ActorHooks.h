#pragma once
namespace driftholm {

// The characters' part of the world's start-up: survivors and their panel, the directors' values, the work-post router on the buildings' barrier, the directors.
void RegisterActorHooks();

}  // namespace driftholm
