#pragma once
namespace driftholm {

// Puts the game together: every subsystem registers its start-up steps and binds the outlets it
// answers, and the world scenes are registered. Calling it again changes nothing.
void AssembleGame();

}  // namespace driftholm
