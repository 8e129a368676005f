#include "game/core/SavedKeys.h"
#include "game/shop/ShopHooks.h"

namespace driftholm {

void RegisterShopSavedKeys() {
  // What the player owns comes from the store's purchases, never from a download.
  SavedKeys::Protect("owned products", {"product_no_ads", "product_income_manager"});
}

}  // namespace driftholm
