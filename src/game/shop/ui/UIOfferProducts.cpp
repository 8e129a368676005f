#include "game/shop/ui/UIOfferProducts.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/UIProductCards.h"
#include "game/ui/Icons.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Translate.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {

bool IsTimeMachine(ResourcesType t) {
  return t == ResourcesType::TimeMachine1 || t == ResourcesType::TimeMachine2 || t == ResourcesType::TimeMachine3;
}

// The buy button comes back after one frame, or two while the purchase request is still open.
engine::Routine ReenableAfterRequest(engine::Handle<engine::Button> button, std::shared_ptr<ProductBase> product) {
  co_await engine::NextFrame{};
  if (product && !product->isBuyFinish) co_await engine::NextFrame{};
  if (engine::Button* b = button.get()) b->SetInteractable(true);
}

// Disables the button and sends the purchase; false when the button was already waiting.
bool RequestPurchase(engine::Component* owner, const engine::Handle<engine::Button>& btnBuy,
                     const std::shared_ptr<ProductBase>& product) {
  engine::Button* b = btnBuy.get();
  if (!product || (b && !b->interactable())) return false;
  if (b) b->SetInteractable(false);
  product->BuyProduct(1);
  owner->StartCoroutine(ReenableAfterRequest(btnBuy, product));
  return true;
}

const GiftBagData* Bag(const ProductBase* p) { return p ? p->GetData<GiftBagData>() : nullptr; }

}  // namespace

std::vector<std::string> GiftBagRewardTexts(const ProductBase& product) {
  std::vector<std::string> texts;
  const GiftBagData* bag = Bag(&product);
  if (!bag) return texts;
  for (const ResData& r : bag->lstRewards) {
    texts.push_back(IsTimeMachine(r.eType) ? std::to_string(r.value) + Translate("Text_Minu") : r.GetCurrency().GetValueOmit());
  }
  return texts;
}

// A price shown struck through: the text and a line over it.
engine::Text* StruckPrice(engine::Transform* parent, engine::Vec2 at) {
  engine::GameObject* o = uibuild::At(parent, "txtOldCost", {0.5f, 0}, at, {130, 40});
  engine::Text* t = uibuild::AddText(o, "", 24, engine::TextAnchor::MiddleCenter, {0.55f, 0.2f, 0.15f, 1});
  uibuild::AddImage(uibuild::At(o->transform(), "Strike", {0.5f, 0.5f}, {0, 0}, {100, 3}), "", {0.75f, 0.15f, 0.1f, 1}, false);
  return t;
}

// ------------------------------------------------------------------ offer widget

void UIDiscountProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductDiscount*>(product.get());
  SubscribeProduct(product.get());
  BindClicks([this] { BuyBtnOnClick(); });
  if (engine::Button* b = btnBuy.get(); b && b != btnItem.get()) b->onClick.Add([this] { BuyBtnOnClick(); }, this);
  isOnEnableUpdate = false;
  UpdateRewardShow();
  UpdateValue();
  ShowPrice();
}

void UIDiscountProduct::ShowPrice() {
  if (!product) return;
  SetText(txtCost, product->baseData->price);
  const bool discounted = product->baseData->IsHasDiscount();
  SetShown(txtOldCost, discounted);
  if (discounted) SetText(txtOldCost, product->baseData->GetOriginalCost());
}

void UIDiscountProduct::UpdateRewardShow() {
  if (lstRewardText.empty() || !product) return;
  const std::vector<std::string> texts = GiftBagRewardTexts(*product);
  const GiftBagData* bag = Bag(product.get());
  for (std::size_t i = 0; i < lstRewardText.size(); ++i) {
    engine::Text* slot = lstRewardText[i].get();
    if (!slot) continue;
    const bool shown = i < texts.size();
    SetShown(slot->gameObject(), shown);
    engine::Transform* parent = slot->transform()->parent();
    // A reward slot is the text's frame: it goes with its text.
    if (parent && parent != transform()) SetShown(parent->gameObject(), shown);
    if (!shown) continue;
    slot->text = texts[i];
    Icons* icon = parent ? parent->gameObject()->GetComponentInChildren<Icons>(true) : nullptr;
    if (icon) {
      icon->ShowIcon(bag->lstRewards[i].eType);
    } else {
      engine::Log::Error("没有找到icons" + slot->gameObject()->name());
    }
  }
}

void UIDiscountProduct::ShowWidget(bool shown) {
  const bool was = gameObject()->activeSelf();
  SetShown(gameObject(), shown);
  if (was != shown) ActiveCallback.Invoke();
}

void UIDiscountProduct::UpdateValue() { ShowWidget(product && product->IsShowUI()); }

void UIDiscountProduct::BuyBtnOnClick() { RequestPurchase(this, btnBuy, product); }

void UIDiscountProduct::BuyComplete() {
  UpdateValue();
  if (engine::Button* b = btnBuy.get()) b->SetInteractable(true);
  if (auto* card = gameObject()->GetComponentInParent<UIProductCardBase>()) card->UpdateActiveCallback.Invoke();
}

// ------------------------------------------------------------------ star bundle

void UIMaterialBundleProduct::InitValue(std::shared_ptr<ProductBase> bound) {
  UIDiscountProduct::InitValue(std::move(bound));
  MaterialBundleUpdate();
  if (ShopManager::IsNull()) return;
  ShopManager* shop = ShopManager::Instance();
  shop->MaterialBundleTimeEvent.Add([this](std::string t) { UpdateTime(t); }, this);
  shop->MaterialBundleChangeEvent.Add([this] { MaterialBundleUpdate(); }, this);
  if (engine::Runtime::TryCurrent()) {
    if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  }
}

void UIMaterialBundleProduct::MaterialBundleUpdate() {
  std::shared_ptr<ProductMaterialBundle> offered = ShopManager::IsNull() ? nullptr : ShopManager::Instance()->curMaterialBundle;
  if (offered) {
    product = offered;
    cacheItem = offered.get();
    productMaterialBundle = offered.get();
    SubscribeProduct(offered.get());
    UpdateRewardShow();
    UIDiscountProduct::UpdateValue();
    ShowPrice();
    UpdateMBValue();
    ReloadLanguage();
    return;
  }
  productMaterialBundle = nullptr;
  UpdateMBValue();
}

void UIMaterialBundleProduct::UpdateMBValue() {
  ShowWidget(productMaterialBundle != nullptr && (!product || product->IsShowUI()));
}

void UIMaterialBundleProduct::UpdateRewardShow() {
  const GiftBagData* bag = productMaterialBundle ? Bag(productMaterialBundle) : nullptr;
  for (const auto& h : icons) {
    if (Icons* icon = h.get(); icon && icon->transform()->parent()) SetShown(icon->transform()->parent()->gameObject(), false);
  }
  if (!bag) return;
  for (std::size_t i = 0; i < bag->lstRewards.size() && i < icons.size(); ++i) {
    Icons* icon = icons[i].get();
    engine::Transform* slot = icon ? icon->transform()->parent() : nullptr;
    if (!slot || slot->childCount() < 2) continue;
    const ResData& r = bag->lstRewards[i];
    icon->ShowIcon(r.eType);
    engine::GameObject* minutes = slot->GetChild(slot->childCount() - 1)->gameObject();
    engine::GameObject* amount = slot->GetChild(slot->childCount() - 2)->gameObject();
    engine::Text* amountText = amount->GetComponent<engine::Text>();
    if (IsTimeMachine(r.eType)) {
      SetShown(minutes, true);
      if (auto* t = minutes->GetComponent<engine::Text>()) t->text = std::to_string(r.value) + Translate("Text_Minu");
      Currency wood = GameManager::IsNull() ? Currency() : GameManager::Instance()->GetWoodIncome();
      if (amountText) amountText->text = (wood * r.value).GetValueOmit();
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
  UIProductBase::InitValue(std::move(bound));
  SubscribeProduct(product.get());
  BindClicks([this] { BuyBtnOnClick(); });
  if (engine::Button* b = btnBuy.get(); b && b != btnItem.get()) b->onClick.Add([this] { BuyBtnOnClick(); }, this);
  UpdateValue();
}

void UISpecialManagerProduct::UpdateValue() {
  if (!product) return;
  SetText(txtCost, product->baseData->price);
  SetShown(btnBuy, !product->isBuyComlete);
  SetShown(buyCompleteStatus, product->isBuyComlete);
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
  UpdateValue();
  if (engine::Button* b = btnBuy.get()) b->SetInteractable(true);
}

// ------------------------------------------------------------------ weekly package

void UIWeeklyPackage::InitValue(std::shared_ptr<ProductBase> bound) {
  UIProductBase::InitValue(std::move(bound));
  cacheItem = dynamic_cast<ProductWeeklyPackage*>(product.get());
  SubscribeProduct(product.get());
  if (engine::Button* b = btnBuy.get()) b->onClick.Add([this] { BuyBtnOnClick(); }, this);
  if (product) {
    SetText(txtProductName, Translate(product->baseData->productName));
    SetText(txtCost, product->baseData->price);
  }
  UpdateValue();
}

void UIWeeklyPackage::UpdateValue() {
  const bool active = cacheItem && cacheItem->isBuyComlete;
  SetShown(buyStatus, !active);
  SetShown(getRewardStatus, active);
  SetShown(gameObject(), product && product->IsShowUI());
}

void UIWeeklyPackage::BuyBtnOnClick() { RequestPurchase(this, btnBuy, product); }

// ------------------------------------------------------------------ discount card

void UIDiscountProductCard::Init() {
  SetText(txtAllTicket, TicketCountText());
  if (engine::Runtime::TryCurrent() && !GameManager::IsNull()) {
    GameManager::Instance()->AttachResCallback(ResourcesType::Ticket, [this] { SetText(txtAllTicket, TicketCountText()); }, this);
  }
  auto slot = [this](std::size_t i) { return i < lstProducts.size() ? lstProducts[i].get() : nullptr; };
  noviceGiftPack = engine::Handle<UIDiscountProduct>(dynamic_cast<UIDiscountProduct*>(slot(0)));
  allInOne = engine::Handle<UIDiscountProduct>(dynamic_cast<UIDiscountProduct*>(slot(1)));
  materialBundle = engine::Handle<UIMaterialBundleProduct>(dynamic_cast<UIMaterialBundleProduct*>(slot(2)));
  weeklyPackage = engine::Handle<UIWeeklyPackage>(dynamic_cast<UIWeeklyPackage*>(slot(3)));
  advancedPack = engine::Handle<UIDiscountProduct>(dynamic_cast<UIDiscountProduct*>(slot(4)));
  for (UIDiscountProduct* w : {noviceGiftPack.get(), advancedPack.get(), allInOne.get(),
                               static_cast<UIDiscountProduct*>(materialBundle.get())}) {
    if (w) w->SetUpdateActive([this] { UpdateItemActive(); });
  }
  ShopManager* shop = ShopManager::Instance();
  if (auto* w = noviceGiftPack.get()) w->InitValue(shop->noviceGiftItem);
  if (auto* w = allInOne.get()) w->InitValue(shop->allinOneItem);
  if (auto* w = materialBundle.get()) w->InitValue(shop->MaterialBundleList.empty() ? nullptr : shop->MaterialBundleList[0]);
  if (auto* w = weeklyPackage.get()) w->InitValue(shop->weeklyPackage);
  if (auto* w = advancedPack.get()) w->InitValue(shop->advancedPack);
  UpdateItemActive();
}

void UIDiscountProductCard::UpdateItemActive() {
  bool visible = false;
  for (const auto& h : lstProducts) visible = visible || (h && h->gameObject()->activeSelf());
  if (visible != gameObject()->activeSelf()) UpdateActive(visible);
}

engine::RectTransform* UIDiscountProductCard::GetProductRectTransform(const std::string& productId) {
  if (productId.empty()) return nullptr;
  for (const auto& h : lstProducts) {
    UIProductBase* w = h.get();
    if (w && w->product && w->product->productId() == productId && w->gameObject()->activeSelf()) return w->gameObject()->rectTransform();
  }
  return nullptr;
}

engine::Vec3 UIDiscountProductCard::GetTicketPosition() const {
  engine::Image* icon = imgTicketIcon.get();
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
    r->SetAnchoredPosition({0, -y - r->sizeDelta().y / 2});
    y += r->sizeDelta().y + 12;
  }
  content->SetSizeDelta({content->sizeDelta().x, y});
  return false;
}

void UIDiscountProductCard::LateUpdate() {
  engine::RectTransform* content = productContent.get();
  engine::RectTransform* cardRect = productCard.get();
  if (!content || !cardRect) return;
  LayoutWidgets();
  const float h = content->sizeDelta().y + cardOffset;
  cardRect->SetSizeDelta({cardRect->sizeDelta().x, h});
  if (std::fabs(h - lastContentSize) >= 0.001f) {
    lastContentSize = h;
    ++rebuilds;
  }
}

}  // namespace driftholm
