#pragma once
// The product families of the shop. Until each family's own behaviour lands, a family keeps the
// base product's, plus what the shop manager reads of it: the machines' rewards in minutes of
// income, the star bundles' index and missed flag, the daily deals' free claims and the weekly
// package's claim of the day.
#include "game/shop/ProductBase.h"

namespace driftholm {

class ProductChest : public ProductBase {
 public:
  explicit ProductChest(ProductBaseData* data) : ProductBase(ProductType::Chest, data) {}
};

class ProductCoin : public ProductBase {
 public:
  explicit ProductCoin(ProductBaseData* data) : ProductBase(ProductType::Coin, data) {}
};

class ProductDiamond : public ProductBase {
 public:
  explicit ProductDiamond(ProductBaseData* data) : ProductBase(ProductType::Diamond, data) {}
};

class ProductTicket : public ProductBase {
 public:
  explicit ProductTicket(ProductBaseData* data) : ProductBase(ProductType::Ticket, data) {}
};

// Wood worth the machine's minutes of the current wood income.
class ProductTimeMachine : public ProductBase {
 public:
  explicit ProductTimeMachine(ProductBaseData* data) : ProductBase(ProductType::TimeMachine, data) {}
  Currency GetRewards() override;
};

// Food worth the machine's minutes of the current food income.
class ProductFoodMachine : public ProductBase {
 public:
  explicit ProductFoodMachine(ProductBaseData* data) : ProductBase(ProductType::FoodMachine, data) {}
  Currency GetRewards() override;
};

// The one-time gift bags.
class ProductDiscount : public ProductBase {
 public:
  explicit ProductDiscount(ProductBaseData* data) : ProductBase(ProductType::Discount, data) {}
};

// A star bundle: offered from its star level for a while.
class ProductMaterialBundle : public ProductDiscount {
 public:
  ProductMaterialBundle(ProductBaseData* data, int bundleIndex) : ProductDiscount(data), index(bundleIndex) {}
  int index = 0;
  bool isMissComlete = false;
};

class ProductWeeklyPackage : public ProductDiscount {
 public:
  ProductWeeklyPackage(ProductBaseData* data, bool subscription) : ProductDiscount(data), isSubscription(subscription) {}
  bool isSubscription = false;
  // A day's reward waits to be claimed.
  bool isTodayHasRewards = false;
};

class ProductSaleManager : public ProductBase {
 public:
  explicit ProductSaleManager(ProductBaseData* data) : ProductBase(ProductType::SpecialManager, data) {}
};

class ProductOfflineManager : public ProductBase {
 public:
  explicit ProductOfflineManager(ProductBaseData* data) : ProductBase(ProductType::SpecialManager, data) {}
};

class ProductDaily : public ProductBase {
 public:
  explicit ProductDaily(ProductBaseData* data) : ProductBase(ProductType::DailyDeal, data) {}
  // Free claims left today.
  int freeCount = 0;
};

}  // namespace driftholm
