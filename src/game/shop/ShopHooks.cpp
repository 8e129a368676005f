#include "game/shop/ShopHooks.h"

#include "game/core/CoreLinks.h"
#include "game/core/StartupPhases.h"
#include "game/shop/ShopManager.h"
#include "game/shop/WeeklyPackage.h"
#include "game/shop/ui/OfferPanels.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/shop/ui/WeeklyPackagePanel.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/UIManager.h"

namespace driftholm {

void RegisterShopHooks() {
  RegisterShopSavedKeys();
  BindShopHudOutlets();
  Startup::On(StartupPhase::InitShop, "shop", [](GameManager&) { ShopManager::Instance()->Init(); });
  // A new play day shows the all-in-one offer once, after the world has loaded.
  Startup::On(StartupPhase::LoadingFinished, "shop", [](GameManager&) { ShopManager::Instance()->ShowAllInOne(); });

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
  links.isIncomeManagerShowable = [] {
    if (ShopManager::IsNull()) return false;
    const auto& manager = ShopManager::Instance()->incomeManager;
    return manager && manager->IsShowUI();
  };
  links.isNoAds = [] { return ShopManager::IsNoAds(); };
  // The active weekly package's hours lengthen the offline cap.
  links.weeklyOfflineHours = [] {
    if (ShopManager::IsNull() || !ShopManager::Instance()->weeklyPackage) return 0.0f;
    return ShopManager::Instance()->weeklyPackage->GetValidOfflineTimeH();
  };
  // The first rewarded ad offers the novice gift while the shop still sells it.
  links.isNoviceGiftShowable = [] {
    return !ShopManager::IsNull() && ShopManager::Instance()->noviceGiftItem && ShopManager::Instance()->noviceGiftItem->IsShowUI();
  };

  ShopPanel::RegisterPrefab();
  AllinOnePanel::RegisterPrefab();
  NoviceGiftPanel::RegisterPrefab();
  WeeklyPackagePanel::RegisterPrefab();
  // The resource bar's jump while the shop is open scrolls it instead of opening it again.
  HudOutlets::Get().jumpToProductCard = [](int productType) {
    if (UIManager::IsNull()) return;
    if (auto* shop = UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName)) shop->JumpToProductCard(static_cast<ProductType>(productType));
  };
}

}  // namespace driftholm
