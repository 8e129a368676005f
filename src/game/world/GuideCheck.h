#pragma once
// Checks of the first world's guide data: the guide and its intro in the scene, the dialogue
// table with a text for every line in both language packs, and an anchor for every tag the guide
// and the idle hint show.
#include <vector>

#include "game/core/GameDataCheck.h"

namespace driftholm {

namespace engine {
class GameObject;
}

// `roots`: the world's scene, built.
void CheckGuideScene(int worldId, const std::vector<engine::GameObject*>& roots, DataCheckReport& report);

}  // namespace driftholm
