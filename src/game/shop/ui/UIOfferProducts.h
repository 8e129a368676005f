#pragma once
// The widgets of the one-time offers (gift bags, star bundles, the special managers, the weekly
// package) and the discount card that holds them. All offers are paid: a buy button only sends
// the request, and the widgets follow the product's callbacks once the grant arrives.
#include <string>
#include <vector>

#include "game/shop/Products.h"
#include "game/shop/ui/UIProductBase.h"

namespace driftholm {

class Icons;

// Shown texts of a gift bag's rewards: the amount of each as a short value (a time machine's
// minutes followed by the minutes text).
std::vector<std::string> GiftBagRewardTexts(const ProductBase& product);
// A price shown struck through: the text "txtOldCost" and a line over it.
engine::Text* StruckPrice(engine::Transform* parent, engine::Vec2 at);

class UIDiscountProduct : public UIProductBase {
 public:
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
// does.
class UIWeeklyPackage : public UIProductBase {
 public:
  engine::Handle<engine::GameObject> buyStatus, getRewardStatus;
  engine::Handle<engine::Text> txtProductName, txtDescription, txtCost;
  engine::Handle<engine::Button> btnBuy;
  ProductWeeklyPackage* cacheItem = nullptr;

  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyComplete() override { UpdateValue(); }
  void BuyAction() override { BuyBtnOnClick(); }
  void BuyBtnOnClick();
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
};

}  // namespace driftholm
