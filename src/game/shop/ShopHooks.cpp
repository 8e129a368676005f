#include "game/shop/ShopHooks.h"

#include "game/core/StartupPhases.h"
#include "game/shop/ShopManager.h"

namespace driftholm {

void RegisterShopHooks() {
  Startup::On(StartupPhase::InitShop, "shop", [](GameManager&) { ShopManager::Instance()->Init(); });
}

}  // namespace driftholm
