/*
 * Tests the shop window at two levels. MiniShop builds a bare window of plain cards and tabs with
 * known heights, so ordering, jumps and tab selection can be checked against exact offsets.
 * WorldShopTest opens the real window in a started world and follows data from the shop manager
 * through product callbacks and events into cards and widgets, and button presses back to the
 * store. Both rely on frames being stepped, because jumps, layout and destruction finish over
 * time. Several tests change the shop's shared data, so what they change must be set before the
 * window opens or be announced by the matching event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/shop/PriceDisplayAnimator.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/OfferPanels.h"
#include "game/ui/FlyItem.h"
#include "game/progression/missions/MissionManager.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/shop/ui/UIOfferProducts.h"
#include "game/shop/ui/UIProductCards.h"
#include "game/shop/ui/UIProducts.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/Icons.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/Translate.h"
#include "platform/Store.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

using engine::GameObject;
using engine::Vec2;

// A shop window of plain cards (type and height) and one tab per listed type, in a 1000-high view.
struct MiniShop {
  GameObject* root = nullptr;
  ShopPanel* panel = nullptr;
  std::vector<UIProductCardBase*> cards;

  // Wires by hand what a built window has: the scroll view and the bottom bar must be set before
  // the caller runs Init. Cards and tabs are separate lists, so a layout can have a tab without a
  // card.
  MiniShop(const std::vector<std::pair<ProductType, float>>& layout, const std::vector<ProductType>& tabs) {
    root = uibuild::At(nullptr, "MiniShop", {0.5f, 0.5f}, {0, 0}, {750, 1334});
    panel = root->AddComponent<ShopPanel>();
    GameObject* view = uibuild::At(root->transform(), "View", {0.5f, 0.5f}, {0, 0}, {750, 1000});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    // The content starts with no height; the window computes it from the cards when it is set up.
    GameObject* content = uibuild::At(view->transform(), "Content", {0.5f, 1}, {0, 0}, {750, 0});
    // With the pivot and anchor at the top, the content's y position equals the scrolled distance:
    // 0 at the top, growing as the view moves down.
    content->rectTransform()->SetPivot({0.5f, 1});
    scroll->content = engine::Handle<engine::RectTransform>(content->rectTransform());
    panel->scrollView = engine::Handle<engine::ScrollRect>(scroll);
    int i = 0;
    for (const auto& [type, height] : layout) {
      GameObject* o = uibuild::At(content->transform(), "Card" + std::to_string(i++), {0.5f, 1}, {0, 0}, {730, height});
      o->rectTransform()->SetPivot({0.5f, 1});
      auto* card = o->AddComponent<UIProductCardBase>();
      card->card = type;
      card->fixedHeight = true;
      cards.push_back(card);
    }
    // A child that is no card, to check that the window switches such children off.
    uibuild::At(content->transform(), "NotACard", {0.5f, 1}, {0, 0}, {10, 10});
    GameObject* barView = uibuild::At(root->transform(), "Bar", {0.5f, 0}, {0, 60}, {750, 110});
    auto* bar = barView->AddComponent<engine::ScrollRect>();
    GameObject* barContent = uibuild::At(barView->transform(), "Content", {0, 0.5f}, {0, 0}, {0, 110});
    bar->content = engine::Handle<engine::RectTransform>(barContent->rectTransform());
    panel->bottomBar = engine::Handle<engine::ScrollRect>(bar);
    for (ProductType t : tabs) {
      GameObject* tab = uibuild::At(barContent->transform(), "Tab" + std::string(ToName(t)), {0, 0.5f}, {0, 0}, {150, 110});
      tab->AddComponent<engine::Button>();
      uibuild::Stretch(tab->transform(), "NotSelected");
      tab->AddComponent<UICardButton>()->cardType = t;
    }
  }
  // Reads the cards in sibling order, which is the order on screen. The name holds the creation
  // index, so \"Chest:Card2\" is the chest card that was built third.
  std::vector<std::string> CardOrder() const {
    std::vector<std::string> out;
    engine::Transform* c = panel->scrollView->content->transform();
    for (int i = 0; i < c->childCount(); ++i) {
      if (auto* card = c->GetChild(i)->gameObject()->GetComponent<UIProductCardBase>()) {
        out.push_back(std::string(ToName(card->card)) + ":" + card->gameObject()->name());
      }
    }
    return out;
  }
  std::vector<std::string> TabOrder() const {
    std::vector<std::string> out;
    engine::Transform* c = panel->bottomBar->content->transform();
    for (int i = 0; i < c->childCount(); ++i) out.push_back(c->GetChild(i)->gameObject()->name());
    return out;
  }
  float Offset() const { return panel->scrollView->content->anchoredPosition().y; }
  // Moves the content and calls the scroll handler directly, so the selected tab can be checked at
  // once without stepping a frame.
  void ScrollTo(float offset) {
    panel->scrollView->content->SetAnchoredPosition({0, offset});
    panel->ScrollUpdateView({});
  }
};

class ShopPanelTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The sort names live in the shared shop data and the tests overwrite them, so they are saved
    // here and put back before the world is torn down.
    saved_ = ShopManager::GetShopData().shopUISorts;
  }
  void TearDown() override {
    ShopManager::GetShopData().shopUISorts = saved_;
    WorldFixture::TearDown();
  }
  static void Sorts(std::vector<std::string> names) { ShopManager::GetShopData().shopUISorts = std::move(names); }
  // Compares whole lines, so a message that merely contains the text does not count.
  static bool Logged(const std::string& text) {
    for (const auto& line : engine::Log::Lines()) {
      if (line.text == text) return true;
    }
    return false;
  }
  std::vector<std::string> saved_;
};

using P = ProductType;

TEST_F(ShopPanelTest, OrderingFollowsTheSortNamesUntilABadNameAndKeepsCardsOfOneTypeTogether) {
  struct Case {
    const char* what;
    std::vector<std::pair<P, float>> layout;
    std::vector<std::string> sorts;
    std::vector<std::string> cards;
    std::string error;
  };
  const Case cases[] = {
      {"a bad name stops the ordering; the diamonds keep their place",
       {{P::DailyDeal, 100}, {P::Discount, 100}, {P::Chest, 100}, {P::Diamond, 100}, {P::Coin, 100}},
       {"Chest", "X", "Diamond"},
       {"Chest:Card2", "DailyDeal:Card0", "Discount:Card1", "Diamond:Card3", "Coin:Card4"},
       "没有找到排序配置，请检查 ShopData.shopUISorts X"},
      // Counting names instead of cards would put the diamonds between the two chest cards.
      {"two cards of one type at 0 stay together",
       {{P::Diamond, 100}, {P::Chest, 100}, {P::Chest, 100}},
       {"Chest", "Diamond"},
       {"Chest:Card1", "Chest:Card2", "Diamond:Card0"},
       ""},
      {"a type without cards is named and skipped",
       {{P::Diamond, 100}, {P::Chest, 100}},
       {"Coin", "Chest", "Diamond"},
       {"Chest:Card1", "Diamond:Card0"},
       "ShopPanel: no card of the type Coin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::Clear();
    // The sort names must be set before Init, which does the ordering. In the first case Chest
    // moves to the front, X is reported and ends the ordering, and so Diamond stays behind the
    // discounts.
    Sorts(c.sorts);
    MiniShop shop(c.layout, {P::Diamond, P::Chest, P::Coin, P::DailyDeal, P::Discount});
    shop.panel->Init();
    EXPECT_EQ(shop.CardOrder(), c.cards);
    if (!c.error.empty()) {
      EXPECT_TRUE(Logged(c.error)) << c.error;
    }
    EXPECT_FALSE(shop.panel->scrollView->content->transform()->Find("NotACard")->gameObject()->activeSelf());
  }
  // Tabs move by names: Coin to 0, Chest to 1, Diamond to 2.
  MiniShop shop({{P::Diamond, 100}, {P::Chest, 100}}, {P::Diamond, P::Chest, P::Coin});
  Sorts({"Coin", "Chest", "Diamond"});
  shop.panel->Init();
  // Coin has no card in this window, yet its tab takes place 0; the card order above skips such a
  // name instead.
  EXPECT_EQ(shop.TabOrder(), (std::vector<std::string>{"TabCoin", "TabChest", "TabDiamond"}));
}

// Tops 0, 116, 532, 648, 764; content 1580 in a 1000 view.
const std::vector<std::pair<P, float>> kFive{{P::DailyDeal, 100}, {P::Discount, 400}, {P::Chest, 100}, {P::Diamond, 100}, {P::Coin, 800}};
const std::vector<P> kFiveTabs{P::DailyDeal, P::Discount, P::Chest, P::Diamond, P::Coin};

TEST_F(ShopPanelTest, AJumpScrollsToTheCardLessTheMarginClampedToTheContent) {
  Sorts({});
  struct Case {
    P type;
    float end;
  };
  // The end is the card's top less 40, kept between 0 and 1580 - 1000 = 580. Discount gives 116 -
  // 40 = 76 and Chest 532 - 40 = 492; the daily deals would give -40 and stay at 0, and Coin would
  // give 724 and stops at 580.
  for (const Case c : {Case{P::DailyDeal, 0}, Case{P::Discount, 76}, Case{P::Chest, 492}, Case{P::Coin, 580}}) {
    SCOPED_TRACE(std::string(ToName(c.type)));
    MiniShop shop(kFive, kFiveTabs);
    shop.panel->Init();
    shop.panel->UpdateValue();
    // The heights add up to 1500, and each of the five cards is followed by a gap of 16, the last
    // one included.
    ASSERT_EQ(shop.panel->scrollView->content->sizeDelta().y, 1580);
    shop.panel->JumpToProductCard(c.type);
    // The flag is up while the scroll runs and must be down again once it has ended, so both sides
    // are checked.
    EXPECT_TRUE(shop.panel->isJumpScroll);
    Frames(25);
    EXPECT_NEAR(shop.Offset(), c.end, 0.01f);
    EXPECT_FALSE(shop.panel->isJumpScroll);
    EXPECT_EQ(shop.panel->SelectedType(), c.type);
    // Destroy takes effect later, so a frame is stepped before the next window is built.
    engine::Destroy(shop.root);
    Frames(1);
  }
}

TEST_F(ShopPanelTest, AContentShorterThanItsViewNeverScrollsButSelectsTheTab) {
  Sorts({});
  // Two cards of 100 with their gaps make 232, far less than the view's 1000, so there is nothing
  // to scroll.
  MiniShop shop({{P::DailyDeal, 100}, {P::Chest, 100}}, {P::DailyDeal, P::Chest});
  shop.panel->Init();
  shop.panel->UpdateValue();
  shop.panel->JumpToProductCard(P::Chest);
  EXPECT_FALSE(shop.panel->isJumpScroll);
  Frames(25);
  EXPECT_EQ(shop.Offset(), 0);
  EXPECT_EQ(shop.panel->SelectedType(), P::Chest);
}

// Without a jump the tab depends on the position alone. At offset 300 the tops lie at -300, -184,
// 232, 348 and 464 in the view; Coin is the first beyond 350, so Diamond before it is chosen. At
// 28, p is about 0.952 and the first tab wins; at 30 it is about 0.948 and the sections decide.
TEST_F(ShopPanelTest, TheTabFollowsTheScrollOutsideTheGuardBandOfAJump) {
  Sorts({});
  MiniShop shop(kFive, kFiveTabs);
  shop.panel->Init();
  shop.panel->UpdateValue();
  struct Case {
    float offset;
    P selected;
    const char* why;
  };
  // 580 hidden: p = 1 - offset / 580.
  const Case free[] = {
      {0, P::DailyDeal, "top"},
      {28, P::DailyDeal, "above 0.95: the first tab"},
      {30, P::Discount, "just below 0.95 the sections decide"},
      {300, P::Diamond, "the section before the first one more than 35 % below the top"},
      {552, P::Coin, "below 0.05: the last tab"},
      {540, P::Coin, "no section lies below: the last"},
  };
  for (const Case& c : free) {
    shop.ScrollTo(c.offset);
    EXPECT_EQ(shop.panel->SelectedType(), c.selected) << c.why;
  }
  shop.panel->JumpToProductCard(P::Chest);
  Frames(25);
  ASSERT_NEAR(shop.Offset(), 492, 0.01f);
  // The band reaches 100 to each side of the jump's end: 492 - 100 = 392 below, while 592 above is
  // cut to the content's limit of 580.
  EXPECT_NEAR(shop.panel->productScrollMin, 392, 0.01f);
  EXPECT_NEAR(shop.panel->productScrollMax, 580, 0.01f);
  shop.ScrollTo(500);
  EXPECT_EQ(shop.panel->SelectedType(), P::Chest) << "inside the band the jumped-to tab stays";
  // Leaving the band clears it, so the same offset of 500 gives Chest before this step and Coin
  // after it.
  shop.ScrollTo(300);
  EXPECT_EQ(shop.panel->SelectedType(), P::Diamond) << "outside it the position decides again";
  EXPECT_EQ(shop.panel->productScrollMin, 0);
  shop.ScrollTo(500);
  EXPECT_EQ(shop.panel->SelectedType(), P::Coin) << "the band is gone";
}

TEST_F(ShopPanelTest, ATypeWhoseCardsAreAllHiddenLosesItsTab) {
  Sorts({});
  MiniShop shop(kFive, kFiveTabs);
  shop.panel->Init();
  shop.panel->UpdateValue();
  shop.cards[1]->UpdateActive(false);  // raises the window's refresh
  // Read without stepping a frame, so the list of shown tabs must already be rebuilt when
  // UpdateActive returns.
  std::vector<P> shown;
  for (const auto& t : shop.panel->lstShowButtons) shown.push_back(t->cardType);
  EXPECT_EQ(shown, (std::vector<P>{P::DailyDeal, P::Chest, P::Diamond, P::Coin}));
  EXPECT_FALSE(shop.panel->dicBottoms.at(P::Discount)->IsShow());
  EXPECT_EQ(shop.panel->GetDefaultShowCard(), P::DailyDeal);
  // With the daily deals and the discounts both hidden, the chests are the first card left, which
  // is what the jump below falls back to.
  shop.cards[0]->UpdateActive(false);
  EXPECT_EQ(shop.panel->GetDefaultShowCard(), P::Chest) << "the first shown card";
  shop.panel->JumpToPanel(P::Discount, "");
  EXPECT_EQ(shop.Offset(), 0) << "a type without a shown card opens the top";
  EXPECT_EQ(shop.panel->SelectedType(), P::Chest);
}

TEST_F(ShopPanelTest, OpenersArgumentsRead) {
  EXPECT_EQ(ShopPanel::RequestedType({}), P::None);
  // Openers may pass the type as a number, a name or the enum itself; 3 is the time machines, and
  // a number that stands for no type becomes None rather than a bad value.
  EXPECT_EQ(ShopPanel::RequestedType({std::any(3)}), P::TimeMachine);
  EXPECT_EQ(ShopPanel::RequestedType({std::any(std::string("Chest"))}), P::Chest);
  EXPECT_EQ(ShopPanel::RequestedType({std::any(P::SpecialManager)}), P::SpecialManager);
  EXPECT_EQ(ShopPanel::RequestedType({std::any(42)}), P::None);
  // The id is the second argument, and a number there is turned into its text, so 0 becomes \"0\".
  EXPECT_EQ(ShopPanel::RequestedId({std::any(3), std::any(0)}), "0");
  EXPECT_EQ(ShopPanel::RequestedId({std::any(7), std::any(std::string("advanced_pack"))}), "advanced_pack");
}

// ------------------------------------------------------------------ world 1's shop

class WorldShopTest : public WorldFixture {
 protected:
  // The shop and its novice gift as a player who has reached them sees them.
  void UnlockOffers() {
    GameManager::Instance()->mainUI->UnlockMainUI("ShopBtn");
    GameManager::Instance()->mainUI->UnlockMainUI("NoviceGiftButton");
    Frames(2);
  }
  ShopPanel* Open(PanelArgs args) {
    UIManager::Instance()->ShowUI(ShopPanel::kName, args);
    // Long enough for the window to come up and its opening jump to end, so callers can read the
    // final offset and tab.
    Frames(40);
    return UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName);
  }
  template <class C>
  C* Card(ShopPanel* p) {
    // Returns the first card of the wanted class, hidden ones included, or null, so a caller can
    // ask a hidden card whether it is shown.
    for (auto& h : p->lstAllProducts) {
      if (auto* c = dynamic_cast<C*>(h.get())) return c;
    }
    return nullptr;
  }
};

TEST_F(WorldShopTest, OpensOnTheRequestedTypeOrTheDailyDealsWhileTheChestGuideRuns) {
  StartWorld();
  // This hook decides whether the request counts: while it returns true the window opens on the
  // requested type, and when it returns false the request for Coin further down still ends at the
  // daily deals.
  ShopGuide::isChestGuide = [] { return true; };
  ShopPanel* shop = Open({std::any(static_cast<int>(P::Diamond))});
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->SelectedType(), P::Diamond);
  EXPECT_GT(shop->scrollView->content->anchoredPosition().y, 0);
  UIManager::Instance()->HideUI(ShopPanel::kName);
  Frames(2);
  shop = Open({});
  EXPECT_EQ(shop->SelectedType(), P::DailyDeal) << "None: the first shown card";
  UIManager::Instance()->HideUI(ShopPanel::kName);
  ShopGuide::isChestGuide = [] { return false; };
  shop = Open({std::any(static_cast<int>(P::Coin))});
  EXPECT_EQ(shop->SelectedType(), P::DailyDeal);
  // The window holds a card for every product of the configuration.
  EXPECT_EQ(Card<UIChestProductCard>(shop)->lstProducts.size(), ShopManager::Instance()->lstChest.size());
}

TEST_F(WorldShopTest, TheWayToASpendDiamondsMissionOpensTheShopAtTheTimeMachines) {
  StartWorld();
  MissionConfig config;
  ASSERT_TRUE(engine::ParseRecord(
      R"({"missionsGroup": [{"id": 1, "missions": [{"id": 1, "priority": 1, "conditionType": "UsedDiamonds",
          "conditionValue": "50", "dataId": "", "reward": {"type": "Wood", "value": 10}, "preMission": 0,
          "preStar": 0, "desc": "task_desc_101"}]}], "achieveMissionGroup": [{"id": 1, "missions": []}]})",
      config));
  // Replaces the world's missions with a single one to spend 50 diamonds, so the guide call below
  // can lead to one place only.
  MissionManager::Instance()->InitMissions(1, std::move(config));
  // The guide opens the shop itself; the test does not show the window.
  MissionManager::Instance()->MissionTipGuide(1);
  Frames(40);
  auto* shop = UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName);
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel(ShopPanel::kName));
  EXPECT_EQ(shop->SelectedType(), P::TimeMachine);
  EXPECT_GT(shop->scrollView->content->anchoredPosition().y, 0) << "scrolled down to the time machines";
}

TEST_F(WorldShopTest, AnOfferIdJumpsByItsWidgetAndTheResourceBarJumpsAnOpenShop) {
  StartWorld();
  UnlockOffers();
  ShopGuide::isChestGuide = [] { return true; };
  // The id is taken from the product, so the test does not depend on how it is spelled in the shop
  // data.
  const std::string id = ShopManager::Instance()->noviceGiftItem->productId();
  ShopPanel* shop = Open({std::any(static_cast<int>(P::Discount)), std::any(id)});
  auto* offers = Card<UIDiscountProductCard>(shop);
  ASSERT_NE(offers, nullptr);
  engine::RectTransform* widget = offers->GetProductRectTransform(id);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(offers->GetProductRectTransform(""), nullptr);
  EXPECT_EQ(offers->GetProductRectTransform("no_such_offer"), nullptr);
  // Read after the window has opened, because the content's height is known only once the cards
  // are laid out.
  const float V = shop->GetCurViewSize(), C = shop->scrollView->content->sizeDelta().y;
  // The widget's own place inside its card, not the card's.
  EXPECT_NEAR(shop->scrollView->content->anchoredPosition().y, shoplayout::JumpEnd(widget->anchoredPosition().y, 40, V, C), 0.01f);
  EXPECT_EQ(shop->SelectedType(), P::Discount);
  // The resource bar goes through this outlet and not through the window manager, so it must move
  // a shop that is already open.
  HudOutlets::Get().jumpToProductCard(static_cast<int>(P::Diamond));
  Frames(25);
  EXPECT_EQ(shop->SelectedType(), P::Diamond);
}

TEST_F(WorldShopTest, ADiamondOrTicketCardWithoutASecondPackIsNotShown) {
  StartWorld();
  ShopManager* m = ShopManager::Instance();
  // One diamond pack and no ticket pack are left, which covers both ways of lacking a second pack.
  // The lists are cut before the window opens, as the cards decide on setup whether to show.
  m->lstDiamond.resize(1);
  m->lstTicket.clear();
  ShopPanel* shop = Open({std::any(static_cast<int>(P::Diamond))});
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(Card<UIDiamondProductCard>(shop)->IsShow());
  EXPECT_FALSE(Card<UITicketProductCard>(shop)->IsShow());
  // The hidden card takes its tab along, so a request for that type must fall back to the first
  // tab.
  EXPECT_FALSE(shop->dicBottoms.at(P::Diamond)->IsShow());
  EXPECT_EQ(shop->SelectedType(), P::DailyDeal) << "the requested type has no shown card: the first tab";
}

TEST_F(WorldShopTest, TheAllInOnePopUpAsksTheStoreForItsBag) {
  StartWorld();
  auto scripted = std::make_unique<platform::ScriptedStore>();
  platform::ScriptedStore* store = scripted.get();
  // Replaced after the world has started, so the purchase has to use whichever store is current
  // when the button is pressed.
  platform::Store::SetCurrent(std::move(scripted));
  UIManager::Instance()->ShowPopUI(AllinOnePanel::kName);
  Frames(20);
  auto* popup = UIManager::Instance()->GetPanel<AllinOnePanel>(AllinOnePanel::kName);
  ASSERT_NE(popup, nullptr);
  const GiftBagData& bag = ShopManager::GetShopData().allinOne;
  EXPECT_EQ(popup->txtCost->text, bag.price);
  ASSERT_FALSE(bag.lstRewards.empty());
  // Index 0 is read on both sides, so the pop-up's first text must belong to the bag's first
  // reward.
  EXPECT_EQ(popup->lstRewards[0]->text, bag.lstRewards[0].GetCurrency().GetValueOmit());
  popup->btnBuy->onClick.Invoke();
  ASSERT_EQ(store->requests.size(), 1u);
  // One press makes one request, and it carries the bag's id from the shop data and the place it
  // was made from.
  EXPECT_EQ(store->requests.front().productId, bag.productId);
  EXPECT_EQ(store->requests.front().origin, "Main");
  popup->btnClose->onClick.Invoke();
  Frames(2);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(AllinOnePanel::kName));
}

TEST_F(WorldShopTest, TheStarBundleWidgetShowsTheBundleOnOfferAndHidesWithoutOne) {
  StartWorld();
  ShopManager* m = ShopManager::Instance();
  ASSERT_FALSE(m->MaterialBundleList.empty());
  // Cleared before the window opens, to show that a missing bundle hides the widget on setup and
  // not just after an event.
  m->curMaterialBundle = nullptr;
  GiftBagData* bag = m->MaterialBundleList[0]->GetData<GiftBagData>();
  ASSERT_NE(bag, nullptr);
  // One reward counted in minutes of income and one plain amount, since the slots lay the two out
  // differently. A third slot is left without a reward.
  bag->lstRewards = {ResData(ResourcesType::TimeMachine2, 30, "1"), ResData(ResourcesType::Diamond, 100, "1")};
  bag->StarLevel = 6;
  ShopPanel* shop = Open({});
  UIMaterialBundleProduct* w = Card<UIDiscountProductCard>(shop)->materialBundle.get();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->gameObject()->activeSelf()) << "no bundle on offer";
  m->curMaterialBundle = m->MaterialBundleList[0];
  // Setting the current bundle tells nobody; the event is what makes the widget read it again.
  m->MaterialBundleChangeEvent.Invoke();
  ASSERT_TRUE(w->gameObject()->activeSelf());
  // The slot is the icon's parent, and its last two children are the amount and then the minutes,
  // so a change in the order of children breaks this lookup.
  engine::Transform* slot = w->icons[0]->transform()->parent();
  auto* minutes = slot->GetChild(slot->childCount() - 1)->gameObject();
  auto* amount = slot->GetChild(slot->childCount() - 2)->gameObject();
  EXPECT_TRUE(minutes->activeSelf());
  EXPECT_EQ(minutes->GetComponent<engine::Text>()->text, "30" + Translate("Text_Minu"));
  // The slot shows what the reward pays now: 30 minutes at the current wood income, next to the
  // label with the minutes.
  EXPECT_EQ(amount->GetComponent<engine::Text>()->text, (GameManager::Instance()->GetWoodIncome() * 30).GetValueOmit());
  EXPECT_EQ(amount->rectTransform()->anchoredPosition().x, 63.5f);
  engine::Transform* second = w->icons[1]->transform()->parent();
  EXPECT_FALSE(second->GetChild(second->childCount() - 1)->gameObject()->activeSelf());
  // Without a minutes label the amount stands at 52.5 and not at 63.5.
  EXPECT_EQ(second->GetChild(second->childCount() - 2)->gameObject()->rectTransform()->anchoredPosition().x, 52.5f);
  EXPECT_FALSE(w->icons[2]->transform()->parent()->gameObject()->activeSelf()) << "a slot past the bag's rewards";
  EXPECT_EQ(w->DecText->text, Translate(bag->DecLanguage));
  EXPECT_EQ(w->TitleText->text, w->TitleText2->text);
  // The remaining time arrives as finished text through its own event, and the widget shows it
  // unchanged.
  m->MaterialBundleTimeEvent.Invoke("01:59:59");
  EXPECT_EQ(w->TimeText->text, "01:59:59");
  m->curMaterialBundle = nullptr;
  m->MaterialBundleChangeEvent.Invoke();
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(WorldShopTest, TheTicketCardIsShortWithNoAds) {
  StartWorld();
  ShopPanel* shop = Open({});
  auto* tickets = Card<UITicketProductCard>(shop);
  ASSERT_NE(tickets, nullptr);
  EXPECT_EQ(tickets->GetRectTransform()->sizeDelta(), (Vec2{750, 463}));
  EXPECT_FALSE(tickets->noAdsObj->activeSelf());
  EXPECT_TRUE(tickets->ticketItemObj->activeSelf());
  PlayerPrefsDictionary::SetInt(ProductSave::PRODUCT_NO_ADS, 1);
  // Saving the flag changes nothing on screen; the window has to be refreshed to read it. The card
  // then drops from 463 to 227 high and swaps its ticket item for the no-ads one.
  shop->UpdateValue();
  EXPECT_EQ(tickets->GetRectTransform()->sizeDelta(), (Vec2{750, 227}));
  EXPECT_TRUE(tickets->noAdsObj->activeSelf());
  EXPECT_FALSE(tickets->ticketItemObj->activeSelf());
}

TEST_F(WorldShopTest, WidgetsSortByOrderAndWearTheirSaleLabels) {
  StartWorld();
  ShopManager* m = ShopManager::Instance();
  ASSERT_GE(m->lstCoin.size(), 2u);
  // Order and label are set before the window opens, since the widgets are sorted and labelled
  // during setup.
  m->lstCoin[0]->baseData->order = 2;
  m->lstCoin[1]->baseData->order = 1;
  m->lstCoin[1]->baseData->label = "BestPrice";
  ShopPanel* shop = Open({});
  auto* coins = Card<UICoinProductCard>(shop);
  ASSERT_NE(coins, nullptr);
  // The widget list keeps the order of the configuration and just the sibling index follows the
  // sort value, so list entry 1 stands at place 0.
  EXPECT_EQ(coins->lstProducts[1]->transform()->GetSiblingIndex(), 0) << "order 1 first";
  EXPECT_EQ(coins->lstProducts[0]->transform()->GetSiblingIndex(), 1);
  GameObject* label = coins->lstProducts[1]->salesStatus.get();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->activeSelf());
  EXPECT_EQ(label->rectTransform()->anchoredPosition(), (Vec2{5, -80}));
  // A product without a label gets no label object at all, rather than a hidden one.
  EXPECT_EQ(coins->lstProducts[0]->salesStatus.get(), nullptr);
}

TEST_F(WorldShopTest, TheDailyDealLooksAtTheFreeClaimFirst) {
  StartWorld();
  ShopPanel* shop = Open({});
  auto* daily = Card<UIDailyProductCard>(shop);
  ASSERT_NE(daily, nullptr);
  UIDailyProduct* w = nullptr;
  for (auto& h : daily->lstProducts) {
    auto* d = dynamic_cast<UIDailyProduct*>(h.get());
    // Picks a deal that is paid without the chest window, so the press below claims at once. The
    // last match is used.
    if (d && d->cacheItem && !d->isNeedChestWindow) w = d;
  }
  ASSERT_NE(w, nullptr);
  ProductDaily* deal = w->cacheItem;
  deal->freeCount = 1;
  deal->adCurCount = 0;
  // The counts are written directly, so the callback is raised by hand to make the widget read
  // them.
  deal->itemUpdateCallback.Invoke();
  EXPECT_TRUE(w->btnFree->gameObject()->activeSelf());
  EXPECT_FALSE(w->btnAds->gameObject()->activeSelf());
  w->btnFree->onClick.Invoke();
  Frames(2);
  EXPECT_EQ(deal->freeCount, 0) << "the free claim is taken though no ad claim is left";
  EXPECT_FALSE(w->btnFree->gameObject()->activeSelf());
  // With the free claim gone the ad button takes its place even at zero claims, where its text
  // starts the count with 0.
  EXPECT_TRUE(w->btnAds->gameObject()->activeSelf());
  EXPECT_NE(w->txtAds->text.find("[0/"), std::string::npos) << w->txtAds->text;
  EXPECT_FALSE(w->reddot->activeSelf());
}

TEST_F(WorldShopTest, AWidgetsSubscriptionsEndWithIt) {
  StartWorld();
  ShopPanel* shop = Open({});
  auto* coins = Card<UICoinProductCard>(shop);
  ASSERT_NE(coins, nullptr);
  // A shared pointer keeps the product alive past the window, so its callback lists can still be
  // read after the widgets are gone.
  std::shared_ptr<ProductBase> coin = coins->lstProducts[0]->product;
  ASSERT_FALSE(coin->itemUpdateCallback.empty());
  engine::Destroy(shop->gameObject());
  Frames(2);
  EXPECT_TRUE(coin->itemUpdateCallback.empty());
  EXPECT_TRUE(coin->itemBuyComplete.empty());
  // Raised once more with no listener left; a subscription that had stayed would call into a
  // destroyed widget here.
  coin->itemUpdateCallback.Invoke();
}

// An offer whose purchase requests are counted and whose offer ends when asked.
class CountedOffer : public ProductDiscount {
 public:
  explicit CountedOffer(ProductBaseData* data) : ProductDiscount(data) {}
  int requests = 0;
  bool offered = true;
  // Counts the request and leaves it open: the buy is marked unfinished, no store is asked and no
  // answer follows.
  bool BuyProduct(int) override {
    ++requests;
    isBuyFinish = false;
    return true;
  }
  bool IsShowUI() override { return offered; }
};

TEST_F(WorldShopTest, AnOfferWidgetSendsOneRequestPerPressAndHidesWithItsOffer) {
  StartWorld();
  ShopPanel* shop = Open({std::any(static_cast<int>(P::Discount))});
  auto* offers = Card<UIDiscountProductCard>(shop);
  ASSERT_NE(offers, nullptr);
  UIDiscountProduct* w = offers->noviceGiftPack.get();
  ASSERT_NE(w, nullptr);
  auto offer = std::make_shared<CountedOffer>(&ShopManager::GetShopData().noviceGift);
  // Puts the counting offer in place of the real novice gift, on the same bag, so price and
  // discount stay comparable.
  w->InitValue(offer);
  ASSERT_TRUE(w->gameObject()->activeSelf());
  EXPECT_EQ(w->txtCost->text, offer->baseData->price);
  // The bag's 0.5 discount shows the price before it struck through.
  EXPECT_TRUE(w->txtOldCost->gameObject()->activeSelf());
  EXPECT_EQ(w->txtOldCost->text, offer->baseData->GetOriginalCost());
  w->btnBuy->onClick.Invoke();
  // The second press comes within the same frame, before any time has passed, and must be
  // swallowed.
  w->btnBuy->onClick.Invoke();
  EXPECT_EQ(offer->requests, 1) << "the button waits while the request is open";
  Frames(3);
  EXPECT_TRUE(w->btnBuy->interactable()) << "an unanswered request leaves the button usable after two frames";
  // Every other offer hidden too: the card hides and the window drops its tab.
  for (auto& h : offers->lstProducts) {
    if (h.get() != w) h->gameObject()->SetActive(false);
  }
  offer->offered = false;
  // The callback alone must carry the change through: the widget hides, then the card without a
  // shown widget, then the card's tab, all before the next frame.
  offer->itemUpdateCallback.Invoke();
  EXPECT_FALSE(w->gameObject()->activeSelf());
  EXPECT_FALSE(offers->IsShow());
  EXPECT_FALSE(shop->dicBottoms.at(P::Discount)->IsShow());
  // The old product is let go: its callbacks reach the widget no more.
  w->InitValue(ShopManager::Instance()->noviceGiftItem);
  EXPECT_TRUE(offer->itemUpdateCallback.empty());
}

// The offers' slots carry the pictures of what the offers pay: every reward shows its own.
TEST_F(WorldShopTest, EveryOfferSlotShowsThePictureOfItsReward) {
  StartWorld();
  UnlockOffers();
  ShopManager* m = ShopManager::Instance();
  ASSERT_FALSE(m->MaterialBundleList.empty());
  // Cleared before the window opens, so the last check sees only icon messages raised by this
  // test.
  engine::Log::Clear();
  ShopPanel* shop = Open({std::any(static_cast<int>(P::Discount))});
  auto* offers = Card<UIDiscountProductCard>(shop);
  ASSERT_NE(offers, nullptr);
  // The one picture an icon set shows.
  auto shownKey = [](Icons* icons) {
    std::string key;
    int active = 0;
    for (const auto& entry : icons->icons) {
      if (entry.imgIcon && entry.imgIcon->gameObject()->activeSelf()) key = entry.iconKey, ++active;
    }
    return active == 1 ? key : "(" + std::to_string(active) + " shown)";
  };
  struct Offer {
    UIDiscountProduct* widget;
    const GiftBagData* bag;
  };
  const ShopData& data = ShopManager::GetShopData();
  for (const Offer& o : {Offer{offers->noviceGiftPack.get(), &data.noviceGift}, Offer{offers->allInOne.get(), &data.allinOne},
                         Offer{offers->advancedPack.get(), &data.advancedPack}}) {
    ASSERT_NE(o.widget, nullptr);
    o.widget->UpdateRewardShow();
    ASSERT_FALSE(o.bag->lstRewards.empty()) << o.bag->productId;
    // Bounded by both lists, since a bag may have fewer rewards than the widget has slots, or
    // more.
    for (std::size_t i = 0; i < o.bag->lstRewards.size() && i < o.widget->lstRewardText.size(); ++i) {
      // The icon set hangs beside the reward text under the same parent; the search includes
      // inactive objects.
      Icons* icons = o.widget->lstRewardText[i]->transform()->parent()->gameObject()->GetComponentInChildren<Icons>(true);
      ASSERT_NE(icons, nullptr);
      EXPECT_EQ(shownKey(icons), Icons::GetIconsKey(o.bag->lstRewards[i].eType)) << o.bag->productId << " reward " << i;
    }
  }
  // Each star bundle in turn on the bundle widget.
  UIMaterialBundleProduct* bundle = offers->materialBundle.get();
  for (const auto& offered : m->MaterialBundleList) {
    // Each bundle is made current and announced in turn, so one widget is reused and a picture
    // left over from the bundle before would show up as a second active one.
    m->curMaterialBundle = offered;
    m->MaterialBundleChangeEvent.Invoke();
    const auto& rewards = offered->GetData<GiftBagData>()->lstRewards;
    for (std::size_t i = 0; i < rewards.size() && i < bundle->icons.size(); ++i) {
      EXPECT_EQ(shownKey(bundle->icons[i].get()), Icons::GetIconsKey(rewards[i].eType)) << offered->productId() << " reward " << i;
    }
  }
  // The weekly card: the day's and the week's rewards, and the offline hours.
  UIWeeklyPackage* weekly = offers->weeklyPackage.get();
  const auto& days = weekly->cacheItem->GetShowRewards();
  for (std::size_t i = 0; i < days.size(); ++i) {
    // The same reward list fills the row of the day and the row of the week, so both must show the
    // same picture at the same index.
    EXPECT_EQ(shownKey(weekly->lstReward[i]->GetComponentInChildren<Icons>(true)), Icons::GetIconsKey(days[i].eType)) << i;
    EXPECT_EQ(shownKey(weekly->lstTotalRewards[i]->GetComponentInChildren<Icons>(true)), Icons::GetIconsKey(days[i].eType)) << i;
  }
  EXPECT_EQ(shownKey(weekly->offlineTimeReward.get()), "OfflineTime");
  EXPECT_FALSE(engine::Log::Contains("没有正确显示icon"));
}

// A daily deal whose claims are counted.
class CountedDeal : public ProductDaily {
 public:
  explicit CountedDeal(ProductBaseData* data) : ProductDaily(data) {}
  int claims = 0;
  // Claims are counted without lowering the free count, so the free button stays usable.
  bool BuyProduct(int) override {
    ++claims;
    return true;
  }
};

// The developer reset sets every card up again; a tap must still reach each widget once.
TEST_F(WorldShopTest, ResettingTheWindowTwiceLeavesOneHandlerPerButton) {
  StartWorld();
  UnlockOffers();
  auto scripted = std::make_unique<platform::ScriptedStore>();
  platform::ScriptedStore* store = scripted.get();
  platform::Store::SetCurrent(std::move(scripted));
  ShopManager* m = ShopManager::Instance();
  // The list's size stands for \"none found\"; the loop ends at the first deal that is not a free
  // chest, and the assertion below catches the case without one.
  std::size_t plain = m->lstDaily.size();
  for (std::size_t i = 0; i < m->lstDaily.size() && plain == m->lstDaily.size(); ++i) {
    if (m->lstDaily[i]->rewardType != ResourcesType::FreeChest) plain = i;
  }
  ASSERT_LT(plain, m->lstDaily.size()) << "a deal paid without the chest window";
  auto deal = std::make_shared<CountedDeal>(m->lstDaily[plain]->baseData);
  deal->freeCount = 1;
  // Swapped in before the window opens, so the widget is built around the counting deal and no
  // second setup is needed.
  m->lstDaily[plain] = deal;
  ShopPanel* shop = Open({std::any(static_cast<int>(P::Discount))});
  ASSERT_NE(shop, nullptr);

  // Notes the handler count of each button in the window, inactive ones included, before the
  // reset, because the counts differ from button to button.
  std::vector<std::pair<engine::Handle<engine::Button>, std::size_t>> handlers;
  for (engine::Button* b : shop->gameObject()->GetComponentsInChildren<engine::Button>(true)) {
    handlers.emplace_back(engine::Handle<engine::Button>(b), b->onClick.size());
  }
  // Guards the comparison below against passing on an almost empty window.
  ASSERT_GT(handlers.size(), 20u);
  const std::size_t reloads = LanguageManager::Instance()->ReloadAction.size();
  shop->GMResetPurchase();
  // Reset twice, so handlers that pile up with each setup show as a clear difference.
  shop->GMResetPurchase();
  Frames(2);
  for (const auto& [button, count] : handlers) {
    // The handles must still be valid: the reset sets the existing widgets up again and does not
    // replace them.
    ASSERT_TRUE(button);
    EXPECT_EQ(button->onClick.size(), count) << button->gameObject()->name() << " of " << button->transform()->parent()->gameObject()->name();
  }
  EXPECT_EQ(LanguageManager::Instance()->ReloadAction.size(), reloads) << "one re-translate action per widget";

  // One tap, one call: the deal's free claim (no wait guard in the way)…
  UIDailyProduct* daily = nullptr;
  for (auto& h : Card<UIDailyProductCard>(shop)->lstProducts) {
    // Finds the widget by the product it holds, not by its place in the list, which the sorting
    // need not follow.
    if (auto* d = dynamic_cast<UIDailyProduct*>(h.get()); d && d->cacheItem == deal.get()) daily = d;
  }
  ASSERT_NE(daily, nullptr);
  daily->btnFree->onClick.Invoke();
  EXPECT_EQ(deal->claims, 1);
  // …and one purchase request each from an offer and a manager.
  auto* offers = Card<UIDiscountProductCard>(shop);
  ASSERT_TRUE(offers->noviceGiftPack->gameObject()->activeSelf());
  offers->noviceGiftPack->btnBuy->onClick.Invoke();
  auto* managers = Card<UISpecialManagerProductCard>(shop);
  auto* income = dynamic_cast<UISpecialManagerProduct*>(managers->lstProducts[0].get());
  ASSERT_NE(income, nullptr);
  income->btnBuy->onClick.Invoke();
  // A doubled handler would add further requests here; the two must stand in the order of the
  // presses, offer first and manager second.
  ASSERT_EQ(store->requests.size(), 2u);
  EXPECT_EQ(store->requests[0].productId, m->noviceGiftItem->productId());
  EXPECT_EQ(store->requests[1].productId, m->incomeManager->productId());
}

TEST_F(WorldShopTest, TheDiscountCardAsksForALayoutOnlyWhenItsHeightChanges) {
  StartWorld();
  UnlockOffers();
  ShopPanel* shop = Open({});
  auto* offers = Card<UIDiscountProductCard>(shop);
  ASSERT_NE(offers, nullptr);
  ASSERT_TRUE(offers->noviceGiftPack->gameObject()->activeSelf());
  // The counter is read once the layout has settled, so later changes belong to this test alone.
  const int rebuilds = offers->rebuilds;
  Frames(5);
  EXPECT_EQ(offers->rebuilds, rebuilds);
  // The card is 93 higher than the content it holds, so its height follows the widgets that are
  // shown.
  EXPECT_NEAR(offers->GetRectTransform()->sizeDelta().y, offers->productContent->sizeDelta().y + 93, 0.01f);
  offers->noviceGiftPack->gameObject()->SetActive(false);
  Frames(1);
  // Hiding one widget changes the height and costs one rebuild on the next frame; three more
  // frames without a change must add none.
  EXPECT_EQ(offers->rebuilds, rebuilds + 1);
  Frames(3);
  EXPECT_EQ(offers->rebuilds, rebuilds + 1);
}

TEST_F(WorldShopTest, TheNoviceGiftPopUpScalesInShowsItsBagAndClosesOnItsGrant) {
  StartWorld();
  UIManager::Instance()->ShowPopUI(NoviceGiftPanel::kName);
  // Two frames are well inside the scale-in, so the close button can be caught while it is still
  // locked.
  Frames(2);
  auto* popup = UIManager::Instance()->GetPanel<NoviceGiftPanel>(NoviceGiftPanel::kName);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->btnClose->interactable()) << "closed for the 0.22 s of the scale-in";
  Frames(20);
  EXPECT_TRUE(popup->btnClose->interactable());
  const GiftBagData& bag = ShopManager::GetShopData().noviceGift;
  for (std::size_t i = 0; i < popup->lstRewards.size(); ++i) {
    // Slots beyond the bag's rewards must be hidden: with three rewards, slots 0 to 2 are active
    // and the rest are not.
    EXPECT_EQ(popup->lstRewards[i]->gameObject()->activeSelf(), i < bag.lstRewards.size()) << i;
  }
  EXPECT_EQ(popup->lstRewards[0]->txtNumber->text, bag.lstRewards[0].GetCurrency().GetValueOmit());
  // Raises the product's completion event without any purchase, which shows that the pop-up closes
  // on the event itself.
  ShopManager::Instance()->noviceGiftItem->itemBuyComplete.Invoke();
  Frames(2);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(NoviceGiftPanel::kName));
}

TEST_F(WorldShopTest, AnOffersPriceAnimationPlaysEachTimeTheShopShowsAndGoesWithTheWindow) {
  StartWorld();
  // The novice gift is offered once the shop and its button are open.
  GameManager::Instance()->mainUI->UnlockMainUI("ShopBtn");
  GameManager::Instance()->mainUI->UnlockMainUI("NoviceGiftButton");
  ShopPanel* shop = Open({std::any(static_cast<int>(P::Discount))});
  UIDiscountProduct* gift = Card<UIDiscountProductCard>(shop)->noviceGiftPack.get();
  ASSERT_NE(gift, nullptr);
  // The animator sits on the buy button, whose object holds no text of its own choice, so the
  // texts it was given are checked next.
  auto* animator = gift->btnBuy->gameObject()->GetComponent<PriceDisplayAnimator>();
  ASSERT_NE(animator, nullptr) << "the novice gift's 0.5 discount";
  EXPECT_EQ(animator->moveOffset, UIDiscountProduct::kPriceOffset);
  EXPECT_EQ(animator->originalPriceText.get(), gift->txtOldCost.get());
  EXPECT_EQ(animator->discountedPriceText.get(), gift->txtCost.get());
  EXPECT_TRUE(PriceDisplayAnimator::IsRegistered(animator));
  // Shown again: the original price alone, then struck and moved away.
  UIManager::Instance()->HideUI(ShopPanel::kName);
  Frames(2);
  UIManager::Instance()->ShowUI(ShopPanel::kName, {std::any(static_cast<int>(P::Discount))});
  Frames(2);
  // Nothing in the test starts the animation: showing the window again has to replay it, and two
  // frames later it is still in its first part, with the price invisible.
  EXPECT_GE(animator->RunningCount(), 1u);
  EXPECT_EQ(gift->txtOldCost->text, ShopManager::GetShopData().noviceGift.GetOriginalCost());
  EXPECT_EQ(gift->txtCost->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 0);
  // Enough frames to outlast one full run, after which the price is opaque and the struck original
  // stays at 0.6.
  Frames(80);
  EXPECT_EQ(animator->RunningCount(), 0u);
  EXPECT_FLOAT_EQ(gift->txtCost->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 1);
  EXPECT_FLOAT_EQ(gift->txtOldCost->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 0.6f);
  // The window goes, and its animators with it: the registry keeps no dangling one.
  engine::Handle<PriceDisplayAnimator> held(animator);
  const std::size_t registered = PriceDisplayAnimator::RegisteredCount();
  UIManager::Instance()->HideUI(ShopPanel::kName);
  engine::Destroy(shop->gameObject());
  // The manager keeps its own record of the panel, so it is told to let go of the destroyed
  // window.
  UIManager::Instance()->ReleasePanel(ShopPanel::kName);
  Frames(2);
  EXPECT_FALSE(held);
  EXPECT_LT(PriceDisplayAnimator::RegisteredCount(), registered);
  // Walks the registry once more after the window is gone; an entry left behind would be used
  // after its destruction here.
  PriceDisplayAnimator::UpdateShowPrice();
}

}  // namespace
}  // namespace driftholm::testing
