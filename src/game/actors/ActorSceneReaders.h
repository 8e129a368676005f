#pragma once

namespace driftholm {

// Registers the readers of the characters' scene components: lines, paths, the character
// manager and its templates' parts, props, effects and director waypoints.
void RegisterActorSceneReaders();

}  // namespace driftholm
