#pragma once
// The two offer pop-ups that appear outside the shop: "AllinOnePanel" and "NoviceGiftPanel". Each
// shows its gift bag's rewards and price and asks the store to sell it; the pop-up closes itself
// once the purchase is granted.
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/shop/Products.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class RewardItem;

// What both pop-ups share: the mask, the scaled-in root, the close and buy buttons.
class OfferPopup : public PanelBase {
 public:
  engine::Handle<engine::GameObject> mask, uiRoot;
  engine::Handle<engine::Button> btnClose, btnBuy;
  engine::Handle<engine::Text> txtCost;

  void ShowPanel() override;
  // Opened with arguments (the pop-ups take none) it opens all the same.
  void ShowPanel(const PanelArgs&) override { ShowPanel(); }
  void HidePanel() override { gameObject()->SetActive(false); }
  void CloseBtnOnClick();
  virtual void BuyBtnOnClick() = 0;

 protected:
  // Binds the buttons and closes the pop-up when `product`'s purchase completes.
  void BindOffer(ProductBase* product);
  virtual void Fill() {}
};

class AllinOnePanel : public OfferPopup {
 public:
  static constexpr const char* kName = "AllinOnePanel";
  std::vector<engine::Handle<engine::Text>> lstRewards;
  std::shared_ptr<ProductDiscount> allinOne;

  void Init() override;
  std::string GetName() override { return kName; }
  void UpdateValue();
  void BuyBtnOnClick() override;
  static void RegisterPrefab();

 protected:
  void Fill() override { UpdateValue(); }
};

class NoviceGiftPanel : public OfferPopup {
 public:
  static constexpr const char* kName = "NoviceGiftPanel";
  static constexpr float kPriceOffset = 19;
  std::vector<engine::Handle<RewardItem>> lstRewards;
  std::shared_ptr<ProductDiscount> noviceGift;
  // The original price, shown by the buy button's price animation.
  engine::Handle<engine::Text> txtOldCost;

  void Init() override;
  std::string GetName() override { return kName; }
  void UpdateReward();
  void BuyBtnOnClick() override;
  static void RegisterPrefab();

 protected:
  void Fill() override { UpdateReward(); }
};

}  // namespace driftholm
