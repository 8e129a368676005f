// The shop window's asset: the title, the list of cards with their widgets, the tab bar and the
// sale label templates. The cards hold as many widgets as the configuration has products.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/AssetsPrefabs.h"
#include "engine/ui/Mask.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/shop/ui/UIOfferProducts.h"
#include "game/shop/ui/UIProductCards.h"
#include "game/shop/ui/UIProducts.h"
#include "game/ui/Icons.h"
#include "game/ui/Translate.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

using namespace uibuild;

namespace {

// The default colour of TextAt; texts on the green and blue buttons pass kWhite instead.
const engine::Color kInk{0.22f, 0.16f, 0.1f, 1};
const engine::Color kWhite = engine::Color::white();

// A rectangle hung from its parent's top edge, placed by its own top edge.
engine::GameObject* TopRect(engine::Transform* parent, const std::string& name, float y, engine::Vec2 size) {
  engine::GameObject* o = At(parent, name, {0.5f, 1}, {0, y}, size);
  // With the pivot on the top edge a rectangle grows downward when its height changes. LayoutCards
  // depends on this: it sets a card's y to minus the summed height above it and expects the card's
  // top there.
  o->rectTransform()->SetPivot({0.5f, 1});
  return o;
}

// The text is created empty and handed back as a handle, which the builders store in the widget's
// field for its script to fill. Only position, font size and colour are fixed here.
engine::Handle<engine::Text> TextAt(engine::Transform* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                                    engine::Vec2 size, int font, engine::Color color = kInk) {
  return engine::Handle<engine::Text>(AddText(At(parent, name, anchor, pos, size), "", font, engine::TextAnchor::MiddleCenter, color));
}

// The kinds the offers' icon sets can be asked for: every reward of the gift bags, the star
// bundles and the weekly packages, and their own reward (the weekly offline hours). A set of
// every kind the game has would be dozens of pictures per slot, most never shown.
std::vector<std::string> OfferIconKeys(const ShopData& data) {
  // The list holds pointers into the configuration, not copies, so it must not outlive `data`;
  // here it is dropped when the function returns.
  std::vector<const GiftBagData*> bags{&data.noviceGift, &data.advancedPack, &data.allinOne, &data.weeklyPackage,
                                       &data.weeklyPackageSubscription};
  // The loop variable has to be a reference: the address of a copy would dangle after each pass.
  for (const GiftBagData& b : data.MaterialBundleGifts) bags.push_back(&b);
  std::vector<std::string> keys;
  auto add = [&keys](ResourcesType type) {
    if (type == ResourcesType::None) return;
    std::string key = Icons::GetIconsKey(type);
    // Duplicates are found by icon key, not by resource type, so two types that share a picture
    // add it once. The first occurrence sets the order, and None adds nothing.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  };
  for (const GiftBagData* bag : bags) {
    add(bag->reward.eType);
    for (const ResData& r : bag->lstRewards) add(r.eType);
  }
  return keys;
}

// An offer's icon set, a picture per kind in `keys`, built apart and hung in afterwards: deep in
// the window's tree every new rectangle is placed through all its ancestors.
Icons* ShopIconsAt(engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                   const std::vector<std::string>& keys) {
  engine::GameObject* o = At(nullptr, "Icons", anchor, pos, size);
  o->SetActive(false);
  auto* icons = o->AddComponent<Icons>();
  for (const std::string& key : keys) {
    engine::GameObject* child = Stretch(o->transform(), key);
    engine::Image* image = AddImage(child, "icon_" + key, kWhite, false);
    // Every picture starts hidden and is entered in the Icons list under its key, so a fresh set
    // shows none of them until one is chosen.
    child->SetActive(false);
    icons->icons.push_back({key, engine::Handle<engine::Image>(image)});
  }
  o->transform()->SetParent(parent, false);
  // The anchored position is measured from the parent's anchor, so it is set again now that the
  // set has its real parent. Waking the object comes last, when its list of pictures is complete.
  o->rectTransform()->SetAnchoredPosition(pos);
  o->SetActive(true);
  return icons;
}

// The product's picture: its reward's icon.
void ProductIconImage(engine::Transform* w, float y, float size) {
  AddImage(At(w, "imgProuductIcon", {0.5f, 1}, {0, y}, {size, size}), "", kWhite, false);
}

// A buy button at the bottom of a widget; `costIcon` is the currency's icon or empty for a price text.
engine::Button* BuyButton(engine::Transform* w, const std::string& name, const std::string& sprite, const std::string& costIcon,
                          engine::Handle<engine::Text>* cost, engine::Vec2 size = {180, 64}, float y = 44) {
  // `cost` receives the handle of the price text directly in the caller's field and may be null
  // for a button without one. The defaults suit the grid widgets; wider offers pass their own size
  // and height above the bottom edge.
  engine::GameObject* b = At(w, name, {0.5f, 0}, {0, y}, size);
  engine::Button* button = AddButton(b, sprite, kWhite);
  // With a currency icon at x -48 the price moves 20 to the right to make room; a plain price
  // stays centred. The text box of the default 180 by 64 button is 140 by 56.
  const float textX = costIcon.empty() ? 0.0f : 20.0f;
  if (!costIcon.empty()) AddImage(At(b->transform(), "Icon", {0.5f, 0.5f}, {-48, 2}, {40, 40}), costIcon, kWhite, false);
  if (cost) *cost = TextAt(b->transform(), "txtCost", {0.5f, 0.5f}, {textX, 2}, {size.x - 40, size.y - 8}, 28, kWhite);
  return button;
}

template <class W>
W* Widget(engine::Transform* card, int i, engine::Vec2 size = {214, 284}) {
  engine::GameObject* o = TopRect(card, "Item" + std::to_string(i + 1), 0, size);
  // Turns the pivot set by TopRect back to the middle, so a position given later names the
  // widget's centre. TicketCard counts on that when it spreads its widgets.
  o->rectTransform()->SetPivot({0.5f, 0.5f});
  AddImage(o, "shop_item", kWhite, true);
  return o->AddComponent<W>();
}

// A card is built apart from the list, asleep, and hung in by HangCard once whole (see
// ShopIconsAt): its rectangles are placed without the window's ancestors.
engine::GameObject* Card(const std::string& name, const std::string& titleKey, float height) {
  engine::GameObject* card = TopRect(nullptr, name, 0, {730, height});
  card->SetActive(false);
  AddImage(card, "shop_card", kWhite, false);
  engine::GameObject* title = At(card->transform(), "Title", {0.5f, 1}, {0, -28}, {600, 48});
  KeyLabel(title, "Text", titleKey, 30);
  return card;
}

void HangCard(engine::Transform* content, engine::GameObject* card) {
  // Position 0, 0 is only a start, since LayoutCards stacks the cards once they are in the list.
  // The card is woken last, so its components first become active with all their children in
  // place.
  card->transform()->SetParent(content, false);
  card->rectTransform()->SetAnchoredPosition({0, 0});
  card->SetActive(true);
}

// Adds the card's script and sets its type at once; ShopPanel::Init groups the cards by this
// field, so it has to be right before the window is initialised.
template <class C>
C* CardOf(engine::GameObject* card, ProductType type) {
  auto* c = card->AddComponent<C>();
  c->card = type;
  return c;
}

// Keeps at least one widget on a card whose product list is empty: 0 gives 1, 5 stays 5.
std::size_t Count(std::size_t configured) { return std::max<std::size_t>(configured, 1); }

// Builds one grid card from two plain functions: `make` adds the card's script and `widget` builds
// the product at an index. Both are function pointers, so the lambdas passed in may not capture
// anything.
void ResourceCard(engine::Transform* content, const std::string& name, ProductType type, std::size_t count,
                  UIProductCardBase* (*make)(engine::GameObject*), void (*widget)(engine::Transform*, int)) {
  // Rounds up to full rows of three: 3 products give one row and a height of 390, 7 give three
  // rows and 990, the 90 being room for the title. The title key comes from the type's name, the
  // same key the tab uses.
  const int rows = static_cast<int>((count + 2) / 3);
  engine::GameObject* card = Card(name, "ShopTab_" + std::string(ToName(type)), 90 + rows * 300.0f);
  UIProductCardBase* c = make(card);
  c->card = type;
  for (std::size_t i = 0; i < count; ++i) widget(card->transform(), static_cast<int>(i));
  // Called once all widgets hang under the card and before the card joins the list. The other card
  // builders keep this order too; a widget added later would come after the call.
  c->AddProductScripts();
  HangCard(content, card);
}

// ---------------------------------------------------------------- resource widgets

void ChestWidget(engine::Transform* card, int i) {
  // A chest shows its name instead of an amount, so txtRewards is not created here. The price is
  // in diamonds, hence the icon on the button.
  auto* w = Widget<UIChestProduct>(card, i);
  engine::Transform* t = w->transform();
  w->txtProductName = TextAt(t, "txtProductName", {0.5f, 1}, {0, -30}, {200, 40}, 24);
  ProductIconImage(t, -115, 120);
  w->btnRes = engine::Handle<engine::Button>(BuyButton(t, "btnRes", "btn_blue", "icon_Diamond", &w->txtCost));
}

void CoinWidget(engine::Transform* card, int i) {
  // The counterpart of the chest: the amount is shown under the picture and no product name is
  // made.
  auto* w = Widget<UICoinProduct>(card, i);
  engine::Transform* t = w->transform();
  ProductIconImage(t, -95, 120);
  w->txtRewards = TextAt(t, "txtRewards", {0.5f, 1}, {0, -180}, {200, 40}, 30);
  w->btnRes = engine::Handle<engine::Button>(BuyButton(t, "btnRes", "btn_blue", "icon_Diamond", &w->txtCost));
}

void DiamondWidget(engine::Transform* card, int i) {
  auto* w = Widget<UIDiamondProduct>(card, i);
  engine::Transform* t = w->transform();
  ProductIconImage(t, -95, 120);
  w->txtRewards = TextAt(t, "txtRewards", {0.5f, 1}, {0, -180}, {200, 40}, 30);
  // This widget keeps its price in txtCostText, where the others use txtCost. No currency icon is
  // given, so the price text stands centred on the button.
  w->btnRes = engine::Handle<engine::Button>(BuyButton(t, "btnRes", "btn_green", "", &w->txtCostText));
  engine::GameObject* first = At(t, "firstTimeStatus", {1, 1}, {-52, -26}, {96, 40});
  AddImage(first, "label_best", kWhite, false);
  KeyLabel(first, "Text", "Shop_FirstDouble", 18);
  // The first-purchase badge sits in the top right corner and is created visible; the handle lets
  // the widget's script switch it.
  w->firstTimeStatus = engine::Handle<engine::GameObject>(first);
}

// The parent is the ticket row inside the card, not the card itself, and TicketCard sets the final
// position right after this call.
void TicketWidget(engine::Transform* parent, int i) {
  auto* w = Widget<UITicketProduct>(parent, i);
  engine::Transform* t = w->transform();
  ProductIconImage(t, -95, 110);
  w->txtRewards = TextAt(t, "txtRewards", {0.5f, 1}, {0, -175}, {200, 40}, 30);
  w->btnRes = engine::Handle<engine::Button>(BuyButton(t, "btnRes", "btn_green", "", &w->txtCost));
}

// Shared by wood and food, whose widgets have the same four fields. Each instantiation is passed
// to ResourceCard as a function pointer, so the signature has to match that of the other widget
// builders.
template <class W>
void MachineWidget(engine::Transform* card, int i) {
  auto* w = Widget<W>(card, i);
  engine::Transform* t = w->transform();
  w->txtProductName = TextAt(t, "txtProductName", {0.5f, 1}, {0, -30}, {200, 40}, 26);
  ProductIconImage(t, -110, 100);
  w->txtRewards = TextAt(t, "txtRewards", {0.5f, 1}, {0, -185}, {200, 36}, 26);
  w->btnRes = engine::Handle<engine::Button>(BuyButton(t, "btnRes", "btn_blue", "icon_Diamond", &w->txtCost));
}

void DailyWidget(engine::Transform* card, int i) {
  auto* w = Widget<UIDailyProduct>(card, i);
  engine::Transform* t = w->transform();
  w->txtProductName = TextAt(t, "txtProductName", {0.5f, 1}, {0, -30}, {200, 40}, 24);
  ProductIconImage(t, -110, 110);
  w->txtRewards = TextAt(t, "txtRewards", {0.5f, 1}, {0, -180}, {200, 36}, 28);
  w->txtAdTime = TextAt(t, "txtAdTime", {0.5f, 0}, {0, 96}, {210, 30}, 18);
  engine::GameObject* ads = At(t, "btnAds", {0.5f, 0}, {0, 44}, {190, 64});
  AddImage(ads, "btn_green", kWhite, true);
  // The one button serves three states, watching an ad, paying with a ticket and taking the item
  // free, each with its own child object and text.
  auto* nalo = ads->AddComponent<NaloButton>();
  nalo->isAdButton = true;
  nalo->isCustomizeColor = true;
  // Creates one state as a layer over the whole button, writes its text handle through `text` and
  // returns the layer. Without an icon the text is centred, with one it moves 16 to the right. The
  // layers cover each other, so all start hidden.
  auto state = [&](const char* name, const char* icon, engine::Handle<engine::Text>* text) {
    engine::GameObject* o = Stretch(ads->transform(), name);
    if (icon) AddImage(At(o->transform(), "Icon", {0, 0.5f}, {30, 2}, {40, 40}), icon, kWhite, false);
    *text = TextAt(o->transform(), "Text", {0.5f, 0.5f}, {icon ? 16.0f : 0.0f, 2}, {150, 56}, 22, kWhite);
    o->SetActive(false);
    return engine::Handle<engine::GameObject>(o);
  };
  nalo->adStatus = state("adStatus", "ad_video", &w->txtAds);
  nalo->ticketStatus = state("ticketStatus", "icon_Ticket", &w->txtTicket);
  nalo->freeStatus = state("freeStatus", nullptr, &w->txtFree);
  engine::GameObject* dot = At(ads->transform(), "imgRedDot", {1, 1}, {-8, -8}, {26, 26});
  AddImage(dot, "red_dot", kWhite, false);
  w->btnAds = engine::Handle<NaloButton>(nalo);
  // Takes the same place and size as btnAds, so only one of the two can usefully be shown at a
  // time; both are created active.
  engine::GameObject* free = At(t, "btnFree", {0.5f, 0}, {0, 44}, {190, 64});
  w->btnFree = engine::Handle<engine::Button>(AddButton(free, "btn_yellow", kWhite));
  KeyLabel(free, "Text", "Button_Free", 28, kInk);  // white would fade into the yellow
}

// ---------------------------------------------------------------- offers

engine::Transform* OfferFrame(engine::Transform* content, const std::string& name, float height) {
  engine::GameObject* o = TopRect(content, name, 0, {690, height});
  // A centred pivot, as in the grid widgets, so the offer is positioned by its middle. The 690
  // width fits inside the 700 wide productContent of the discount card.
  o->rectTransform()->SetPivot({0.5f, 0.5f});
  AddImage(o, "shop_offer", kWhite, true);
  return o->transform();
}

// Reward slots: an icon, the amount text and (for the star bundle) a minutes label, in this order.
engine::Transform* RewardSlot(engine::Transform* parent, int i, engine::Vec2 at, const std::vector<std::string>& keys) {
  engine::GameObject* slot = At(parent, "Reward" + std::to_string(i + 1), {0, 0.5f}, at, {150, 70});
  AddImage(slot, "panel_inner", kWhite, false);
  // The icon set is the slot's first child and is called "Icons"; StarBundleWidget looks it up by
  // that name.
  ShopIconsAt(slot->transform(), {0, 0.5f}, {32, 0}, {52, 52}, keys);
  return slot->transform();
}

// One builder for three offers, which differ only in object name and title key. The result is
// always a UIDiscountProduct with four slots, whatever the bag contains.
UIDiscountProduct* GiftBagWidget(engine::Transform* content, const std::string& name, const std::string& titleKey,
                                 const std::vector<std::string>& keys) {
  engine::Transform* t = OfferFrame(content, name, 230);
  auto* w = t->gameObject()->AddComponent<UIDiscountProduct>();
  KeyLabel(At(t, "Title", {0.5f, 1}, {0, -30}, {600, 46}), "Text", titleKey, 30, kInk);
  for (int i = 0; i < 4; ++i) {
    // Slot centres lie at 95, 255, 415 and 575: with a width of 150 that leaves 10 between slots.
    // The reward texts are stored in the same order, so index i belongs to slot i.
    engine::Transform* slot = RewardSlot(t, i, {95 + i * 160.0f, 0}, keys);
    w->lstRewardText.push_back(TextAt(slot, "txtReward", {0, 0.5f}, {105, 0}, {80, 50}, 24));
  }
  w->btnBuy = engine::Handle<engine::Button>(BuyButton(t, "btnBuy", "btn_green", "", &w->txtCost, {200, 64}, 42));
  return w;
}

UIMaterialBundleProduct* StarBundleWidget(engine::Transform* content, const std::vector<std::string>& keys) {
  engine::Transform* t = OfferFrame(content, "StarBundle", 260);
  auto* w = t->gameObject()->AddComponent<UIMaterialBundleProduct>();
  w->TitleText = TextAt(t, "TitleText", {0.5f, 1}, {-80, -30}, {420, 46}, 30);
  w->TitleText2 = TextAt(t, "TitleText2", {0, 1}, {70, -30}, {120, 30}, 18, kWhite);
  w->TimeText = TextAt(t, "TimeText", {1, 1}, {-100, -30}, {170, 40}, 24, {0.7f, 0.1f, 0.1f, 1});
  w->OffText = TextAt(t, "OffText", {0, 0}, {80, 42}, {140, 40}, 22, {0.7f, 0.1f, 0.1f, 1});
  w->DecText = TextAt(t, "DecText", {0.5f, 1}, {0, -72}, {600, 30}, 20);
  for (int i = 0; i < 4; ++i) {
    engine::Transform* slot = RewardSlot(t, i, {95 + i * 160.0f, 10}, keys);
    // RewardSlot returns only the slot, so its icon set is fetched again by name; renaming that
    // child would leave nothing to dereference here.
    w->icons.emplace_back(slot->Find("Icons")->gameObject()->GetComponent<Icons>());
    // Amount and minutes are created after the icon, in that sequence, to keep the child order
    // stated at RewardSlot. Neither gets a handle in the widget.
    AddText(At(slot, "txtAmount", {0, 0.5f}, {52.5f, 0}, {90, 40}), "", 22, engine::TextAnchor::MiddleLeft, kInk);
    AddText(At(slot, "txtMinu", {0.5f, 0}, {0, -8}, {140, 24}), "", 16, engine::TextAnchor::MiddleCenter, kInk);
  }
  w->btnBuy = engine::Handle<engine::Button>(BuyButton(t, "btnBuy", "btn_green", "", &w->txtCost, {200, 64}, 42));
  return w;
}

// A weekly reward slot: the icon and its "txtReward" amount. The week's totals carry a smaller
// per-day line in markup, so theirs is a rich text.
engine::GameObject* WeeklySlot(engine::Transform* parent, const std::string& name, engine::Vec2 at, engine::Vec2 size, int font,
                               const std::vector<std::string>& keys, bool rich) {
  engine::GameObject* slot = At(parent, name, {0, 0.5f}, at, size);
  AddImage(slot, "panel_inner", kWhite, false);
  ShopIconsAt(slot->transform(), {0, 0.5f}, {32, 0}, {48, 48}, keys);
  // The text fills what the icon leaves free. In a slot 150 wide it is 88 wide and centred at 102,
  // so it runs from 58 to 146, just past the icon that ends at 56.
  engine::GameObject* amount = At(slot->transform(), "txtReward", {0, 0.5f}, {58 + (size.x - 62) / 2, 0}, {size.x - 62, size.y - 6});
  if (!rich) {
    AddText(amount, "", font, engine::TextAnchor::MiddleCenter, kInk);
    return slot;
  }
  // The rich text needs its style set field by field, as it does not go through AddText. It keeps
  // the object name txtReward, so a slot has the same structure either way, and it ignores pointer
  // hits.
  auto* t = amount->AddComponent<engine::RichText>();
  t->fontSize = static_cast<float>(font);
  t->alignment = engine::TextAlignmentOptions::Center;
  t->color = kInk;
  t->raycastTarget = false;
  return slot;
}

// Holds two full-size views in one frame: buyStatus with the week's totals and the price,
// getRewardStatus with the day's rewards and the claim button. Product name and tips hang on the
// frame itself and are common to both.
UIWeeklyPackage* WeeklyWidget(engine::Transform* content, const std::vector<std::string>& keys) {
  engine::Transform* t = OfferFrame(content, "WeeklyPackage", 300);
  auto* w = t->gameObject()->AddComponent<UIWeeklyPackage>();
  w->txtProductName = TextAt(t, "txtProductName", {0.5f, 1}, {-90, -30}, {420, 46}, 30);
  w->txtTipsName = TextAt(t, "txtTipsName", {0.5f, 1}, {0, -68}, {620, 28}, 20, {0.7f, 0.1f, 0.1f, 1});

  // The views' pictures dress the card itself (its image takes the shown one's); drawn on their
  // own they would cover the title and tips above.
  engine::GameObject* buy = Stretch(t, "buyStatus");
  // The image is added for its sprite and then disabled, so it draws nothing itself.
  AddImage(buy, "shop_offer", kWhite, false)->SetEnabled(false);
  w->buyStatus = engine::Handle<engine::GameObject>(buy);
  engine::Transform* bt = buy->transform();
  w->txtDescription = TextAt(bt, "txtDescription", {0.5f, 1}, {0, -102}, {620, 40}, 18);
  for (int i = 0; i < 4; ++i) {
    // The centres are 105, 267, 429 and 591, leaving 12 between slots 150 wide. The reward view
    // uses the same formula, so the slots do not jump when the views change.
    w->lstTotalRewards.emplace_back(WeeklySlot(bt, "Total" + std::to_string(i + 1), {30 + i * 162.0f + 75, -20}, {150, 70}, 18, keys, true));
  }
  engine::GameObject* offlineTotal = At(bt, "offlineTimeTotal", {0, 0}, {150, 46}, {260, 56});
  w->offlineTimeTotal = engine::Handle<Icons>(ShopIconsAt(offlineTotal->transform(), {0, 0.5f}, {26, 0}, {44, 44}, keys));
  w->txtOfflineTimeTotal = engine::Handle<engine::Text>(
      AddText(At(offlineTotal->transform(), "txtOfflineTimeTotal", {0, 0.5f}, {160, 0}, {210, 50}), "", 18, engine::TextAnchor::MiddleLeft, kInk));
  w->btnBuy = engine::Handle<engine::Button>(BuyButton(bt, "btnBuy", "btn_green", "", &w->txtCost, {200, 64}, 42));
  // BuyButton always centres its button, so it is moved 170 to the right here to clear the offline
  // total at the lower left, which reaches to 280 of the 690.
  w->btnBuy->gameObject()->rectTransform()->SetAnchoredPosition({170, 42});

  engine::GameObject* reward = Stretch(t, "getRewardStatus");
  AddImage(reward, "shop_offer", kWhite, false)->SetEnabled(false);
  w->getRewardStatus = engine::Handle<engine::GameObject>(reward);
  engine::Transform* rt = reward->transform();
  // The time left closes the tips line, which names it while a period runs.
  engine::GameObject* left = At(rt, "AllTime", {0.5f, 1}, {190, -68}, {160, 30});
  w->txtAllTime = TextAt(left->transform(), "txtAllTime", {0.5f, 0.5f}, {0, 0}, {160, 30}, 20, {0.7f, 0.1f, 0.1f, 1});
  for (int i = 0; i < 4; ++i) w->lstReward.emplace_back(WeeklySlot(rt, "Reward" + std::to_string(i + 1), {30 + i * 162.0f + 75, -20}, {150, 70}, 22, keys, false));
  engine::GameObject* offline = At(rt, "offlineTimeReward", {0, 0}, {150, 46}, {260, 56});
  w->offlineTimeReward = engine::Handle<Icons>(ShopIconsAt(offline->transform(), {0, 0.5f}, {26, 0}, {44, 44}, keys));
  w->txtOfflineTime = engine::Handle<engine::Text>(
      AddText(At(offline->transform(), "txtOfflineTime", {0, 0.5f}, {160, 0}, {210, 50}), "", 18, engine::TextAnchor::MiddleLeft, kInk));
  engine::GameObject* claim = At(rt, "btnClaim", {1, 0}, {-130, 42}, {200, 64});
  w->btnClaim = engine::Handle<engine::Button>(AddButton(claim, "btn_yellow", kWhite));
  w->txtClaim = TextAt(claim->transform(), "txtClaim", {0.5f, 0.5f}, {0, 0}, {190, 60}, 20);  // dark: white on yellow fades
  // Lies exactly where btnClaim does: one is for a reward that is ready, the other shows the
  // remaining wait, and the widget has a handle to each.
  engine::GameObject* wait = At(rt, "btnWaitting", {1, 0}, {-130, 42}, {200, 64});
  // A deeper blue: its two small lines reach the button's light top band.
  w->btnWaitting = engine::Handle<engine::Button>(AddButton(wait, "btn_blue", {0.7f, 0.7f, 0.7f, 1}));
  w->txtTime = TextAt(wait->transform(), "txtTime", {0.5f, 0.5f}, {0, 0}, {190, 60}, 18, kWhite);
  // Only the reward view is switched off, so a new widget starts in its buying view.
  reward->SetActive(false);
  return w;
}

void DiscountCard(engine::Transform* content) {
  engine::GameObject* card = Card("DiscountCard", "ShopTab_Discount", 600);
  auto* c = CardOf<UIDiscountProductCard>(card, ProductType::Discount);
  // The script gets the rectangles of both the card and the inner container. The container is
  // built with height 0 and the card's 600 is just a starting value, as the offers shown decide
  // the space needed.
  c->productCard = engine::Handle<engine::RectTransform>(card->rectTransform());
  engine::GameObject* ticket = At(card->transform(), "Tickets", {1, 1}, {-80, -28}, {120, 44});
  c->imgTicketIcon = engine::Handle<engine::Image>(AddImage(At(ticket->transform(), "imgTicketIcon", {0, 0.5f}, {22, 0}, {40, 40}), "icon_Ticket", kWhite, false));
  c->txtAllTicket = TextAt(ticket->transform(), "txtAllTicket", {0, 0.5f}, {80, 0}, {80, 40}, 24, kWhite);
  engine::GameObject* widgets = TopRect(card->transform(), "productContent", -80, {700, 0});
  c->productContent = engine::Handle<engine::RectTransform>(widgets->rectTransform());
  engine::Transform* wt = widgets->transform();
  // The keys are gathered once and shared by all five offers. Every set can therefore show any
  // reward of the configured bags, which lets an offer change its content without new pictures.
  const std::vector<std::string> keys = OfferIconKeys(ShopManager::GetShopData());
  GiftBagWidget(wt, "NoviceGift", "Shop_NoviceGift", keys);
  GiftBagWidget(wt, "AllInOne", "Shop_AllInOne", keys);
  // A single widget stands for all entries of MaterialBundleGifts; OfferIconKeys has included the
  // rewards of every one of them.
  StarBundleWidget(wt, keys);
  WeeklyWidget(wt, keys);
  GiftBagWidget(wt, "AdvancedPack", "Shop_AdvancedPack", keys);
  c->AddProductScripts();
  HangCard(content, card);
}

void SpecialManagerCard(engine::Transform* content) {
  engine::GameObject* card = Card("SpecialManagerCard", "ShopTab_SpecialManager", 400);
  auto* c = CardOf<UISpecialManagerProductCard>(card, ProductType::SpecialManager);
  c->columns = 2;
  // Two cells of 340 take 680 of the card's 730. The widgets are 320 by 284, which leaves gaps of
  // 20 and 16 between neighbours.
  c->cellSize = {340, 300};
  const char* names[] = {"Shop_IncomeManager", "Shop_OfflineManager"};
  const char* tips[] = {"Shop_IncomeManagerTips", "Shop_OfflineManagerTips"};
  // The index picks name, tips and portrait together, so another manager needs an entry in both
  // arrays and a picture of its own besides a higher bound.
  for (int i = 0; i < 2; ++i) {
    auto* w = Widget<UISpecialManagerProduct>(card->transform(), i, {320, 284});
    engine::Transform* t = w->transform();
    KeyLabel(At(t, "Title", {0.5f, 1}, {0, -30}, {300, 40}), "Text", names[i], 26, kInk);
    AddImage(At(t, "imgProuductIcon", {0.5f, 1}, {0, -105}, {96, 96}), i == 0 ? "Director_1" : "Director_2", kWhite, false);
    KeyLabel(At(t, "Tips", {0.5f, 1}, {0, -175}, {300, 40}), "Text", tips[i], 20, kInk);
    w->btnBuy = engine::Handle<engine::Button>(BuyButton(t, "btnBuy", "btn_green", "", &w->txtCost, {200, 64}));
    // Covers the same spot as the buy button and starts hidden, ready to replace it once the
    // manager is owned.
    engine::GameObject* owned = At(t, "buyCompleteStatus", {0.5f, 0}, {0, 44}, {200, 64});
    KeyLabel(owned, "Text", "Shop_Owned", 28, {0.2f, 0.5f, 0.2f, 1});
    owned->SetActive(false);
    w->buyCompleteStatus = engine::Handle<engine::GameObject>(owned);
  }
  c->AddProductScripts();
  HangCard(content, card);
}

void TicketCard(engine::Transform* content, std::size_t count) {
  engine::GameObject* card = Card("TicketCard", "ShopTab_Ticket", UITicketProductCard::kHeight);
  auto* c = CardOf<UITicketProductCard>(card, ProductType::Ticket);
  // The card keeps the height it was built with, kHeight, instead of taking one from its grid,
  // because the tickets are placed by hand below.
  c->fixedHeight = true;
  engine::GameObject* ticket = At(card->transform(), "Tickets", {1, 1}, {-80, -28}, {120, 44});
  c->imgTicketIcon = engine::Handle<engine::Image>(AddImage(At(ticket->transform(), "imgTicketIcon", {0, 0.5f}, {22, 0}, {40, 40}), "icon_Ticket", kWhite, false));
  c->txtAllTicket = TextAt(ticket->transform(), "txtAllTicket", {0, 0.5f}, {80, 0}, {80, 40}, 24, kWhite);
  engine::GameObject* items = TopRect(card->transform(), "ticketItemObj", -70, {730, 320});
  for (std::size_t i = 0; i < count; ++i) {
    TicketWidget(items->transform(), static_cast<int>(i));
    // Relies on the row holding nothing but ticket widgets, so that child i is the widget just
    // made. Positions are centred on the row with a step of 240: two tickets go to -120 and 120,
    // three to -240, 0 and 240.
    items->transform()->GetChild(static_cast<int>(i))->gameObject()->rectTransform()->SetAnchoredPosition(
        {(static_cast<float>(i) - (static_cast<float>(count) - 1) / 2) * 240.0f, -160});
  }
  KeyLabel(At(card->transform(), "TicketTips", {0.5f, 0}, {0, 40}, {680, 40}), "Text", "Shop_TicketTips", 20, kInk);
  // Starts at the same height as the ticket row, which it stands in for when ads have been
  // removed; the card's script holds both objects.
  engine::GameObject* noAds = TopRect(card->transform(), "noAdsObj", -70, {680, 110});
  KeyLabel(noAds, "Text", "Shop_NoAdsOwned", 24, kInk);
  c->noAdsObj = engine::Handle<engine::GameObject>(noAds);
  c->ticketItemObj = engine::Handle<engine::GameObject>(items);
  c->AddProductScripts();
  HangCard(content, card);
}

void Tab(engine::Transform* content, ProductType type) {
  // All tabs are created at x 0. ShopPanel::LayoutCards lines up the visible ones afterwards, so a
  // hidden tab leaves no gap.
  engine::GameObject* o = At(content, "Tab" + std::string(ToName(type)), {0, 0.5f}, {0, 0}, {150, 110});
  // Placed by its left edge: the bar scrolls a tab's left edge into view.
  o->rectTransform()->SetPivot({0, 0.5f});
  AddButton(o, "shop_tab", kWhite);
  // Must be created before the label: ShopPanel::SelectedType takes the tab's first child for this
  // cover and reads the tab as selected when it is hidden.
  engine::GameObject* dim = Stretch(o->transform(), "NotSelected");
  AddImage(dim, "shop_tab_dim", kWhite, false);
  KeyLabel(o, "Text", "ShopTab_" + std::string(ToName(type)), 22);
  // ShopPanel::Init uses cardType as the key of its tab map, so each type may have one tab only; a
  // second would replace the first there.
  o->AddComponent<UICardButton>()->cardType = type;
}

engine::GameObject* LabelTemplate(engine::Transform* parent, const char* name, const char* sprite, const char* key) {
  engine::GameObject* o = At(parent, name, {0, 1}, {0, 0}, {110, 40});
  // A copy sits with its top left corner at its place on the widget.
  o->rectTransform()->SetPivot({0, 1});
  AddImage(o, sprite, kWhite, false);
  KeyLabel(o, "Text", key, 18);
  // The template itself stays hidden; ShopPanel::Init hands it to each card through
  // SetProductLabel.
  o->SetActive(false);
  return o;
}

}  // namespace

// The check makes repeated calls harmless. The factory builds the whole window for the parent it
// is given and stores the handles ShopPanel works with; listeners are added later, in
// ShopPanel::Init.
void ShopPanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = PanelRoot(parent, kName, false);
    auto* panel = root->AddComponent<ShopPanel>();
    // The backdrop hangs on the root, outside PanelContent, so it is unaffected when ShowPanel
    // hides the content during its set-up.
    Backdrop(root->transform(), "Mask", 0.7f);
    engine::GameObject* body = Stretch(root->transform(), "PanelContent");
    panel->PanelContent = engine::Handle<engine::GameObject>(body);
    engine::Transform* b = body->transform();
    // Room at the top for the resource bar, then the title.
    engine::GameObject* title = At(b, "Title", {0.5f, 1}, {0, -160}, {560, 80});
    AddImage(title, "panel_title", kWhite, false);
    KeyLabel(title, "Text", "Text_Shop", 40);
    engine::GameObject* close = At(b, "btnClose", {1, 1}, {-60, -160}, {72, 72});
    panel->btnClose = engine::Handle<engine::Button>(AddButton(close, "btn_close", kWhite));
    // Kept disabled until CloseBtnOnClick plays it through ControlAnimation; Init collects it from
    // the button's object.
    close->AddComponent<UIAnimation>()->SetEnabled(false);

    engine::GameObject* view = Rect(b, "Scroll View", {0, 0}, {1, 1}, {0, -65}, {0, -470});
    AddImage(view, "panel_frame", kWhite, true);
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    // The height starts at 0 and is set by LayoutCards from the cards shown. No viewport is
    // assigned to the scroll rect, in which case GetCurViewSize measures the view object itself.
    engine::GameObject* content = TopRect(view->transform(), "Content", -10, {750, 0});
    scroll->content = engine::Handle<engine::RectTransform>(content->rectTransform());
    panel->scrollView = engine::Handle<engine::ScrollRect>(scroll);

    // The configuration is read while the window is being built, so the number of widgets is
    // settled here; products added to it afterwards get no widget in this window.
    const ShopData& data = ShopManager::GetShopData();
    engine::Transform* c = content->transform();
    // The order of these calls is provisional, as OrderByShopData rearranges the cards, but it
    // still decides ties in GetDefaultShowCard. The lambdas name their return type because a
    // function pointer must match exactly, and AddComponent would otherwise make it the derived
    // card.
    ResourceCard(c, "DailyCard", ProductType::DailyDeal, Count(data.dailyDeal.size()),
                 [](engine::GameObject* o) -> UIProductCardBase* { return o->AddComponent<UIDailyProductCard>(); }, DailyWidget);
    DiscountCard(c);
    ResourceCard(c, "ChestCard", ProductType::Chest, Count(data.chests.size()),
                 [](engine::GameObject* o) -> UIProductCardBase* { return o->AddComponent<UIChestProductCard>(); }, ChestWidget);
    ResourceCard(c, "DiamondCard", ProductType::Diamond, Count(data.diamonds.size()),
                 [](engine::GameObject* o) -> UIProductCardBase* { return o->AddComponent<UIDiamondProductCard>(); }, DiamondWidget);
    // The wood card goes under the type TimeMachine, which also supplies its title key; jumps and
    // the configured order have to use that name.
    ResourceCard(c, "WoodCard", ProductType::TimeMachine, Count(data.timeMachines.size()),
                 [](engine::GameObject* o) -> UIProductCardBase* { return o->AddComponent<UIWoodProductCard>(); },
                 MachineWidget<UIWoodProduct>);
    ResourceCard(c, "FoodCard", ProductType::FoodMachine, Count(data.foodMachines.size()),
                 [](engine::GameObject* o) -> UIProductCardBase* { return o->AddComponent<UIFoodProductCard>(); },
                 MachineWidget<UIFoodProduct>);
    ResourceCard(c, "CoinCard", ProductType::Coin, Count(data.coins.size()),
                 [](engine::GameObject* o) -> UIProductCardBase* { return o->AddComponent<UICoinProductCard>(); }, CoinWidget);
    // Asks for at least two tickets, where Count would settle for one, so the centred row is never
    // a single widget.
    TicketCard(c, std::max<std::size_t>(data.tickets.size(), 2));
    SpecialManagerCard(c);

    engine::GameObject* barView = Rect(b, "BottomBar", {0, 0}, {1, 0}, {0, 75}, {0, 130});
    AddImage(barView, "hud_bar", kWhite, true);
    barView->AddComponent<engine::RectMask2D>();
    auto* bar = barView->AddComponent<engine::ScrollRect>();
    bar->vertical = false;
    engine::GameObject* tabs = At(barView->transform(), "Content", {0, 0.5f}, {0, 0}, {0, 110});
    // A left pivot makes the bar start with its first tab at the left edge, and SrollBottom
    // scrolls by moving it to negative x. The width is 0 until LayoutCards adds up the visible
    // tabs.
    tabs->rectTransform()->SetPivot({0, 0.5f});
    bar->content = engine::Handle<engine::RectTransform>(tabs->rectTransform());
    panel->bottomBar = engine::Handle<engine::ScrollRect>(bar);
    // One tab for each type that has a card above. UpdateValue goes through the card groups, so a
    // tab without a card would neither be switched nor placed in the bar. The final order comes
    // from the configuration.
    for (ProductType t : {ProductType::DailyDeal, ProductType::Discount, ProductType::Chest, ProductType::Diamond,
                          ProductType::TimeMachine, ProductType::FoodMachine, ProductType::Coin, ProductType::Ticket,
                          ProductType::SpecialManager}) {
      Tab(tabs->transform(), t);
    }
    // The templates hang under the window's body and not in the list's content, where Init would
    // come across them as children without a card script.
    panel->bestStatus = engine::Handle<engine::GameObject>(LabelTemplate(b, "bestStatus", "label_best", "Shop_BestPrice"));
    panel->popularStatus = engine::Handle<engine::GameObject>(LabelTemplate(b, "popularStatus", "label_popular", "Shop_MostPopular"));
    return root;
  });
}

}  // namespace driftholm
