/*
 * Runs the product widgets of the shop on one pattern. InitValue stores the product, casts it into
 * cacheItem, binds the clicks, subscribes to the product's callbacks and draws once. A tap buys
 * through BuyProduct, either directly or later from the chest window, which gets its purchase as a
 * callback. The product then calls back into UpdateValue and BuyComplete, which redraw and fly the
 * rewards. The drawing and buying methods return early while cacheItem is null, that is, when the
 * bound product is of another class.
 */
#include "game/shop/ui/UIProducts.h"

#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/core/AudioManager.h"
#include "game/progression/rewards/ChestOpenWindow.h"
#include "game/shop/ui/UIProductCards.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/Translate.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {

void ComeBackLater() { ToastManager::Show(Translate("Text_ComeBackLater"), 1); }

void PanelSound() {
  if (AudioManager::instance) AudioManager::instance->Show_UI();
}

std::string IconSprite(const UIProductBase& w) {
  engine::GameObject* icon = w.ProductIcon();
  engine::Image* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
  return image ? image->sprite : std::string();
}

// Gives 0 for a null product or one without base data, so an unchecked cacheItem may be passed.
int RewardValue(const ProductBase* p) { return p && p->baseData ? p->baseData->reward.value : 0; }

}  // namespace

// ------------------------------------------------------------------ chest

void UIChestProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  // The cast reads product, since `bound` has been moved into the base call and is empty by now.
  cacheItem = dynamic_cast<ProductChest*>(product.get());
  BindClicks([this] { BuyAction(); });
  SubscribeProduct(product.get());
  BindLanguage([this] { ReloadLanguage(); });
  ReloadLanguage();
}

// Also does the first drawing for InitValue. Only the name depends on the language; the cost is
// redrawn along with it.
void UIChestProduct::ReloadLanguage() {
  if (product) SetText(txtProductName, Translate(product->baseData->productName));
  UpdateValue();
}

void UIChestProduct::UpdateValue() {
  if (cacheItem) SetText(txtCost, std::to_string(cacheItem->GetOnceCost()));
}

// Buys nothing itself: it describes the chest to the chest window, and the purchase happens when
// that window calls BuyOnceProduct. The cost is a copy taken at the tap, while IsHasEnough asks
// the chest anew at each call.
void UIChestProduct::BuyAction() {
  if (!cacheItem) return;
  cacheItem->ClickProduct();
  ChestOpenView view;
  view.icon = IconSprite(*this);
  view.chestType = cacheItem->chestType();
  view.cost = cacheItem->GetOnceCost();
  ProductChest* chest = cacheItem;
  // Shares ownership with the callbacks below, so the raw chest pointer stays valid while the
  // window holds them, even if this widget is rebound or destroyed.
  std::shared_ptr<ProductBase> keep = product;
  view.IsHasEnough = [keep, chest] { return chest->IsHasEnough(); };
  view.IsNeedUpdateTips = [keep, chest] { return chest->IsUpdateAdsTime(); };
  view.GetAdRefreshTips = [keep, chest] { return chest->GetAdRefreshTips(); };
  view.BuyOnceProduct = [keep, chest] { chest->BuyProduct(1); };
  UIManager::Instance()->ShowPopUI(ChestOpenWindow::kName, PanelArgs{view});
}

// ------------------------------------------------------------------ coin

void UICoinProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductCoin*>(product.get());
  BindClicks([this] { BuyAction(); });
  SubscribeProduct(product.get());
  UpdateValue();
}

void UICoinProduct::UpdateValue() {
  if (!cacheItem) return;
  SetText(txtRewards, cacheItem->GetRewards().GetValueText(""));
  SetText(txtCost, std::to_string(cacheItem->GetOnceCost()));
  SetShown(btnRes, true);
}

void UICoinProduct::BuyAction() {
  if (!cacheItem) return;
  cacheItem->ClickProduct();
  // Coins fly only when BuyProduct reports success. The effect starts here because BuyComplete
  // merely redraws.
  if (cacheItem->BuyProduct(1)) UIEffect::FlyResources(ResourcesType::Coin, IconPosition(), RewardValue(cacheItem));
}

void UICoinProduct::BuyComplete() { UpdateValue(); }

// ------------------------------------------------------------------ daily deal

void UIDailyProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductDaily*>(product.get());
  // The widget itself, btnRes, the ad button and the free button all lead to BuyProducts, which
  // decides by the deal's counters and not by which button was tapped.
  BindClicks([this] { BuyProducts(); });
  if (NaloButton* ads = btnAds.get()) {
    BindClick(ads, [this] { BuyProducts(); });
    if (engine::Transform* dot = ads->transform()->Find("imgRedDot")) reddot = engine::Handle<engine::GameObject>(dot->gameObject());
  }
  BindClick(btnFree.get(), [this] { BuyProducts(); });
  if (!cacheItem) return;
  SetText(txtRewards, cacheItem->GetRewardsText());
  SubscribeProduct(product.get());
  // Decides the whole buying path: a free chest goes through the chest window, any other reward is
  // bought at once.
  isNeedChestWindow = cacheItem->rewardType == ResourcesType::FreeChest;
  BindLanguage([this] { ReloadLanguage(); });
  ReloadLanguage();
}

void UIDailyProduct::ReloadLanguage() {
  if (!cacheItem) return;
  SetText(txtProductName, cacheItem->GetProductName());
  // Kept translated, because Update needs it each time it rewrites the countdown.
  nextInStr = Translate("Text_NextIn");
  UpdateValue();
}

void UIDailyProduct::UpdateValue() {
  if (!cacheItem) return;
  // An open free claim takes the ad button's place. The ad texts and colour stay as they were
  // until freeCount is 0 and the widget is redrawn.
  if (cacheItem->freeCount > 0) {
    SetShown(btnFree, true);
    SetShown(btnAds, false);
    return;
  }
  SetShown(btnAds, true);
  SetShown(btnFree, false);
  const std::string c = cacheItem->GetAdCountText();
  SetText(txtAds, Translate("Text_Video") + c);
  SetText(txtTicket, "x1" + c);
  SetText(txtFree, Translate("Text_Free") + c);
  SetShown(reddot, cacheItem->IsHasAdsCount());
  if (NaloButton* ads = btnAds.get()) {
    ads->UpdateDifferentColor(cacheItem->IsHasAdsCount() ? ButtonColorType::ShopGreen : ButtonColorType::ShopGray);
  }
}

// Shows the time to the next refresh only while no ad claim is left; as soon as there is one, the
// text is emptied. showTimer loses the frame time and the text is written when it drops below 0,
// then it restarts at 1: at 0.1 s a frame, roughly once a second. From a timer of 0 the first
// frame with time passed writes at once.
void UIDailyProduct::Update() {
  if (!cacheItem) return;
  if (cacheItem->IsHasAdsCount()) {
    if (engine::Text* t = txtAdTime.get(); t && !t->text.empty()) t->text.clear();
    return;
  }
  showTimer -= engine::Runtime::Current().deltaTime();
  if (showTimer >= 0) return;
  showTimer = 1;
  SetText(txtAdTime, engine::Format("{0}<color=#FDB70D>{1}</color>", nextInStr, ProductDaily::nextRefreshTime));
}

void UIDailyProduct::BuyProducts() {
  if (!cacheItem) return;
  // Comes before the claim check, so the product hears of a tap even when nothing is left to
  // claim.
  cacheItem->ClickProduct();
  // The free claim is looked at first: a deal whose ad claims are spent may still be free today.
  if (cacheItem->freeCount <= 0 && cacheItem->adCurCount == 0) {
    ComeBackLater();
    return;
  }
  if (!isNeedChestWindow) {
    cacheItem->BuyProduct(1);
    return;
  }
  ChestOpenView view;
  view.icon = IconSprite(*this);
  view.chestType = cacheItem->rewardType;
  // The deal is paid by a free or an ad claim, and spent claims were turned away above. So the
  // window gets cost 0 and a check that always passes; isFree tells it which kind of claim is
  // being used.
  view.cost = 0;
  view.isFree = cacheItem->freeCount > 0;
  view.IsHasEnough = [] { return true; };
  view.IsNeedUpdateTips = [] { return false; };
  std::shared_ptr<ProductBase> keep = product;
  ProductDaily* deal = cacheItem;
  view.BuyOnceProduct = [keep, deal] { deal->BuyProduct(1); };
  UIManager::Instance()->ShowPopUI(ChestOpenWindow::kName, PanelArgs{view});
}

void UIDailyProduct::BuyComplete() {
  // Chest deals went through the chest window and fly nothing from here. For the others a fixed 10
  // is passed, whatever the deal's amount.
  if (cacheItem && !isNeedChestWindow) UIEffect::FlyResources(cacheItem->rewardType, IconPosition(), 10);
}

// ------------------------------------------------------------------ diamond pack

void UIDiamondProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductDiamond*>(product.get());
  BindClicks([this] { BuyAction(); });
  SubscribeProduct(product.get());
  // The ad cooldown's subscription follows the binding, like the product's callbacks.
  if (auto* old = dynamic_cast<ProductDiamond*>(cooled_.get())) old->AdCDUpdate.Remove(cooldownToken_);
  // Holding the product keeps it alive until the next binding, which must remove the token from
  // this very object.
  cooled_ = product;
  // The handler reads cacheItem when it fires, so the removal above matters: otherwise the former
  // product's cooldown would go on setting the flag from the new one.
  if (cacheItem) cooldownToken_ = cacheItem->AdCDUpdate.Add([this] { if (cacheItem->ads.isAdProduct) isHasAds = cacheItem->ads.adCurCount > 0; }, this);
  UpdateValue();
}

void UIDiamondProduct::UpdateValue() {
  if (!cacheItem) return;
  SetText(txtRewards, std::to_string(RewardValue(cacheItem)));
  // The first-purchase mark is for paid packs; an ad product never shows it.
  SetShown(firstTimeStatus, cacheItem->IsFirst() && !cacheItem->ads.isAdProduct);
  SetText(txtCostText, cacheItem->baseData->price);
  SetShown(btnRes, !cacheItem->ads.isAdProduct);
  // Written for ad products only. A widget that has held nothing but paid packs keeps the initial
  // true, and BuyAction goes straight to the purchase.
  if (cacheItem->ads.isAdProduct) isHasAds = cacheItem->GetCurTicketUse() > 0;
}

// Reads the claim count again each frame, so the flag BuyAction relies on does not depend on a
// callback having fired.
void UIDiamondProduct::Update() {
  if (cacheItem && cacheItem->ads.isAdProduct) isHasAds = cacheItem->ads.adCurCount > 0;
}

void UIDiamondProduct::BuyAction() {
  if (!cacheItem) return;
  if (isHasAds) {
    cacheItem->BuyProduct(1);
  } else {
    ComeBackLater();
  }
  PanelSound();
}

void UIDiamondProduct::BuyComplete() {
  UpdateValue();
  UIEffect::FlyResources(ResourcesType::Diamond, PositionOf(btnRes), 10);
}

// ------------------------------------------------------------------ machines

void UIMachineProduct::UpdateValue() {
  // The subclass's cacheItem seen as the common base class, so one body draws and buys for both
  // machines.
  ProductDiamondBought* m = Machine();
  if (!m) return;
  // The minutes text carries its own unit.
  SetText(txtProductName, RewardTime());
  SetText(txtRewards, m->GetRewards().GetValueOmit());
  SetText(txtCost, std::to_string(m->GetOnceCost()));
}

// Asks for the reward again at each showing; name and price wait for the next UpdateValue.
void UIMachineProduct::OnShown() {
  if (ProductDiamondBought* m = Machine()) SetText(txtRewards, m->GetRewards().GetValueOmit());
}

void UIMachineProduct::BuyAction() {
  ProductDiamondBought* m = Machine();
  if (!m) return;
  m->ClickProduct();
  m->BuyProduct(1);
}

// The shared BuyComplete of both machines; FlyType picks the resource that flies.
void UIMachineProduct::FlyRewards() {
  UIEffect::FlyResources(FlyType(), IconPosition(), RewardValue(Machine()));
  UpdateValue();
}

void UIFoodProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductFoodMachine*>(product.get());
  BindClicks([this] { BuyAction(); });
  SubscribeProduct(product.get());
  // Has to follow the cast: UpdateValue reaches the product through Machine(), which returns
  // cacheItem.
  UpdateValue();
}

void UIWoodProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductTimeMachine*>(product.get());
  BindClicks([this] { BuyAction(); });
  SubscribeProduct(product.get());
  isInit = true;
  UpdateValue();
}

// The first call does the full setup. Later calls leave the clicks alone, because the bound action
// looks up cacheItem at the tap and so buys from the new machine. Only the product's subscriptions
// have to move, and SubscribeProduct drops the old ones.
void UIWoodProduct::SetValue(std::shared_ptr<ProductBase> bound) {
  if (!isInit) {
    InitValue(std::move(bound));
    return;
  }
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductTimeMachine*>(product.get());
  SubscribeProduct(product.get());
  UpdateValue();
}

// ------------------------------------------------------------------ ticket pack

void UITicketProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductTicket*>(product.get());
  BindClicks([this] { BuyAction(); });
  SubscribeProduct(product.get());
  UpdateValue();
}

void UITicketProduct::UpdateValue() {
  if (!cacheItem) return;
  SetText(txtRewards, cacheItem->GetRewards().GetValueText(""));
  // The price is shown as the text in the base data, not as a diamond count from GetOnceCost.
  SetText(txtCost, cacheItem->baseData->price);
}

void UITicketProduct::BuyAction() {
  if (!cacheItem) return;
  cacheItem->BuyProduct(1);
  PanelSound();
}

// Tickets fly to the icon on the ticket card, which is found among the parents. A widget placed
// outside such a card plays no effect.
void UITicketProduct::BuyComplete() {
  auto* card = gameObject()->GetComponentInParent<UITicketProductCard>();
  if (!card) return;
  UIEffect::FlyResources(ResourcesType::Ticket, PositionOf(btnRes), card->GetTicketPosition(), RewardValue(cacheItem));
}

}  // namespace driftholm
