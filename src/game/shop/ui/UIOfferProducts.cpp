/*
 * Fills the shop's offer widgets from their products and sends purchases when they are clicked. A
 * widget's InitValue stores the product, subscribes to its callbacks, binds the clicks and then
 * draws itself; later product callbacks come back through UpdateValue and BuyComplete. Buy clicks
 * end in RequestPurchase, which blocks the button while the request starts. The discount card
 * binds the widgets to the shop's products, hides itself when none of them is active, and stacks
 * the active ones every frame. Its callbacks have to be attached before the widgets are bound,
 * because binding can already change their visibility.
 */
#include "game/shop/ui/UIOfferProducts.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/shop/PriceDisplayAnimator.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/UIProductCards.h"
#include "game/ui/Icons.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/Translate.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {

// Rewards of these types carry minutes in their value, so callers print the number with the
// minutes text instead of formatting it as a currency amount.
bool IsTimeMachine(ResourcesType t) {
  return t == ResourcesType::TimeMachine1 || t == ResourcesType::TimeMachine2 || t == ResourcesType::TimeMachine3;
}

// The buy button comes back after one frame, or two while the purchase request is still open.
engine::Routine ReenableAfterRequest(engine::Handle<engine::Button> button, std::shared_ptr<ProductBase> product) {
  // Both parameters are taken by value, so the coroutine holds its own handle and its own share of
  // the product across the waits, whatever happens to the widget's members meanwhile.
  co_await engine::NextFrame{};
  if (product && !product->isBuyFinish) co_await engine::NextFrame{};
  // The handle is resolved only after the waits, since the button may have gone in between.
  if (engine::Button* b = button.get()) b->SetInteractable(true);
}

// Disables the button and sends the purchase; false when the button was already waiting.
bool RequestPurchase(engine::Component* owner, const engine::Handle<engine::Button>& btnBuy,
                     const std::shared_ptr<ProductBase>& product) {
  // A missing button does not stop the purchase: only a missing product or a button that is
  // present but not interactable does.
  engine::Button* b = btnBuy.get();
  if (!product || (b && !b->interactable())) return false;
  // Blocking comes before the request, so a second click that arrives before the button is
  // released is turned away by the check above.
  if (b) b->SetInteractable(false);
  product->BuyProduct(1);
  owner->StartCoroutine(ReenableAfterRequest(btnBuy, product));
  return true;
}

// Gives null for a null product, which lets callers test the bag alone. The pointer belongs to the
// product's data and is not to be kept past it.
const GiftBagData* Bag(const ProductBase* p) { return p ? p->GetData<GiftBagData>() : nullptr; }

}  // namespace

std::vector<std::string> GiftBagRewardTexts(const ProductBase& product) {
  std::vector<std::string> texts;
  const GiftBagData* bag = Bag(&product);
  if (!bag) return texts;
  // One text is pushed per reward, in order, so texts[i] always describes lstRewards[i].
  // UIDiscountProduct::UpdateRewardShow pairs the texts with the icons by that index.
  for (const ResData& r : bag->lstRewards) {
    texts.push_back(IsTimeMachine(r.eType) ? std::to_string(r.value) + Translate("Text_Minu") : r.GetCurrency().GetValueOmit());
  }
  return texts;
}

PriceDisplayAnimator* AddPriceAnimation(engine::Button* button, engine::Text* price, const ProductBase& product, float offset) {
  // Null tells the caller that no animation applies; ShowPrice uses this to go back to a plain
  // price.
  if (!button || !price || !product.baseData || !product.baseData->IsHasDiscount()) return nullptr;
  auto* animator = button->gameObject()->GetComponent<PriceDisplayAnimator>();
  // The copy and the animator are made on the first call for a button. Later calls find the
  // animator and only hand it new prices, so binding again does not pile up copies of the price
  // text.
  if (!animator) {
    // The copy gets the same parent as the price, so both texts share one coordinate space and the
    // copy starts out with the price's look.
    engine::GameObject* copy = engine::Instantiate(price->gameObject(), price->transform()->parent());
    copy->SetName("txtOldCost");
    animator = button->gameObject()->AddComponent<PriceDisplayAnimator>();
    animator->SetText(copy->GetComponent<engine::Text>(), price);
    // The faded original price needs a deeper ground to stay readable.
    if (auto* ground = button->gameObject()->GetComponent<engine::Image>()) ground->color = {0.45f, 0.45f, 0.45f, 1};
  }
  animator->SetPrices(product.baseData->GetOriginalCost(), product.baseData->price, offset);
  animator->PlayLoopAnimation();
  animator->SetAutoUpdatePrice(product.productId());
  // A hidden button plays it when it shows.
  if (button->gameObject()->activeInHierarchy()) animator->StartAnimation();
  return animator;
}

// Accepts a null button and a button without an animator; both give null.
engine::Text* AnimatedOldPrice(engine::Button* button) {
  auto* animator = button ? button->gameObject()->GetComponent<PriceDisplayAnimator>() : nullptr;
  return animator ? animator->originalPriceText.get() : nullptr;
}

namespace weeklytext {

// With a reward value of 2 and the separator " +", the text is the limit's name, " +2" and the
// hour text. Missing base data counts as 0 hours.
std::string Offline(const ProductWeeklyPackage& p, const std::string& separator) {
  const int hours = p.baseData ? p.baseData->reward.value : 0;
  return Translate("Text_OfflineLimit") + separator + std::to_string(hours) + Translate("Text_Hour");
}

std::string PerDay(const ResData& r) { return "(" + r.GetCurrency().GetValueOmit() + "/" + Translate("Text_Day") + ")"; }

std::string Claim(const ProductWeeklyPackage& p) { return Translate("Button_Claim") + "\n" + p.GetRewardCountText(); }

std::string Finish(const ProductWeeklyPackage& p) { return Translate("Button_Finish") + "\n" + p.GetRewardCountText(); }

std::string Waiting(const std::string& nextIn, const std::string& time, const ProductWeeklyPackage& p) {
  return nextIn + time + "\n" + p.GetRewardCountText();
}

}  // namespace weeklytext

// ------------------------------------------------------------------ offer widget

engine::Vec2 UIDiscountProduct::SalesLabelAt() const {
  constexpr float kLabelHeight = 40, kMargin = 8;
  // For a widget 200 high the result is {8, -152}: the height less the label's 40 and the margin
  // of 8, negated because y grows upwards.
  const float height = gameObject()->rectTransform()->rect().height;
  return {kMargin, -(height - kLabelHeight - kMargin)};
}

// The base call takes over `bound`, so everything after it reads `product`. UpdateRewardShow is
// virtual: for a star bundle the override runs here, before MaterialBundleUpdate has picked the
// current bundle.
void UIDiscountProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  // Becomes null when the product is of another type. The raw pointer stays valid only as long as
  // `product` holds the same object.
  cacheItem = dynamic_cast<ProductDiscount*>(product.get());
  SubscribeProduct(product.get());
  BindClicks([this] { BuyBtnOnClick(); });
  // BindClick keeps one handler per button, so if btnRes and btnBuy are the same button this
  // replaces the handler set by BindClicks, and one click does not buy twice.
  BindClick(btnBuy.get(), [this] { BuyBtnOnClick(); });
  // While this is false, OnShown leaves the rewards as they are; they are refreshed by explicit
  // calls only.
  isOnEnableUpdate = false;
  UpdateRewardShow();
  UpdateValue();
  ShowPrice();
}

void UIDiscountProduct::ShowPrice() {
  if (!product) return;
  SetText(txtCost, product->baseData->price);
  if (!AddPriceAnimation(btnBuy.get(), txtCost.get(), *product, kPriceOffset)) {
    // A bag without a discount shows its price alone.
    if (auto* animator = btnBuy ? btnBuy->gameObject()->GetComponent<PriceDisplayAnimator>() : nullptr) {
      // The animator may be stopped halfway through its loop, so opacity and position are put back
      // before it is destroyed. Otherwise the plain price could stay faded or shifted.
      if (animator->discountGroup) animator->discountGroup->alpha = 1;
      if (animator->discountRT) animator->discountRT->SetAnchoredPosition(animator->discountStartPos);
      engine::Destroy(animator);
    }
    SetShown(txtOldCost, false);
    return;
  }
  // Keeps hold of the animator's original-price text, so that a later call for a product without a
  // discount can hide it.
  txtOldCost = engine::Handle<engine::Text>(AnimatedOldPrice(btnBuy.get()));
}

void UIDiscountProduct::UpdateRewardShow() {
  // Layouts without reward texts have nothing to fill.
  if (lstRewardText.empty() || !product) return;
  const std::vector<std::string> texts = GiftBagRewardTexts(*product);
  const GiftBagData* bag = Bag(product.get());
  // Walks the slots, not the rewards: with three slots and two rewards the third slot is hidden,
  // and rewards beyond the last slot are not shown.
  for (std::size_t i = 0; i < lstRewardText.size(); ++i) {
    engine::Text* slot = lstRewardText[i].get();
    if (!slot) continue;
    const bool shown = i < texts.size();
    SetShown(slot->gameObject(), shown);
    // A text placed directly under the widget has the widget as its parent. Without the second
    // test, an unused slot would hide the whole offer.
    engine::Transform* parent = slot->transform()->parent();
    // A reward slot is the text's frame: it goes with its text.
    if (parent && parent != transform()) SetShown(parent->gameObject(), shown);
    if (!shown) continue;
    slot->text = texts[i];
    Icons* icon = parent ? parent->gameObject()->GetComponentInChildren<Icons>(true) : nullptr;
    if (icon) {
      // `bag` cannot be null here: a shown slot means there is at least one text, and texts come
      // only from a bag.
      icon->ShowIcon(bag->lstRewards[i].eType);
    } else {
      engine::Log::Error("没有找到icons" + slot->gameObject()->name());
    }
  }
}

// The callback is held back when nothing changed. The discount card listens to it to recompute its
// own visibility, so it runs only on a real switch.
void UIDiscountProduct::ShowWidget(bool shown) {
  const bool was = gameObject()->activeSelf();
  SetShown(gameObject(), shown);
  if (was != shown) ActiveCallback.Invoke();
}

// No product counts as hidden.
void UIDiscountProduct::UpdateValue() { ShowWidget(product && product->IsShowUI()); }

void UIDiscountProduct::BuyBtnOnClick() { RequestPurchase(this, btnBuy, product); }

// Runs from the product's purchase callback. The button is released at once rather than waiting
// for the coroutine, and the enclosing card's callback is raised even if this widget's visibility
// stayed the same.
void UIDiscountProduct::BuyComplete() {
  UpdateValue();
  if (engine::Button* b = btnBuy.get()) b->SetInteractable(true);
  if (auto* card = gameObject()->GetComponentInParent<UIProductCardBase>()) card->UpdateActiveCallback.Invoke();
}

// ------------------------------------------------------------------ star bundle

void UIMaterialBundleProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  // The given product only serves as a start: MaterialBundleUpdate replaces it with the shop's
  // current bundle if there is one, and hides the widget if there is none.
  UIDiscountProduct::InitValue(std::move(bound));
  MaterialBundleUpdate();
  // Without a shop there are no events to follow, and the language binding below is skipped too.
  if (ShopManager::IsNull()) return;
  ShopManager* shop = ShopManager::Instance();
  // Bound again (the window reset): the shop's events keep one subscription of this widget.
  if (ShopManager* old = bundleShop_.get()) {
    // The tokens belong to the shop that issued them, so they are removed through the remembered
    // handle and not through the current instance.
    old->MaterialBundleTimeEvent.Remove(timeToken_);
    old->MaterialBundleChangeEvent.Remove(changeToken_);
  }
  bundleShop_ = engine::Handle<ShopManager>(shop);
  timeToken_ = shop->MaterialBundleTimeEvent.Add([this](std::string t) { UpdateTime(t); }, this);
  // The shop raises this when the bundle on offer changes; the widget then fetches the new one
  // itself, as the event carries no data.
  changeToken_ = shop->MaterialBundleChangeEvent.Add([this] { MaterialBundleUpdate(); }, this);
  BindLanguage([this] { ReloadLanguage(); });
}

void UIMaterialBundleProduct::MaterialBundleUpdate() {
  std::shared_ptr<ProductMaterialBundle> offered = ShopManager::IsNull() ? nullptr : ShopManager::Instance()->curMaterialBundle;
  if (offered) {
    // These three must change together. `product` owns the bundle, while cacheItem and
    // productMaterialBundle are raw pointers into the same object.
    product = offered;
    cacheItem = offered.get();
    productMaterialBundle = offered.get();
    SubscribeProduct(offered.get());
    // Needs productMaterialBundle to be set already, since the override reads its rewards from
    // there and not from `product`.
    UpdateRewardShow();
    UIDiscountProduct::UpdateValue();
    ShowPrice();
    UpdateMBValue();
    ReloadLanguage();
    return;
  }
  // `product` keeps the previous bundle, so cacheItem still points at a living object. Clearing
  // productMaterialBundle alone is what hides the widget.
  productMaterialBundle = nullptr;
  UpdateMBValue();
}

void UIMaterialBundleProduct::UpdateMBValue() {
  // A bundle has to be on offer, and its product must also agree to be shown.
  ShowWidget(productMaterialBundle != nullptr && (!product || product->IsShowUI()));
}

void UIMaterialBundleProduct::UpdateRewardShow() {
  const GiftBagData* bag = productMaterialBundle ? Bag(productMaterialBundle) : nullptr;
  // All slots are hidden first and the used ones shown again below, so a bundle with fewer rewards
  // leaves no old ones behind.
  for (const auto& h : icons) {
    if (Icons* icon = h.get(); icon && icon->transform()->parent()) SetShown(icon->transform()->parent()->gameObject(), false);
  }
  if (!bag) return;
  for (std::size_t i = 0; i < bag->lstRewards.size() && i < icons.size(); ++i) {
    Icons* icon = icons[i].get();
    engine::Transform* slot = icon ? icon->transform()->parent() : nullptr;
    // The slot is found through the icon's parent. Its last child must be the minutes text and the
    // one before it the amount; a slot with fewer than two children stays hidden.
    if (!slot || slot->childCount() < 2) continue;
    const ResData& r = bag->lstRewards[i];
    icon->ShowIcon(r.eType);
    engine::GameObject* minutes = slot->GetChild(slot->childCount() - 1)->gameObject();
    engine::GameObject* amount = slot->GetChild(slot->childCount() - 2)->gameObject();
    engine::Text* amountText = amount->GetComponent<engine::Text>();
    if (IsTimeMachine(r.eType)) {
      SetShown(minutes, true);
      if (auto* t = minutes->GetComponent<engine::Text>()) t->text = std::to_string(r.value) + Translate("Text_Minu");
      // The amount shown for a time machine is GetWoodIncome() times its minutes: an income of 100
      // and a value of 30 give 3000 before shortening. Without a game manager a default Currency
      // is used.
      Currency wood = GameManager::IsNull() ? Currency() : GameManager::Instance()->GetWoodIncome();
      if (amountText) amountText->text = (wood * r.value).GetValueOmit();
      // The amount sits 11 units further right when the minutes text is shown. Both branches set
      // the position because a slot may be used for either kind in turn.
      amount->rectTransform()->SetAnchoredPosition({63.5f, 0});
    } else {
      SetShown(minutes, false);
      if (amountText) amountText->text = r.GetCurrency().GetValueOmit();
      amount->rectTransform()->SetAnchoredPosition({52.5f, 0});
    }
    SetShown(slot->gameObject(), true);
  }
}

void UIMaterialBundleProduct::ReloadLanguage() {
  if (!productMaterialBundle) return;
  const GiftBagData* bag = Bag(productMaterialBundle);
  std::string title = Translate("ShopPanel_StarPackage");
  // Only the first '*' is replaced, and only when the bag is known: a translation "* Star Pack"
  // with StarLevel 3 becomes "3 Star Pack". A translation without the mark is used as it is.
  if (auto star = title.find('*'); star != std::string::npos && bag) title.replace(star, 1, std::to_string(bag->StarLevel));
  SetText(TitleText, title);
  SetText(TitleText2, title);
  if (bag) {
    SetText(DecText, Translate(bag->DecLanguage));
    SetText(OffText, Translate(bag->OffLanguage));
  }
}

// ------------------------------------------------------------------ special managers

void UISpecialManagerProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  // The clicks on the widget and on the button share one handler, and the first drawing comes
  // last, once the product is subscribed.
  UIProductBase::InitValue(std::move(bound));
  SubscribeProduct(product.get());
  BindClicks([this] { BuyBtnOnClick(); });
  BindClick(btnBuy.get(), [this] { BuyBtnOnClick(); });
  UpdateValue();
}

void UISpecialManagerProduct::UpdateValue() {
  if (!product) return;
  SetText(txtCost, product->baseData->price);
  // The button and the bought mark exclude each other, both following isBuyComlete.
  SetShown(btnBuy, !product->isBuyComlete);
  SetShown(buyCompleteStatus, product->isBuyComlete);
  // The state is read before and after the switch, so the callback is raised only when the
  // visibility really changed.
  const bool was = gameObject()->activeSelf();
  SetShown(gameObject(), product->IsShowUI());
  if (was != gameObject()->activeSelf()) ActiveCallback.Invoke();
}

void UISpecialManagerProduct::BuyBtnOnClick() {
  // An owned manager is not sold twice.
  if (product && product->isBuyComlete) return;
  RequestPurchase(this, btnBuy, product);
}

void UISpecialManagerProduct::BuyComplete() {
  // The update comes first and hides the button once the product counts as bought; releasing it
  // afterwards only matters if it is still on show.
  UpdateValue();
  if (engine::Button* b = btnBuy.get()) b->SetInteractable(true);
}

// ------------------------------------------------------------------ weekly package

void UIWeeklyPackage::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  imgRoot = engine::Handle<engine::Image>(gameObject()->GetComponent<engine::Image>());
  cacheItem = dynamic_cast<ProductWeeklyPackage*>(product.get());
  SubscribeProduct(product.get());
  // Any other kind of product hides the widget and ends the binding here, so the code below may
  // use cacheItem freely.
  if (!cacheItem) {
    SetShown(gameObject(), false);
    return;
  }
  // A second binding drops the first's countdowns.
  if (auto* old = dynamic_cast<ProductWeeklyPackage*>(timed_.get())) {
    old->UpdateRewardTime.Remove(timeToken_);
    old->UpdateTimeLeft.Remove(leftToken_);
  }
  // Holding the product here keeps it alive after `product` has moved on, so the next binding can
  // still remove its countdown subscriptions.
  timed_ = product;
  timeToken_ = cacheItem->UpdateRewardTime.Add([this](std::string t) { UpdateTime(t); }, this);
  leftToken_ = cacheItem->UpdateTimeLeft.Add([this](std::string t) { UpdateTimeLeft(t); }, this);
  BindClick(btnBuy.get(), [this] { BuyBtnOnClick(); });
  BindClick(btnClaim.get(), [this] { ClaimBtnOnClick(); });
  BindClick(btnWaitting.get(), [] { ToastManager::Show(Translate("Text_ComeBackLater"), 1); });
  // A click anywhere on the card goes through BuyAction, which buys only while no period runs; the
  // buy button calls the purchase directly.
  BindClicks([this] { BuyAction(); });
  BindLanguage([this] { ReloadLanguage(); });
  SetText(txtCost, cacheItem->baseData->price);
  if (Icons* i = offlineTimeReward.get()) i->ShowIcon(cacheItem->baseData->reward.eType);
  if (Icons* i = offlineTimeTotal.get()) i->ShowIcon(cacheItem->baseData->reward.eType);
  const std::vector<ResData>& rewards = cacheItem->GetShowRewards();
  // Reset for each binding and then set by any displayed Ticket reward. ShowTicketEffect relies on
  // it.
  isHasTicket = false;
  for (std::size_t i = 0; i < lstReward.size(); ++i) {
    engine::GameObject* slot = lstReward[i].get();
    // The daily and total slots share one index, and the list of totals may be shorter.
    engine::GameObject* total = i < lstTotalRewards.size() ? lstTotalRewards[i].get() : nullptr;
    const bool shown = i < rewards.size();
    SetShown(slot, shown);
    SetShown(total, shown);
    if (!shown || !slot) continue;
    const ResData& r = rewards[i];
    if (Icons* icon = slot->GetComponentInChildren<Icons>(true)) icon->ShowIcon(r.eType);
    if (total) {
      if (Icons* icon = total->GetComponentInChildren<Icons>(true)) icon->ShowIcon(r.eType);
    }
    isHasTicket = isHasTicket || r.eType == ResourcesType::Ticket;
    // The amount is found by the child's name, so the layout must keep "txtReward"; ReloadLanguage
    // uses the same name for the totals.
    engine::Transform* text = slot->transform()->Find("txtReward");
    engine::Text* t = text ? text->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (t) {
      t->text = r.GetCurrency().GetValueOmit();
    } else {
      engine::Log::Error("没有找到显示奖励的文本 " + slot->name());
    }
  }
  // Comes before the price animation because UpdateValue decides whether the buy button is shown,
  // and AddPriceAnimation starts at once only on a button that is active.
  UpdateValue();
  AddPriceAnimation(btnBuy.get(), txtCost.get(), *cacheItem, kPriceOffset);
}

void UIWeeklyPackage::UpdateValue() {
  if (!cacheItem) return;
  const bool active = cacheItem->IsActive();
  SetShown(buyStatus, !active);
  SetShown(getRewardStatus, active);
  curRewardCountText = cacheItem->GetRewardCountText();
  SetShown(btnBuy, cacheItem->IsShowBuyButton());
  SetShown(btnClaim, cacheItem->isTodayHasRewards);
  SetShown(btnWaitting, cacheItem->IsShowWaittingButton());
  // The parent is the text's frame, so the remaining time disappears together with it while no
  // period runs.
  if (engine::Text* t = txtAllTime.get(); t && t->transform()->parent()) SetShown(t->transform()->parent()->gameObject(), active);
  if (active && cacheItem->isWeelyRewardFinish) SetText(txtTime, weeklytext::Finish(*cacheItem));
  // The card wears the picture of the view it shows; its size stays the layout's.
  engine::GameObject* view = active ? getRewardStatus.get() : buyStatus.get();
  engine::Image* viewImage = view ? view->GetComponent<engine::Image>() : nullptr;
  if (engine::Image* img = imgRoot.get(); img && viewImage) img->sprite = viewImage->sprite;
  // The texts depend on the state as well as the language, for example the count on the claim
  // button, so each update writes them again.
  ReloadLanguage();
  SetShown(gameObject(), cacheItem->IsShowUI());
}

void UIWeeklyPackage::ReloadLanguage() {
  if (!cacheItem) return;
  // The keys come in a fixed order: product name, tips, description.
  const auto keys = cacheItem->GetUIShowTextKey();
  SetText(txtProductName, Translate(keys[0]));
  SetText(txtTipsName, Translate(keys[1]));
  SetText(txtDescription, Translate(keys[2]));
  // The reward view puts the hours on a line of their own; the total view keeps them on the same
  // line.
  SetText(txtOfflineTime, weeklytext::Offline(*cacheItem, "\n+"));
  SetText(txtOfflineTimeTotal, weeklytext::Offline(*cacheItem, " +"));
  // Kept because each countdown tick builds its text from it. After a language change the waiting
  // button follows with the next tick.
  cacheNextInText = Translate("Text_NextIn");
  SetText(txtClaim, weeklytext::Claim(*cacheItem));
  if (cacheItem->IsActive() && cacheItem->isWeelyRewardFinish) SetText(txtTime, weeklytext::Finish(*cacheItem));
  const std::vector<ResData>& rewards = cacheItem->GetShowRewards();
  // The totals show seven days' worth, whatever the period's length.
  for (std::size_t i = 0; i < lstTotalRewards.size() && i < rewards.size(); ++i) {
    engine::GameObject* slot = lstTotalRewards[i].get();
    engine::Transform* text = slot ? slot->transform()->Find("txtReward") : nullptr;
    engine::TextGraphic* t = text ? text->gameObject()->GetComponent<engine::TextGraphic>() : nullptr;
    if (!t) continue;
    const ResData& r = rewards[i];
    // A reward of 20 per day shows as 140 followed by "(20/", the day text and ")". The ticket
    // keeps both on one line; other rewards put the daily part below in a smaller size.
    const std::string week = (r.GetCurrency() * 7).GetValueOmit();
    t->text = r.eType == ResourcesType::Ticket ? week + weeklytext::PerDay(r) : week + "\n<size=16>" + weeklytext::PerDay(r) + "</size>";
  }
}

void UIWeeklyPackage::UpdateTime(const std::string& time) {
  if (cacheItem) SetText(txtTime, weeklytext::Waiting(cacheNextInText, time, *cacheItem));
}

void UIWeeklyPackage::BuyAction() {
  // A click on the card during a running period does nothing; claiming is left to its own button.
  if (cacheItem && !cacheItem->IsActive()) BuyBtnOnClick();
}

void UIWeeklyPackage::BuyBtnOnClick() { RequestPurchase(this, btnBuy, product); }

void UIWeeklyPackage::ClaimBtnOnClick() {
  if (!cacheItem) return;
  // The claim goes first; the flight afterwards is only for show and grants nothing.
  cacheItem->GetCurRewards();
  ShowTicketEffect();
}

void UIWeeklyPackage::ShowTicketEffect() {
  // Cleared up front, so every early return below reports zero tickets flown.
  ticketsFlown = 0;
  if (!cacheItem || !isHasTicket) return;
  // The flight needs a target, the ticket icon of the discount card. Placed anywhere else, the
  // widget skips the effect.
  auto* card = gameObject()->GetComponentInParent<UIDiscountProductCard>();
  if (!card) return;
  for (const ResData& r : cacheItem->GetShowRewards()) {
    if (r.eType != ResourcesType::Ticket) continue;
    // Recorded before the effect is tried, so the count is set even when UIEffect is absent. Only
    // the first Ticket reward counts.
    ticketsFlown = r.value;
    if (!UIEffect::IsNull()) UIEffect::FlyResources(ResourcesType::Ticket, PositionOf(btnClaim), card->GetTicketPosition(), r.value);
    return;
  }
}

// ------------------------------------------------------------------ discount card

void UIDiscountProductCard::Init() {
  tickets_.Follow(txtAllTicket, this);
  // The offers are found by position, so lstProducts has to be filled before this runs and its
  // order matters. An index past the end, or a widget of another type, leaves that handle empty
  // and the offer is skipped.
  auto slot = [this](std::size_t i) { return i < lstProducts.size() ? lstProducts[i].get() : nullptr; };
  noviceGiftPack = engine::Handle<UIDiscountProduct>(dynamic_cast<UIDiscountProduct*>(slot(0)));
  allInOne = engine::Handle<UIDiscountProduct>(dynamic_cast<UIDiscountProduct*>(slot(1)));
  materialBundle = engine::Handle<UIMaterialBundleProduct>(dynamic_cast<UIMaterialBundleProduct*>(slot(2)));
  weeklyPackage = engine::Handle<UIWeeklyPackage>(dynamic_cast<UIWeeklyPackage*>(slot(3)));
  advancedPack = engine::Handle<UIDiscountProduct>(dynamic_cast<UIDiscountProduct*>(slot(4)));
  for (UIDiscountProduct* w : {noviceGiftPack.get(), advancedPack.get(), allInOne.get(),
                               static_cast<UIDiscountProduct*>(materialBundle.get())}) {
    // SetUpdateActive drops the earlier callback first, so running Init again leaves one. Attached
    // before the bindings below, it also catches visibility changes they cause.
    if (w) w->SetUpdateActive([this] { UpdateItemActive(); });
  }
  ShopManager* shop = ShopManager::Instance();
  if (auto* w = noviceGiftPack.get()) w->InitValue(shop->noviceGiftItem);
  if (auto* w = allInOne.get()) w->InitValue(shop->allinOneItem);
  if (auto* w = materialBundle.get()) w->InitValue(shop->MaterialBundleList.empty() ? nullptr : shop->MaterialBundleList[0]);
  if (auto* w = weeklyPackage.get()) w->InitValue(shop->weeklyPackage);
  if (auto* w = advancedPack.get()) w->InitValue(shop->advancedPack);
  // A binding that changed no visibility raised no callback, so the card's state is settled once
  // more at the end.
  UpdateItemActive();
}

void UIDiscountProductCard::UpdateItemActive() {
  bool visible = false;
  // Tests each widget's own flag. In a hidden card no child is active in the hierarchy, so a test
  // of that would never bring the card back.
  for (const auto& h : lstProducts) visible = visible || (h && h->gameObject()->activeSelf());
  // UpdateActive raises its callback on each call, hence the check for a change.
  if (visible != gameObject()->activeSelf()) UpdateActive(visible);
}

engine::RectTransform* UIDiscountProductCard::GetProductRectTransform(const std::string& productId) {
  if (productId.empty()) return nullptr;
  for (const auto& h : lstProducts) {
    UIProductBase* w = h.get();
    // A hidden offer is not returned even if its id matches, so callers must be ready for null.
    if (w && w->product && w->product->productId() == productId && w->gameObject()->activeSelf()) return w->gameObject()->rectTransform();
  }
  return nullptr;
}

engine::Vec3 UIDiscountProductCard::GetTicketPosition() const {
  engine::Image* icon = imgTicketIcon.get();
  // Falls back to the card itself, so the flight always has a target.
  return (icon ? icon->transform() : transform())->position();
}

bool UIDiscountProductCard::LayoutWidgets() {
  engine::RectTransform* content = productContent.get();
  if (!content) return false;
  // The offers stack from the top of the content, in child order.
  float y = 0;
  for (int i = 0; i < content->childCount(); ++i) {
    engine::GameObject* child = content->GetChild(i)->gameObject();
    if (!child->GetComponent<UIProductBase>() || !child->activeSelf()) continue;
    engine::RectTransform* r = child->rectTransform();
    // Positions are the centres, hence the half height. Heights of 200 and 100 give y = -100 and
    // -262, and a content height of 324, which includes the gap of 12 after the last offer.
    r->SetAnchoredPosition({0, -y - r->sizeDelta().y / 2});
    y += r->sizeDelta().y + 12;
  }
  content->SetSizeDelta({content->sizeDelta().x, y});
  // This override never reports a move; LateUpdate detects height changes on its own.
  return false;
}

void UIDiscountProductCard::LateUpdate() {
  engine::RectTransform* content = productContent.get();
  engine::RectTransform* cardRect = productCard.get();
  if (!content || !cardRect) return;
  // Runs every frame and before the height is read, because it sets the content's size. A content
  // height of 324 makes the card 417 high.
  LayoutWidgets();
  const float h = content->sizeDelta().y + cardOffset;
  cardRect->SetSizeDelta({cardRect->sizeDelta().x, h});
  // The tolerance keeps rounding noise from counting as a change; `rebuilds` grows by one per real
  // change.
  if (std::fabs(h - lastContentSize) >= 0.001f) {
    lastContentSize = h;
    ++rebuilds;
  }
}

}  // namespace driftholm
