#pragma once
// The first scene of a cold start, and the loading screens' assets: the persistent loading manager
// and app manager, the splash logo, the loading canvas with its bar, and the start object that
// records the login marks.
namespace driftholm {

inline constexpr const char* kPrepareScene = "Prepare";

// Builds the first scene's objects into the active scene.
void BuildPrepareScene();
// Registers the builder of the world-switch screen "SwitchWorldLoading" (once).
void RegisterLoadingPrefabs();

}  // namespace driftholm
