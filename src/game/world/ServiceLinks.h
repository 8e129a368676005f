#pragma once
// Puts the game together: binds what the core's services ask of the features (CoreLinks) to the
// features, or to their stand-ins while a feature has not landed.
namespace driftholm {

void LinkServices();

}  // namespace driftholm
