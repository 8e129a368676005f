#pragma once
namespace driftholm {

// The developer unlocks once the loading has finished.
void RegisterDebugHooks();

}  // namespace driftholm
