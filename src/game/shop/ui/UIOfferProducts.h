#pragma once
// The widgets of the one-time offers (gift bags, star bundles, the special managers, the weekly
// package) and the discount card that holds them. All offers are paid: a buy button only sends
// the request, and the widgets follow the product's callbacks once the grant arrives.
#include <string>
#include <vector>

#include "game/shop/Products.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/UIProductBase.h"
#include "game/shop/ui/UIProductCards.h"

namespace driftholm {

class Icons;
class PriceDisplayAnimator;

// Shown texts of a gift bag's rewards: the amount of each as a short value (a time machine's
// minutes followed by the minutes text).
std::vector<std::string> GiftBagRewardTexts(const ProductBase& product);
// A discounted product's buy button animates from the original price to the price to pay: a
// copy of `price` beside it ("txtOldCost") shows the original. The animator follows the product's
// price texts and is set up again for another product. Null without a discount.
PriceDisplayAnimator* AddPriceAnimation(engine::Button* button, engine::Text* price, const ProductBase& product, float offset);
// The original-price text of a button's animator, or null.
engine::Text* AnimatedOldPrice(engine::Button* button);

// The weekly package's texts, shared by its card and its pop-up.
namespace weeklytext {
// The offline bonus: the limit's text, `separator`, the hours and the hour's text.
std::string Offline(const ProductWeeklyPackage& p, const std::string& separator);
// "(" the day's amount "/" day ")"
std::string PerDay(const ResData& r);
std::string Claim(const ProductWeeklyPackage& p);
std::string Finish(const ProductWeeklyPackage& p);
// The waiting button: the next-in text, the countdown, a line break and the count text.
std::string Waiting(const std::string& nextIn, const std::string& time, const ProductWeeklyPackage& p);
}  // namespace weeklytext

class UIDiscountProduct : public UIProductBase {
 public:
  static constexpr float kPriceOffset = 15;
  engine::Handle<engine::Button> btnBuy;
  engine::Handle<engine::Text> txtCost, txtOldCost;
  std::vector<engine::Handle<engine::Text>> lstRewardText;
  ProductDiscount* cacheItem = nullptr;
  CallBack<> ActiveCallback;
  bool isOnEnableUpdate = false;

  void SetUpdateActive(std::function<void()> callback) { ActiveCallback.Clear(), ActiveCallback.Add(std::move(callback), this); }
  bool GetActive() const { return gameObject()->activeSelf(); }

  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyComplete() override;
  void BuyAction() override { BuyBtnOnClick(); }
  void BuyBtnOnClick();
  virtual void UpdateRewardShow();
  // An offer's reward row runs across the middle: the label goes in the free bottom left corner.
  engine::Vec2 SalesLabelAt() const override;

 protected:
  void OnShown() override {
    if (isOnEnableUpdate) UpdateRewardShow();
  }
  // Shows the widget exactly when `shown`; raises ActiveCallback when that changed it.
  void ShowWidget(bool shown);
  void ShowPrice();
};

// The star bundle on offer; hidden while none is.
class UIMaterialBundleProduct : public UIDiscountProduct {
 public:
  engine::Handle<engine::Text> TimeText, OffText, DecText, TitleText, TitleText2;
  ProductMaterialBundle* productMaterialBundle = nullptr;
  std::vector<engine::Handle<Icons>> icons;

  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void MaterialBundleUpdate();
  void UpdateMBValue();
  void UpdateTime(const std::string& text) { SetText(TimeText, text); }
  void UpdateRewardShow() override;
  void ReloadLanguage();

 protected:
  void OnShown() override { UpdateRewardShow(); }

 private:
  engine::Handle<ShopManager> bundleShop_;
  engine::EventToken timeToken_ = 0, changeToken_ = 0;
};

class UISpecialManagerProduct : public UIProductBase {
 public:
  engine::Handle<engine::Button> btnBuy;
  engine::Handle<engine::Text> txtCost;
  engine::Handle<engine::GameObject> buyCompleteStatus;
  CallBack<> ActiveCallback;

  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyComplete() override;
  void BuyAction() override { BuyBtnOnClick(); }
  void BuyBtnOnClick();
};

// The weekly package in the offers card: buy view while no period runs, the claim view while one
// does, with today's claim, the countdown to the next and the time left in the period.
class UIWeeklyPackage : public UIProductBase {
 public:
  static constexpr float kPriceOffset = 12;
  engine::Handle<engine::GameObject> buyStatus, getRewardStatus;
  engine::Handle<engine::Text> txtProductName, txtTipsName, txtDescription, txtAllTime;
  engine::Handle<engine::Button> btnBuy, btnClaim, btnWaitting;
  engine::Handle<engine::Text> txtCost, txtClaim, txtTime, txtOfflineTime, txtOfflineTimeTotal;
  engine::Handle<Icons> offlineTimeReward, offlineTimeTotal;
  std::vector<engine::Handle<engine::GameObject>> lstReward, lstTotalRewards;
  engine::Handle<engine::Image> imgRoot;
  ProductWeeklyPackage* cacheItem = nullptr;
  bool isHasTicket = false;
  std::string cacheNextInText = "Next In:";
  std::string curRewardCountText = "[0/0]";
  // Tickets flown by the last claim.
  int ticketsFlown = 0;

  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void ReloadLanguage();
  void UpdateTime(const std::string& time);
  void UpdateTimeLeft(const std::string& time) { SetText(txtAllTime, time); }
  void ClaimBtnOnClick();
  void BuyBtnOnClick();
  void ShowTicketEffect();
  void BuyComplete() override {}
  void BuyAction() override;

 private:
  std::shared_ptr<ProductBase> timed_;
  engine::EventToken timeToken_ = 0, leftToken_ = 0;
};

class UIDiscountProductCard : public UIProductCardBase {
 public:
  static constexpr float cardOffset = 93;
  engine::Handle<engine::RectTransform> productCard, productContent;
  engine::Handle<engine::Text> txtAllTicket;
  engine::Handle<engine::Image> imgTicketIcon;
  engine::Handle<UIDiscountProduct> noviceGiftPack, allInOne, advancedPack;
  engine::Handle<UIMaterialBundleProduct> materialBundle;
  engine::Handle<UIWeeklyPackage> weeklyPackage;
  float lastContentSize = 0;
  // Layout rebuilds asked for (one per change of the computed height).
  int rebuilds = 0;

  void Init() override;
  engine::RectTransform* GetProductRectTransform(const std::string& productId) override;
  engine::Vec3 GetTicketPosition() const;
  void UpdateItemActive();
  bool LayoutWidgets() override;
  void LateUpdate() override;

 private:
  TicketCounter tickets_;
};

}  // namespace driftholm
