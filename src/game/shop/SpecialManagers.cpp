/*
 * Asks the store for the product and then waits: BuyCompleted sets the ownership and raises both
 * events before isBuyFinish marks the purchase as done.
 */
#include "game/shop/SpecialManagers.h"

#include "game/shop/ShopManager.h"

namespace driftholm {

bool ProductSpecialManager::BuyProduct(int count) {
  (void)count;
  if (isBuyComlete) return true;
  isBuyFinish = false;
  if (!ShopManager::IsNull()) ShopManager::Instance()->PurchaseProduct(productId(), "Shop");
  return isBuyComlete;
}

void ProductSpecialManager::BuyCompleted() {
  isBuyComlete = true;
  itemBuyComplete.Invoke();
  itemUpdateCallback.Invoke();
  isBuyFinish = true;
}

}  // namespace driftholm
