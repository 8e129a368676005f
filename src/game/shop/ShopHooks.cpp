#include "game/shop/ShopHooks.h"

#include "game/core/CoreLinks.h"
#include "game/core/StartupPhases.h"
#include "game/shop/ShopManager.h"

namespace driftholm {

void RegisterShopHooks() {
  RegisterShopSavedKeys();
  Startup::On(StartupPhase::InitShop, "shop", [](GameManager&) { ShopManager::Instance()->Init(); });

  auto& links = Links();
  // The time and food machines come with the shop's products.
  links.machineReward = [](ResourcesType) -> std::optional<Currency> { return std::nullopt; };
  links.isIncomeManager = [] { return ShopManager::IsIncomeManager(); };
  links.isNoAds = [] { return ShopManager::IsNoAds(); };
  links.isNoviceGiftShowable = [] { return false; };
}

}  // namespace driftholm
