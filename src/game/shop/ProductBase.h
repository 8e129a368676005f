#pragma once
// The product behind every shop item: its kind, its configuration record, the callbacks its cards
// redraw on, and the virtual operations every family overrides where it differs.
#include <memory>
#include <string>

#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/shop/ShopData.h"

namespace driftholm {

enum class ProductType {
  None = 0,
  Chest = 1,
  Diamond = 2,
  TimeMachine = 3,
  DailyDeal = 4,
  Ticket = 5,
  FoodMachine = 6,
  Discount = 7,
  Coin = 8,
  SpecialManager = 9,
};

std::string_view ToName(ProductType type);

class ProductBase : public std::enable_shared_from_this<ProductBase> {
 public:
  ProductBase(ProductType type, ProductBaseData* data) : productType(type), baseData(data) {}
  virtual ~ProductBase() = default;
  ProductBase(const ProductBase&) = delete;
  ProductBase& operator=(const ProductBase&) = delete;

  ProductType productType = ProductType::None;
  ProductBaseData* baseData = nullptr;
  CallBack<> itemUpdateCallback;
  CallBack<> itemBuyComplete;
  bool isBuyComlete = false;
  bool isBuyFinish = true;

  // Replaces the record and registers the product under the new record's id too.
  virtual void ResetProductData(ProductBaseData* data);
  virtual bool BuyProduct(int count) {
    (void)count;
    return true;
  }
  virtual void OnUpdate(float seconds) { (void)seconds; }
  virtual bool IsShowRedDot() { return false; }
  virtual bool IsUnlock() { return true; }
  virtual bool IsShowUI() { return true; }
  virtual void BuyCompleted() {}
  virtual Currency GetRewards();
  virtual void ClickProduct();

  const std::string& productId() const { return baseData->productId; }
  // The record when it is of shape T, else null.
  template <class T>
  T* GetData() const {
    return dynamic_cast<T*>(baseData);
  }
};

}  // namespace driftholm
