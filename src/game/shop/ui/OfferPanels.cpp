/*
 * Runs two pop-ups that each sell one gift bag, and builds their prefabs in code. RegisterPrefab
 * stores a factory that creates the frame and reward rows and fills the panel's handles. The
 * shared ShowPanel then calls Init, which fetches the product from ShopManager and binds the
 * buttons once, plays the scale-in and calls the subclass's Fill to refresh price or rewards.
 * Buying goes through ShopManager, and the product's itemBuyComplete callback hides the pop-up by
 * name.
 */
#include "game/shop/ui/OfferPanels.h"

#include "engine/AssetsPrefabs.h"
#include "engine/Tween.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/UIOfferProducts.h"
#include "game/ui/FlyItem.h"
#include "game/ui/Icons.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

using namespace uibuild;

// Called from Init behind the isInit guard, since a second call would add every listener again.
// The buttons are bound even when the product is null, so a pop-up without an offer can still be
// closed.
void OfferPopup::BindOffer(ProductBase* product) {
  if (engine::Button* b = btnClose.get()) b->onClick.Add([this] { CloseBtnOnClick(); }, this);
  if (engine::Button* b = btnBuy.get()) b->onClick.Add([this] { BuyBtnOnClick(); }, this);
  if (!product) return;
  // The name is copied into the callback, so completing a purchase goes through UIManager and does
  // not read the panel.
  const std::string name = GetName();
  product->itemBuyComplete.Add([name] { UIManager::Instance()->HideUI(name); }, this);
}

void OfferPopup::ShowPanel() {
  Init();
  gameObject()->SetActive(true);
  SetShown(mask, true);
  SetShown(uiRoot, true);
  // Close stays disabled until the 0.22 s scale-in ends, so a tap cannot hide the pop-up halfway
  // through its opening. The completion callback holds a handle and checks it, because the button
  // may be gone by then.
  if (engine::Button* b = btnClose.get()) b->SetInteractable(false);
  if (engine::GameObject* root = uiRoot.get()) {
    // Drops a scale-in still running from an earlier opening, which would otherwise compete with
    // the new one for the same scale.
    engine::Tween::Kill(root->transform());
    root->transform()->SetLocalScale({0, 0, 0});
    engine::Handle<engine::Button> close = btnClose;
    engine::Tween::DOScale(root->transform(), 1.0f, 0.22f).SetEase(engine::Ease::OutCubic).OnComplete([close] {
      if (engine::Button* b = close.get()) b->SetInteractable(true);
    });
  }
  Fill();
}

void OfferPopup::CloseBtnOnClick() { UIManager::Instance()->HideUI(GetName()); }

// ------------------------------------------------------------------ all-in-one

void AllinOnePanel::Init() {
  if (isInit) return;
  allinOne = ShopManager::Instance()->allinOneItem;
  BindOffer(allinOne.get());
  if (allinOne) {
    allinOne->itemUpdateCallback.Add([this] { UpdateValue(); }, this);
    const std::vector<std::string> texts = GiftBagRewardTexts(*allinOne);
    // The index stops at the shorter of the two lists, so surplus rows keep their empty text and
    // surplus rewards are left out.
    for (std::size_t i = 0; i < lstRewards.size() && i < texts.size(); ++i) SetText(lstRewards[i], texts[i]);
  }
  isInit = true;
}

// Runs on each opening through Fill and again whenever the product raises itemUpdateCallback, so a
// price that changes while the pop-up is open is shown too.
void AllinOnePanel::UpdateValue() {
  if (allinOne) SetText(txtCost, allinOne->baseData->price);
}

void AllinOnePanel::BuyBtnOnClick() {
  ShopManager::Instance()->PurchaseProduct(ShopManager::GetShopData().allinOne.productId, "Main");
}

// ------------------------------------------------------------------ novice gift

void NoviceGiftPanel::Init() {
  if (isInit) return;
  noviceGift = ShopManager::Instance()->noviceGiftItem;
  BindOffer(noviceGift.get());
  isInit = true;
  if (noviceGift) {
    SetText(txtCost, noviceGift->baseData->price);
    // The old-price text is looked up only when the animation was really added; otherwise
    // txtOldCost stays an empty handle.
    if (AddPriceAnimation(btnBuy.get(), txtCost.get(), *noviceGift, kPriceOffset)) {
      txtOldCost = engine::Handle<engine::Text>(AnimatedOldPrice(btnBuy.get()));
    }
  }
}

void NoviceGiftPanel::UpdateReward() {
  if (!noviceGift || lstRewards.empty()) return;
  const GiftBagData* bag = noviceGift->GetData<GiftBagData>();
  const std::vector<std::string> texts = GiftBagRewardTexts(*noviceGift);
  for (std::size_t i = 0; i < lstRewards.size(); ++i) {
    RewardItem* row = lstRewards[i].get();
    if (!row) continue;
    // A row needs both a reward and its text. With four rows and three of each, rows 0 to 2 are
    // filled and row 3 is hidden; without bag data every row is hidden.
    const bool shown = bag && i < bag->lstRewards.size() && i < texts.size();
    SetShown(row->gameObject(), shown);
    if (shown) row->ShowReward(bag->lstRewards[i].eType, texts[i]);
  }
}

void NoviceGiftPanel::BuyBtnOnClick() {
  if (noviceGift) ShopManager::Instance()->PurchaseProduct(noviceGift->productId(), "Main");
}

// ------------------------------------------------------------------ assets

namespace {

const engine::Color kPopupInk{0.22f, 0.16f, 0.1f, 1};

// Builds the frame shared by both pop-ups and fills the handles that OfferPopup declares, so P
// must derive from it. Everything but the mask hangs under uiRoot, which is why ShowPanel can
// scale the box while the backdrop keeps its size. The caller adds its reward rows afterwards.
template <class P>
P* PopupFrame(engine::Transform* parent, const char* name, const char* titleKey, float height) {
  engine::GameObject* root = PanelRoot(parent, name, false);
  auto* p = root->AddComponent<P>();
  p->mask = engine::Handle<engine::GameObject>(Backdrop(root->transform(), "Mask", 0.65f));
  engine::GameObject* box = At(root->transform(), "uiRoot", {0.5f, 0.5f}, {0, 0}, {640, height});
  AddImage(box, "shop_offer", engine::Color::white(), true);
  p->uiRoot = engine::Handle<engine::GameObject>(box);
  engine::Transform* b = box->transform();
  engine::GameObject* title = At(b, "Title", {0.5f, 1}, {0, -50}, {520, 70});
  AddImage(title, "panel_title", engine::Color::white(), false);
  KeyLabel(title, "Text", titleKey, 34);
  engine::GameObject* close = At(b, "btnClose", {1, 1}, {-36, -36}, {64, 64});
  p->btnClose = engine::Handle<engine::Button>(AddButton(close, "btn_close", engine::Color::white()));
  engine::GameObject* buy = At(b, "btnBuy", {0.5f, 0}, {0, 70}, {260, 90});
  p->btnBuy = engine::Handle<engine::Button>(AddButton(buy, "btn_green", engine::Color::white()));
  p->txtCost = engine::Handle<engine::Text>(Label(buy, "txtCost", "", 34));
  return p;
}

}  // namespace

void AllinOnePanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    auto* p = PopupFrame<AllinOnePanel>(parent, kName, "Shop_AllInOne", 640);
    engine::Transform* b = p->uiRoot->transform();
    // Two columns and three rows: even indices go left, odd ones right, and i / 2 picks the row.
    // Index 3 lands at x 140, y -150 - 90 = -240.
    for (int i = 0; i < 6; ++i) {
      engine::GameObject* row = At(b, "Reward" + std::to_string(i + 1), {0.5f, 1},
                                   {(i % 2 == 0 ? -140.0f : 140.0f), -150.0f - static_cast<float>(i / 2) * 90}, {250, 76});
      AddImage(row, "panel_inner", engine::Color::white(), false);
      AddResourceIcons(At(row->transform(), "Icons", {0, 0.5f}, {40, 0}, {56, 56}));
      p->lstRewards.emplace_back(AddText(At(row->transform(), "txtReward", {0.5f, 0.5f}, {30, 0}, {160, 60}), "", 26,
                                         engine::TextAnchor::MiddleLeft, kPopupInk));
    }
    // The icons of the bag's rewards, set once from the configuration.
    if (!ShopManager::IsNull()) {
      const GiftBagData& bag = ShopManager::GetShopData().allinOne;
      for (std::size_t i = 0; i < p->lstRewards.size(); ++i) {
        // lstRewards holds the text, so the row is reached through the text's parent; putting
        // another object between them would break this lookup.
        engine::GameObject* row = p->lstRewards[i]->transform()->parent()->gameObject();
        if (i < bag.lstRewards.size()) {
          row->GetComponentInChildren<Icons>(true)->ShowIcon(bag.lstRewards[i].eType);
        } else {
          row->SetActive(false);
        }
      }
    }
    return p->gameObject();
  });
}

void NoviceGiftPanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    auto* p = PopupFrame<NoviceGiftPanel>(parent, kName, "Shop_NoviceGift", 600);
    engine::Transform* b = p->uiRoot->transform();
    for (int i = 0; i < 4; ++i) {
      // Four columns 150 apart, centred on the box: x runs -225, -75, 75, 225.
      engine::GameObject* row = At(b, "Reward" + std::to_string(i + 1), {0.5f, 1}, {-225.0f + static_cast<float>(i) * 150, -230}, {136, 160});
      AddImage(row, "shop_item", engine::Color::white(), false);
      auto* item = row->AddComponent<RewardItem>();
      item->rewardIcons = engine::Handle<Icons>(AddResourceIcons(At(row->transform(), "Icons", {0.5f, 1}, {0, -55}, {80, 80})));
      item->txtNumber = engine::Handle<engine::Text>(AddText(At(row->transform(), "txtNumber", {0.5f, 0}, {0, 28}, {130, 40}), "", 26,
                                                             engine::TextAnchor::MiddleCenter, kPopupInk));
      p->lstRewards.emplace_back(item);
    }
    return p->gameObject();
  });
}

}  // namespace driftholm
