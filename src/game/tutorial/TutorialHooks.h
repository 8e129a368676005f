#pragma once
namespace driftholm {

// The tutorial's start-up step and what the world asks of it: a reload stops the idle guide; the weather waits for the fishing guide.
void RegisterTutorialHooks();
// The guide's progress, for the cloud save's download check.
void RegisterTutorialSavedKeys();

}  // namespace driftholm
