#pragma once
// Which world is played: the saved choice "Now_World" and the world scene that runs.
#include <string>

namespace driftholm {

// The world scene to start with: the saved "Now_World" when that world exists, else world 1.
std::string FirstSceneName();
int SavedWorldId();
bool WorldExists(int id);
// The world being played: the running world scene's, else the saved choice.
int CurrentWorldId();
void SetActiveWorld(int id);  // 0 when no world scene runs

}  // namespace driftholm
