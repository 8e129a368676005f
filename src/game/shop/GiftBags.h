#pragma once
// The one-time offers paid through the store: the gift bags (the novice gift, the all-in-one and
// the advanced pack) and the star bundles, each offered from its star level for a limited time.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/shop/ProductBase.h"

namespace driftholm {

// What one entry of a bag pays: the wallet it lands in, the icons flown and the amount. The card
// shows this same amount, so what is shown is what is paid.
struct GiftEntryPay {
  ResourcesType type = ResourcesType::None;
  int flyCount = 0;
  Currency amount;
};

class ProductDiscount : public ProductBase {
 public:
  explicit ProductDiscount(ProductBaseData* data);

  GiftBagData* giftBagData = nullptr;
  // Some entry follows the current income (time machines, income), so the card refreshes it.
  bool isNeedUpdateEnable = false;

  void ResetProductData(ProductBaseData* data) override;
  bool BuyProduct(int count) override;
  void BuyCompleted() override;
  bool IsShowUI() override;
  // Whether the shop offers this id at all (the HUD's shop button, the world's flags, the novice
  // gift for the advanced pack, no-ads and the offline manager for the all-in-one).
  bool IsShopProduct(const std::string& productId) const;
  // One shortened amount text per entry of the bag, in order.
  std::vector<std::string> GetUIShowRewards() const;
  bool IsUpdateShowRewards() const { return isNeedUpdateEnable; }
  void ItemUpdate() { itemUpdateCallback.Invoke(); }

  // The pay of one entry; in a star bundle a first time machine's value counts minutes of income.
  static GiftEntryPay EntryPay(const ResData& entry, bool starBundle = false);

 protected:
  virtual bool IsStarBundle() const { return false; }

 private:
  void ReadBag();
};

class ProductMaterialBundle : public ProductDiscount {
 public:
  ProductMaterialBundle(ProductBaseData* data, int bundleIndex);

  int index = 0;
  int StarLevel = 0;
  bool isMissComlete = false;
  // Local time stamp, in whole seconds, at which the offer ends; 0 until it starts.
  std::int64_t limitedTime = 0;
  // The debug day offset when the offer started.
  int NowGMTime = 0;

  // "product_material_bundle_gift<index>": 1 bought, 2 missed.
  std::string StateKey() const;
  // The end time, per bundle.
  std::string TimeKey() const;
  std::string DayKey() const;

  void MissThisGift();
  void SetGMDay();
  // Starts the offer's clock unless it runs already.
  void StartOffer();
  // Seconds to the end of the offer, the debug day offset counted; 0 or less once it ran out.
  std::int64_t SecondsLeft() const;

 protected:
  bool IsStarBundle() const override { return true; }
};

}  // namespace driftholm
