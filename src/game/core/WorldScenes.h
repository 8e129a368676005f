#pragma once
#include <string>

namespace driftholm {

// Registers the start scene and every world scene "Scene_" + id.
void RegisterWorldScenes();
std::string FirstSceneName();
// The world being played, or the saved choice before a world scene is up.
int CurrentWorldId();

}  // namespace driftholm
