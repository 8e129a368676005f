#pragma once
// The product families of the shop: the stock sold for diamonds (chests, coins, time and food
// machines) or through the store (diamond and ticket packs) and the daily deals; the gift bags,
// star bundles, special managers and the weekly package have headers of their own.
#include <algorithm>
#include <cstdint>
#include <string>

#include "game/core/ResourcesType.h"
#include "game/shop/GiftBags.h"
#include "game/shop/ProductBase.h"
#include "game/shop/SpecialManagers.h"
#include "game/shop/WeeklyPackage.h"

namespace driftholm {

// What the four families bought with diamonds share: free claims kept under "<id>_free" and the
// price, the configured cost rounded half to even.
class ProductDiamondBought : public ProductBase {
 public:
  ProductDiamondBought(ProductType type, ProductBaseData* data);
  ResourcesType resType = ResourcesType::None;
  int freeCount = 0;

  int GetOnceCost() const;
  void AddFreeCount(int count);
  virtual int GetCurFreeUse() const { return freeCount > 0 ? 1 : freeCount; }
  bool IsShowRedDot() override { return freeCount > 0; }
  void BuyCompleted() override;

 protected:
  void SaveFree();
  // Spends one free claim when there is one; true when it was spent.
  bool TakeFree();
  // Pays the price in diamonds; the shortage toast and false when the wallet cannot.
  bool PayDiamonds();
};

// The ad allowance an ad record of a chest or a diamond pack carries: claims left, refilled one per
// period (the configuration's records are plain, so none of it runs unless an ad record is made).
struct AdAllowance {
  bool isAdProduct = false;
  int adMaxCount = 0, adMaxRefresh = 0, adCurCount = 0, adRefresh = 0;
  std::string id;
  void Read(const ProductBase& product);
  // One refill step of `seconds`; true when the count of claims changed.
  bool Step(float seconds);
  void Save() const;
  std::string GetAdRefreshTips() const;
};

class ProductChest : public ProductDiamondBought {
 public:
  explicit ProductChest(ProductBaseData* data);
  static constexpr int openMax = 5;
  AdAllowance ads;
  CallBack<> AdCDUpdate;
  ResourcesType chestType() const { return resType; }

  bool BuyProduct(int count) override;
  void OnUpdate(float seconds) override;
  bool IsShowRedDot() override { return freeCount > 0 || (ads.isAdProduct && ads.adCurCount > 0); }
  int GetCurFreeUse() const override { return std::min(freeCount, openMax); }
  int GetMaxCost() const { return GetOnceCost() * openMax; }
  bool IsHasEnough() const;
  bool IsUpdateAdsTime() const { return ads.adCurCount == ads.adMaxCount; }
  bool IsAdsFull() const { return ads.adCurCount == ads.adMaxCount; }
  std::string GetAdRefreshTips() const { return ads.GetAdRefreshTips(); }
  int GetCurTicketUse() const;
  void UseFreeCount(int count);
  void UseAdsCount(int count);
  bool BuyChest(int count);
};

class ProductCoin : public ProductDiamondBought {
 public:
  explicit ProductCoin(ProductBaseData* data) : ProductDiamondBought(ProductType::Coin, data) {}
  bool BuyProduct(int count) override;
};

// A diamond pack, paid through the store; its first purchase gives twice the pack.
class ProductDiamond : public ProductBase {
 public:
  explicit ProductDiamond(ProductBaseData* data);
  AdAllowance ads;
  CallBack<> AdCDUpdate;
  std::string FirstKey() const { return productId() + "_first"; }
  bool BuyProduct(int count) override;
  void OnUpdate(float seconds) override;
  bool IsShowRedDot() override { return ads.adCurCount > 0; }
  bool IsShowUI() override;
  void BuyCompleted() override;
  Currency GetRewards() override;
  bool IsFirst() const;
  std::string GetShowRewardText() const;
  int GetCurTicketUse() const;
  bool IsAdsFull() const { return ads.adCurCount == ads.adMaxCount; }
  std::string GetAdRefreshTips() const { return ads.GetAdRefreshTips(); }
};

// Tickets skip rewarded ads; not offered once no-ads is owned.
class ProductTicket : public ProductBase {
 public:
  explicit ProductTicket(ProductBaseData* data) : ProductBase(ProductType::Ticket, data) {}
  bool BuyProduct(int count) override;
  bool IsShowUI() override;
  void BuyCompleted() override;
};

// Wood worth the machine's minutes of the current wood income.
class ProductTimeMachine : public ProductDiamondBought {
 public:
  explicit ProductTimeMachine(ProductBaseData* data) : ProductDiamondBought(ProductType::TimeMachine, data) {}
  bool BuyProduct(int count) override;
  void BuyCompleted() override {}
  Currency GetRewards() override;
  std::string GetShowRewardTime() const;
};

// Food worth the machine's minutes of the current food income.
class ProductFoodMachine : public ProductDiamondBought {
 public:
  explicit ProductFoodMachine(ProductBaseData* data) : ProductDiamondBought(ProductType::FoodMachine, data) {}
  bool BuyProduct(int count) override;
  Currency GetRewards() override;
  std::string GetShowRewardTime() const;
};

// A daily deal: one free claim a day, then a few claims by watching an ad; all deals are restored
// together on the first tick after local midnight.
class ProductDaily : public ProductBase {
 public:
  static constexpr const char* kRefreshKey = "useDailyProductRefreshTime";
  explicit ProductDaily(ProductBaseData* data);
  ResourcesType rewardType = ResourcesType::None;
  int freeCount = 1;
  bool isAdProduct = true;
  int adMaxCount = 0;
  int adCurCount = 0;
  static constexpr int openMax = 5;
  CallBack<> AdCDUpdate;

  inline static std::string nextRefreshTime;
  inline static std::int64_t lastRefresh = 0;

  bool BuyProduct(int count) override;
  void OnUpdate(float seconds) override;
  bool IsShowRedDot() override { return adCurCount > 0; }
  void BuyCompleted() override;
  bool IsHasAdsCount() const { return adCurCount > 0; }
  std::string GetAdCountText() const;
  std::string GetRewardsText();
  std::string GetProductName() const;
  void UseAdsCount(int count);
  void DayRefresh();

  static void UpdateRefesh();
  static bool IsNeedRefresh();
  static void SaveRefreshTime();
  static std::string GetAdRefreshTips();
  static void ResetStatics();

 private:
  void SaveCounts();
};

}  // namespace driftholm
