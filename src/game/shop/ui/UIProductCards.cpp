/*
 * Fills the shop's cards with their products. Init hands a card's widgets the products of its shop
 * list by index through BindList, except on the manager card, which binds two single products by
 * hand. The diamond and ticket cards also deactivate themselves in Init when their list has no
 * second pack on show. The ticket card alone keeps live state: its TicketCounter follows the
 * ticket amount, and UpdateValue swaps the packs for the no-ads block.
 */
#include "game/shop/ui/UIProductCards.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/G.h"
#include "game/shop/ShopManager.h"

namespace driftholm {

namespace {
ShopManager* Shop() { return ShopManager::Instance(); }

// The second product of a list, when there is one.
template <class P>
ProductBase* Second(const std::vector<std::shared_ptr<P>>& list) {
  return list.size() > 1 ? list[1].get() : nullptr;
}
}  // namespace

// Writes the amount first, so the text is filled even when there is no GameManager to subscribe
// to. The old subscription is detached from the manager it was made on, if that one still exists,
// and game_ is emptied before the early return.
void TicketCounter::Follow(const engine::Handle<engine::Text>& text, const engine::Object* owner) {
  SetText(text, TicketCountText());
  if (GameManager* old = game_.get()) old->DetachResCallback(subscription_);
  game_ = {};
  if (!engine::Runtime::TryCurrent() || GameManager::IsNull()) return;
  GameManager* gm = GameManager::Instance();
  game_ = engine::Handle<GameManager>(gm);
  subscription_ = gm->AttachResCallback(ResourcesType::Ticket, [text] { SetText(text, TicketCountText()); }, owner);
}

std::string TicketCountText() { return "x" + G::dc().GetItems(std::string(ToName(ResourcesType::Ticket))).GetValueText(""); }

void UIChestProductCard::Init() {
  engine::Log::Info("Init UIChestProductCard");
  BindList(Shop()->lstChest);
}

void UIDiamondProductCard::Init() {
  BindList(Shop()->lstDiamond);
  ProductBase* second = Second(Shop()->lstDiamond);
  if (!second || !second->IsShowUI()) gameObject()->SetActive(false);
}

void UIWoodProductCard::Init() { BindList(Shop()->lstTimeMachine); }
void UIDailyProductCard::Init() { BindList(Shop()->lstDaily); }
void UIFoodProductCard::Init() { BindList(Shop()->lstFoodMachine); }
void UICoinProductCard::Init() { BindList(Shop()->lstCoin); }

void UISpecialManagerProductCard::Init() {
  // The managers are single products outside any list, so each has a fixed slot.
  if (!lstProducts.empty() && lstProducts[0]) lstProducts[0]->InitValue(Shop()->incomeManager);
  if (lstProducts.size() > 1 && lstProducts[1]) lstProducts[1]->InitValue(Shop()->offlineManager);
}

void UITicketProductCard::Init() {
  BindList(Shop()->lstTicket);
  tickets_.Follow(txtAllTicket, this);
  UpdateValue();
  ProductBase* second = Second(Shop()->lstTicket);
  if (!second || !second->IsShowUI()) gameObject()->SetActive(false);
}

void UITicketProductCard::UpdateValue() {
  const bool noAds = ShopManager::IsNoAds();
  SetShown(noAdsObj, noAds);
  SetShown(ticketItemObj, !noAds);
  GetRectTransform()->SetSizeDelta({kWidth, noAds ? kNoAdsHeight : kHeight});
}

bool UITicketProductCard::LayoutWidgets() {
  // The packs sit in ticketItemObj at fixed places; the card's height follows no-ads alone.
  return false;
}

// Where bought tickets fly to; without an icon the card's own position serves.
engine::Vec3 UITicketProductCard::GetTicketPosition() const {
  engine::Image* icon = imgTicketIcon.get();
  return (icon ? icon->transform() : transform())->position();
}

}  // namespace driftholm
