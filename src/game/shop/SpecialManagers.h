#pragma once
// The two special managers sold once: the income manager (the income multiplier doubled) and the
// offline manager (hours added to the offline income's cap).
#include <string>

#include "game/shop/ProductBase.h"

namespace driftholm {

class ProductSpecialManager : public ProductBase {
 public:
  explicit ProductSpecialManager(ProductBaseData* data) : ProductBase(ProductType::SpecialManager, data) {}

  // Owned already: true and nothing else; otherwise the store is asked and false comes back, the
  // grant arriving later.
  bool BuyProduct(int count) override;
  void BuyCompleted() override;
  // The special-manager card decides what it shows.
  bool IsShowUI() override { return IsUnlock(); }
  bool IsShopProduct() const { return true; }
  std::string GetUITips() const { return {}; }
  void ItemUpdate() { itemUpdateCallback.Invoke(); }
};

class ProductSaleManager : public ProductSpecialManager {
 public:
  explicit ProductSaleManager(ProductBaseData* data) : ProductSpecialManager(data) {}
};

class ProductOfflineManager : public ProductSpecialManager {
 public:
  explicit ProductOfflineManager(ProductBaseData* data) : ProductSpecialManager(data) {}
};

}  // namespace driftholm
