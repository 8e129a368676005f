#pragma once
namespace driftholm {

// The debug panel at the world's start (when the developer settings switch it on), its saved
// switches kept off the cloud save, and the developer unlocks once the loading has finished.
void RegisterDebugHooks();
void RegisterDebugSavedKeys();

}  // namespace driftholm
