#pragma once
// Checks of a world's layout data and of the survivor configuration: the world scene and every
// level model are built in a scratch world and walked. Every reference must resolve, every place a
// survivor is sent to (posts, queue places, idle spots, path points, spawn points) must stand on
// the walkable deck and be reachable from the camp, net and storage places must lie within reach
// of the catch posts, and the places of each kind must be as many as the units can ask for.
#include "game/core/GameDataCheck.h"

namespace driftholm {

// The scene file of a world and the level models of its buildings.
void CheckWorldLayout(int worldId, DataCheckReport& report);
// The props, animator controllers and timelines under Prop/, Animators/ and Timelines/: each file
// is read as the game reads it.
void CheckLayoutAssets(DataCheckReport& report);
// "GameData/survivor_data" and the survivor rows of the world's configuration.
void CheckSurvivorConfig(int worldId, DataCheckReport& report);

}  // namespace driftholm
