#pragma once
// The shop's configuration "GameData/shop_data": one record per item the shop sells, in lists by
// family, and an index of every record by product id.
#include <map>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/ResData.h"

namespace driftholm {

struct ProductBaseData {
  std::string productId = "000";
  std::string productName = "000";
  ResData reward;
  float cost = 0;
  std::string label;
  std::string adjustId;
  float discount = 0;
  int productType = 0;  // 2: a subscription
  int isLocalization = 0;
  int order = 0;
  std::string UnlockType = "None";
  std::string OffLanguage, MainUIOffLanguage, DecLanguage;

  // Set by ShopData::Init: "$" and the cost.
  std::string price;

  virtual ~ProductBaseData() = default;
  bool IsUnlock() const;
  bool IsHasDiscount() const { return discount != 1 && discount != 0; }
  std::string GetOriginalCost() const;
};

struct AdProduct : ProductBaseData {
  int adCount = 0;
  int adCD = 0;
  int adRefresh = 0;
};

struct GiftBagData : ProductBaseData {
  std::vector<ResData> lstRewards;
  int limitedTimeS = 60;
  int StarLevel = 0;
  float addResurrectionTime = 0;
  int noAdsDurationTime = 0;
  int rewardChest = 0;
};

struct ShopManagerData : ProductBaseData {};

struct ShopData {
  std::vector<std::string> shopUISorts;
  std::vector<AdProduct> dailyDeal;
  std::vector<ProductBaseData> chests, timeMachines, foodMachines, coins, diamonds, tickets;
  GiftBagData noviceGift, advancedPack, allinOne;
  std::vector<GiftBagData> MaterialBundleGifts;
  GiftBagData weeklyPackage, weeklyPackageSubscription;
  ShopManagerData incomeManager, offlineManager;

  // Every record by product id; a later record of an id replaces an earlier one.
  std::map<std::string, ProductBaseData*> products;

  // Every record in configuration order, the index rebuilt, and the price texts set.
  std::vector<ProductBaseData*> AllRecords();
  void Init();
};

DH_JSON_RECORD_DECLARE(ProductBaseData)
DH_JSON_RECORD_DECLARE(AdProduct)
DH_JSON_RECORD_DECLARE(GiftBagData)
DH_JSON_RECORD_DECLARE(ShopManagerData)
DH_JSON_RECORD_DECLARE(ShopData)

}  // namespace driftholm
