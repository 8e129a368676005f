#pragma once
// The cards of the shop list, one class per group of products: each binds widget i to product i
// of its list of the shop manager.
#include "game/core/GameManager.h"
#include "game/shop/ui/UIProductBase.h"

namespace driftholm {

// A card's ticket counter: keeps a text at the player's tickets. Following again (the card set up
// anew) drops the earlier subscription, so one change redraws it once.
class TicketCounter {
 public:
  void Follow(const engine::Handle<engine::Text>& text, const engine::Object* owner);

 private:
  engine::Handle<GameManager> game_;
  ResSubscription subscription_;
};

class UIChestProductCard : public UIProductCardBase {
 public:
  void Init() override;
};

// Hides itself when the second pack is not offered (or the configuration has none).
class UIDiamondProductCard : public UIProductCardBase {
 public:
  void Init() override;
};

class UIWoodProductCard : public UIProductCardBase {
 public:
  void Init() override;
};

class UIDailyProductCard : public UIProductCardBase {
 public:
  void Init() override;
};

class UIFoodProductCard : public UIProductCardBase {
 public:
  void Init() override;
};

class UICoinProductCard : public UIProductCardBase {
 public:
  void Init() override;
};

class UISpecialManagerProductCard : public UIProductCardBase {
 public:
  void Init() override;
};

// The tickets held, and a short card without the packs once no-ads is owned.
class UITicketProductCard : public UIProductCardBase {
 public:
  static constexpr float kWidth = 750, kNoAdsHeight = 227, kHeight = 463;
  engine::Handle<engine::Text> txtAllTicket;
  engine::Handle<engine::Image> imgTicketIcon;
  engine::Handle<engine::GameObject> noAdsObj, ticketItemObj;

  void Init() override;
  void UpdateValue() override;
  engine::Vec3 GetTicketPosition() const;
  bool LayoutWidgets() override;

 private:
  TicketCounter tickets_;
};

// The player's tickets as the cards show them: "x" and the amount.
std::string TicketCountText();

}  // namespace driftholm
