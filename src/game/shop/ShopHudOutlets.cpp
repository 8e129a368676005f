// What the HUD's offer buttons ask of the shop: whether an offer exists and is to be shown, its
// product, its changes, and the star bundle on offer with its countdown.
#include "game/shop/ShopHooks.h"
#include "game/shop/ShopManager.h"
#include "game/ui/HudOutlets.h"

namespace driftholm {

namespace {

ShopManager* HudShop() { return ShopManager::IsNull() ? nullptr : ShopManager::Instance(); }

// The pointer is borrowed from the shop and looked up anew for each question, so a product
// replaced by Init or by the next star bundle is not kept. Null means there is no shop, or no such
// product at the moment.
ProductBase* OfferProduct(HudOffer offer) {
  ShopManager* shop = HudShop();
  if (!shop) return nullptr;
  switch (offer) {
    case HudOffer::NoviceGift: return shop->noviceGiftItem.get();
    case HudOffer::AdvancedPack: return shop->advancedPack.get();
    case HudOffer::AllinOne: return shop->allinOneItem.get();
    case HudOffer::MaterialBundle: return shop->curMaterialBundle.get();
    case HudOffer::WeeklyPackage: return shop->weeklyPackage.get();
  }
  return nullptr;
}

}  // namespace

// The outlets capture nothing of the shop, so they can be bound before a ShopManager exists and
// give empty answers until then.
void BindShopHudOutlets() {
  auto& out = HudOutlets::Get();
  out.hasOffer = [](HudOffer offer) {
    ProductBase* p = OfferProduct(offer);
    // For the other offers existing is enough; the weekly package must also be showable.
    return p && (offer != HudOffer::WeeklyPackage || p->IsShowUI());
  };
  out.offerShowUI = [](HudOffer offer) {
    ProductBase* p = OfferProduct(offer);
    return p && p->IsShowUI();
  };
  out.onOfferUpdate = [](HudOffer offer, std::function<void()> refresh) {
    // The listener goes to the product on offer now; without one it is dropped, not kept for
    // later.
    if (ProductBase* p = OfferProduct(offer)) p->itemUpdateCallback.Add(std::move(refresh));
  };
  out.runOfferUpdate = [](HudOffer offer) {
    if (ProductBase* p = OfferProduct(offer)) p->itemUpdateCallback.Invoke();
  };
  out.offerProductId = [](HudOffer offer) {
    ProductBase* p = OfferProduct(offer);
    return p ? p->productId() : std::string();
  };
  out.materialBundle = []() -> std::optional<HudMaterialBundle> {
    ShopManager* shop = HudShop();
    ProductMaterialBundle* b = shop ? shop->curMaterialBundle.get() : nullptr;
    // A bundle already bought or missed counts as no bundle, even while the shop still points to
    // it.
    if (!b || b->isBuyComlete || b->isMissComlete) return std::nullopt;
    // The end as the HUD's clock sees it, the debug day offset counted.
    const double end = static_cast<double>(engine::Clock::NowStamp() + std::max<std::int64_t>(b->SecondsLeft(), 0));
    // With the clock at 1000 and 90 seconds left the end is 1090; an overdue bundle ends now.
    return HudMaterialBundle{end, b->StarLevel, b->baseData->MainUIOffLanguage, b->productId()};
  };
  out.onMaterialBundle = [](std::function<void(const std::string&)> onTime, std::function<void()> onChange,
                            const engine::Object* owner) {
    ShopManager* shop = HudShop();
    if (!shop) return;
    shop->MaterialBundleTimeEvent.Add(std::move(onTime), owner);
    shop->MaterialBundleChangeEvent.Add(std::move(onChange), owner);
  };
  // Rewards come in configuration order, worked out from the income at the time of the call;
  // without a shop the list is empty.
  out.timeMachineRewards = [] {
    std::vector<Currency> rewards;
    if (ShopManager* shop = HudShop()) {
      for (const auto& m : shop->lstTimeMachine) rewards.push_back(m->GetRewards());
    }
    return rewards;
  };
}

}  // namespace driftholm
