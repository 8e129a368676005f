#include "game/shop/ShopHooks.h"

#include "game/core/CoreLinks.h"
#include "game/core/StartupPhases.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/OfferPanels.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/UIManager.h"

namespace driftholm {

void RegisterShopHooks() {
  RegisterShopSavedKeys();
  Startup::On(StartupPhase::InitShop, "shop", [](GameManager&) { ShopManager::Instance()->Init(); });

  auto& links = Links();
  // A time or food machine pays its minutes of the current income.
  links.machineReward = [](ResourcesType type) -> std::optional<Currency> {
    if (ShopManager::IsNull()) return std::nullopt;
    ShopManager* shop = ShopManager::Instance();
    if (ProductBase* machine = shop->GetTimeMachine(type)) return machine->GetRewards();
    if (ProductBase* machine = shop->GetFoodMachine(type)) return machine->GetRewards();
    return std::nullopt;
  };
  links.isIncomeManager = [] { return ShopManager::IsIncomeManager(); };
  links.isNoAds = [] { return ShopManager::IsNoAds(); };
  links.isNoviceGiftShowable = [] { return false; };

  ShopPanel::RegisterPrefab();
  AllinOnePanel::RegisterPrefab();
  NoviceGiftPanel::RegisterPrefab();
  // The resource bar's jump while the shop is open scrolls it instead of opening it again.
  HudOutlets::Get().jumpToProductCard = [](int productType) {
    if (UIManager::IsNull()) return;
    if (auto* shop = UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName)) shop->JumpToProductCard(static_cast<ProductType>(productType));
  };
}

}  // namespace driftholm
