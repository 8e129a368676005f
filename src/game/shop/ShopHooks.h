#pragma once
namespace driftholm {

// The shop's start-up step.
void RegisterShopHooks();
// The shop's owned marks, which a download never brings: the store decides what a restore is.
void RegisterShopSavedKeys();

}  // namespace driftholm
