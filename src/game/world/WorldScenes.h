#pragma once
// The world scenes: what each "Scene_" + id is built from.
namespace driftholm {

// Registers every world scene "Scene_" + id.
void RegisterWorldScenes();

}  // namespace driftholm
