#pragma once
namespace driftholm {

// The shop's start-up step.
void RegisterShopHooks();
// The shop's owned marks, which a download never brings: the store decides what a restore is.
void RegisterShopSavedKeys();
// The HUD's offer buttons and the star bundle's countdown, answered by the shop's products.
void BindShopHudOutlets();

}  // namespace driftholm
