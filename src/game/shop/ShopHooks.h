#pragma once
namespace driftholm {

// The shop's start-up step.
void RegisterShopHooks();

}  // namespace driftholm
