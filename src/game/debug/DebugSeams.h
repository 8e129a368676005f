#pragma once
// What the debug panel asks of its neighbours, in one place: chests are opened through the core's
// chest link (the chest manager's once it binds it); the guides are finished by the tutorial.
#include <string>

#include "game/core/ResourcesType.h"

namespace driftholm::debug_seams {

// Opens `count` chests of `type`, reported on `channel`.
void OpenChest(ResourcesType type, int count, const std::string& channel);
// Ends the scripted first-world guide and saves it as finished.
void FinishNoviceGuide();
// Ends every guide and saves them as finished.
void FinishAllGuides();
void OpenLogConsole();

}  // namespace driftholm::debug_seams
