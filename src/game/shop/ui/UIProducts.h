/*
 * Declares the widgets that tie one resource product each to its texts and buttons by overriding
 * the hooks of UIProductBase. cacheItem is a plain pointer into the object that the base's product
 * owns, so the two have to change together, as InitValue does. Chests and chest deals pass through
 * the chest window, while the others buy directly on a tap. The two machine widgets share drawing,
 * buying and effects in UIMachineProduct, which reaches the concrete product through Machine,
 * RewardTime and FlyType.
 */
#pragma once
// The widgets of the resource products: chests, coins, daily deals, diamonds, food and time
// machines, tickets. Each keeps its product a second time as its own class in cacheItem (empty
// when the bound product is of another class).
#include <memory>
#include <string>

#include "game/shop/Products.h"
#include "game/shop/ui/UIProductBase.h"
#include "game/ui/NaloButton.h"

namespace driftholm {

// Has no BuyComplete of its own, so a finished purchase plays no effect from this widget.
class UIChestProduct : public UIProductBase {
 public:
  ProductChest* cacheItem = nullptr;
  engine::Handle<engine::Text> txtProductName, txtCost;
  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyAction() override;
  void ReloadLanguage();
};

class UICoinProduct : public UIProductBase {
 public:
  ProductCoin* cacheItem = nullptr;
  engine::Handle<engine::Text> txtRewards, txtCost;
  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyAction() override;
  void BuyComplete() override;
};

class UIDailyProduct : public UIProductBase {
 public:
  ProductDaily* cacheItem = nullptr;
  engine::Handle<engine::Text> txtProductName, txtRewards, txtAdTime, txtAds, txtTicket, txtFree;
  engine::Handle<NaloButton> btnAds;
  engine::Handle<engine::Button> btnFree;
  engine::Handle<engine::GameObject> prouductIcon, reddot;
  // True when the deal's reward is a free chest: BuyProducts then opens the chest window and
  // BuyComplete flies nothing.
  bool isNeedChestWindow = false;
  // Seconds until Update writes the countdown again.
  float showTimer = 0;
  // The translated words before the countdown, renewed by ReloadLanguage.
  std::string nextInStr;

  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyComplete() override;
  void BuyProducts();
  void ReloadLanguage();
  void Update() override;

 protected:
  // Without the reset, a widget shown again could keep an old countdown for up to a second.
  void OnShown() override { showTimer = 0; }
};

class UIDiamondProduct : public UIProductBase {
 public:
  ProductDiamond* cacheItem = nullptr;
  engine::Handle<engine::Text> txtRewards, txtCostText;
  engine::Handle<engine::GameObject> firstTimeStatus;
  // Whether a tap may go on to the purchase. It starts true and is changed only for ad products,
  // since a paid pack has no claims to run out of.
  bool isHasAds = true;
  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyAction() override;
  void BuyComplete() override;
  void Update() override;

 private:
  // The product that cooldownToken_ belongs to, held so that the token can still be removed after
  // the widget has moved to another one.
  std::shared_ptr<ProductBase> cooled_;
  engine::EventToken cooldownToken_ = 0;
};

// What the food and time machines share: the reward minutes, the reward and the diamond price.
class UIMachineProduct : public UIProductBase {
 public:
  engine::Handle<engine::Text> txtProductName, txtRewards, txtCost;
  void UpdateValue() override;
  void BuyAction() override;

 protected:
  // Null while no product of the subclass's class is bound; the shared methods allow for that.
  virtual ProductDiamondBought* Machine() const = 0;
  virtual std::string RewardTime() const = 0;
  virtual ResourcesType FlyType() const = 0;
  void FlyRewards();
  void OnShown() override;
};

class UIFoodProduct : public UIMachineProduct {
 public:
  ProductFoodMachine* cacheItem = nullptr;
  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void BuyComplete() override { FlyRewards(); }

 protected:
  ProductDiamondBought* Machine() const override { return cacheItem; }
  std::string RewardTime() const override { return cacheItem ? cacheItem->GetShowRewardTime() : std::string(); }
  ResourcesType FlyType() const override { return ResourcesType::Food; }
};

class UIWoodProduct : public UIMachineProduct {
 public:
  ProductTimeMachine* cacheItem = nullptr;
  // Set once the clicks are bound; SetValue uses it to choose between full setup and a mere change
  // of product.
  bool isInit = false;
  void InitValue(std::shared_ptr<ProductBase> bound) override;
  // Rebinds an initialised widget to another time machine (the HUD's wood tips use it).
  void SetValue(std::shared_ptr<ProductBase> bound);
  void BuyComplete() override { FlyRewards(); }

 protected:
  ProductDiamondBought* Machine() const override { return cacheItem; }
  std::string RewardTime() const override { return cacheItem ? cacheItem->GetShowRewardTime() : std::string(); }
  ResourcesType FlyType() const override { return ResourcesType::Wood; }
};

class UITicketProduct : public UIProductBase {
 public:
  ProductTicket* cacheItem = nullptr;
  engine::Handle<engine::Text> txtRewards, txtCost;
  void InitValue(std::shared_ptr<ProductBase> bound) override;
  void UpdateValue() override;
  void BuyAction() override;
  void BuyComplete() override;

 protected:
  // May run before InitValue, as it is called on enabling; UpdateValue then finds no cacheItem and
  // returns.
  void OnShown() override { UpdateValue(); }
};

}  // namespace driftholm
