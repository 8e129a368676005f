#pragma once
// The shop: builds one product object per item of "GameData/shop_data" with its saved state, keeps
// them in a registry by product id, drives the clocks of the timed products (the one-second tick
// and the offline catch-up), starts queued grants one per frame, answers what other features ask
// about owned products and feeds the shop's badges. The configuration, the registry and the grant
// queue outlive a world scene; a new scene's products replace the old ones under the same ids.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/core/CallBack.h"
#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"
#include "game/shop/Products.h"

namespace driftholm {

// The saved keys of the one-time products.
struct ProductSave {
  static constexpr const char* PRODUCT_NO_ADS = "product_no_ads";
  static constexpr const char* PRODUCT_NOVICE_GIFT = "product_novice_gift";
  static constexpr const char* PRODUCT_ADVANCED_PACK = "product_advanced_pack";
  static constexpr const char* PRODUCT_ALL_IN_ONE = "product_all_in_one";
  static constexpr const char* PRODUCT_MATERIAL_BUNDLE_GIFT = "product_material_bundle_gift";
  static constexpr const char* PRODUCT_INCOME_MANAGER = "product_income_manager";
  static constexpr const char* PRODUCT_OFFLINE_MANAGER = "product_offline_manager";
  static constexpr const char* PRODUCT_SCENE2_GIFT = "product_scene2_gift";
};

class ShopManager : public SingleInstance<ShopManager> {
 public:
  static constexpr const char* shopDataPath = "GameData/shop_data";

  // Process-wide: product id -> product, and the ids waiting for their grant.
  inline static std::map<std::string, std::shared_ptr<ProductBase>> dicProductModel;
  inline static std::deque<std::string> rewardProducts;

  std::vector<std::shared_ptr<ProductChest>> lstChest;
  std::vector<std::shared_ptr<ProductTimeMachine>> lstTimeMachine;
  std::vector<std::shared_ptr<ProductFoodMachine>> lstFoodMachine;
  std::vector<std::shared_ptr<ProductCoin>> lstCoin;
  std::vector<std::shared_ptr<ProductDiamond>> lstDiamond;
  std::vector<std::shared_ptr<ProductTicket>> lstTicket;
  std::vector<std::shared_ptr<ProductDaily>> lstDaily;
  std::vector<std::shared_ptr<ProductMaterialBundle>> MaterialBundleList;
  std::shared_ptr<ProductDiscount> noviceGiftItem, advancedPack, allinOneItem;
  std::shared_ptr<ProductSaleManager> incomeManager;
  std::shared_ptr<ProductOfflineManager> offlineManager;
  std::shared_ptr<ProductWeeklyPackage> weeklyPackage;
  std::shared_ptr<ProductMaterialBundle> curMaterialBundle;
  // What the clocks drive: the daily deals, then the weekly package.
  std::vector<std::shared_ptr<ProductBase>> lstAllUpdate;

  CallBack<> buyNoAdsEvent;
  CallBack<> MaterialBundleChangeEvent;
  CallBack<std::string> MaterialBundleTimeEvent;

  void Init() override;
  void Update() override;
  void OnDestroy() override;
  void UpdateOnceSecond();
  void OfflineUpdate(float seconds);
  // The star bundle on offer: the first by index whose star level is reached, neither bought nor
  // missed; re-evaluated on every change of the star level and when an offer ends.
  void UpdateMaterialBundleData();
  // The offer's clock, each second: a bundle whose time ran out is missed and the next is offered.
  void UpdateMaterialBundleTime();
  // The all-in-one pop-up, once per play day from the second on, when no panel is in the way and
  // only while the bag is offered. Asked when the world has loaded and when a new day begins.
  void ShowAllInOne();
  // The term queries of the weekly subscription follow the current store's terms, when it keeps
  // any and nobody set them otherwise.
  static void BindStoreTerms();

  static bool IsNoAds();
  static bool IsNoviceGift();
  static bool IsAdvancedPack();
  static bool IsAllinOne();
  static bool IsIncomeManager();
  static bool IsOfflineManager();
  static bool IsBuyMaterialBundleGift(int index);
  static bool IsMissMaterialBundleGift(int index);
  bool IsMaterialBundleGift(const std::string& productId) const;
  // The i-th diamond or ticket pack; null when there are fewer.
  ProductDiamond* GetDiamond(std::size_t i) const { return i < lstDiamond.size() ? lstDiamond[i].get() : nullptr; }
  ProductTicket* GetTicket(std::size_t i) const { return i < lstTicket.size() ? lstTicket[i].get() : nullptr; }
  ProductTimeMachine* GetTimeMachine(ResourcesType type) const;
  ProductFoodMachine* GetFoodMachine(ResourcesType type) const;
  bool GetDailyFreeRedDot() const;
  static bool IsShowRedDot();

  // The configuration, read on first use.
  static ShopData& GetShopData();
  // Registers a product under its record's id, replacing what was there.
  static void Register(const std::shared_ptr<ProductBase>& product);

  // A paid product: the store is asked to sell it (`type` is where the player asked: "Shop" or
  // "Main"); only a purchase the store completes with a receipt that verifies is granted. The
  // purchase is kept as pending from the store's answer until the grant's frame, so a grant the
  // game did not live to make is made once at the next start.
  void PurchaseProduct(const std::string& productId, const std::string& type);
  // A purchase to grant: at once when the product is here, else when a manager takes it off the
  // queue.
  static void ShopPurchase(const std::string& productId);
  // The grant of one product: waits a frame, then grants it.
  void ShopReward(const std::string& productId);
  void UpdatePurchase(const std::string& productId) { ShopReward(productId); }
  // The grant of a purchase: what RewardPurchase answers; the purchase stops being pending.
  bool VerifyRewardDispatch(const std::string& productId);
  // Grants `count` of a product on its family's channel; true when something was granted.
  bool RewardPurchase(const std::string& productId, int count);

  // The one-time products: true when granted now, false when already owned.
  bool RewardNoviceGift();
  bool RewardAdvancedPack();
  bool RewardALLinOne();
  bool RewardIncomeManager();
  bool RewardOfflineManager();
  bool RewardNoAds();
  bool RewardMaterialBundle(const std::string& productId);
  void UpdateNoAdsCallback();
  // Debug: the one-time products are not owned any more.
  void GMResetPurchase();

  // Purchases of this run the shop granted and refused (cancelled, failed, a receipt that does
  // not verify, a grant that found nothing to give), and those pending in the save.
  static int PurchasesGranted() { return purchasesGranted_; }
  static int PurchasesRefused() { return purchasesRefused_; }
  static int PurchasesPending();
  static constexpr const char* kPendingPurchasesKey = "shop_pending_purchases";

  static void ResetStatics();

  // The headless run's view: the one-time products owned, the weekly package's day and the star
  // bundle on offer with its seconds left (null when none is).
  static nlohmann::json Summary();

 private:
  static void ResetPurchaseStatics();
  template <class T, class... A>
  std::shared_ptr<T> Make(A&&... args);
  // Pays every entry of a bag in order, each as its card shows it.
  void PayGiftBag(const GiftBagData& bag, const char* channel);
  bool IsStarBundleRecord(const GiftBagData& bag) const;
  void RefreshDirectors();
  // The purchases the save holds as pending go to their grant, once per run.
  void RedeliverPending();

  inline static std::unique_ptr<ShopData> shopData_;
  inline static int purchasesGranted_ = 0;
  inline static int purchasesRefused_ = 0;
};

}  // namespace driftholm
