// A player whose shop is open plays it in the window with the mouse, reading the screen as the
// window paints it: the HUD's shop button clicked where it is drawn, the list dragged and the
// tab following, each tab jumping to its section, a free daily deal claimed, a paid pack bought
// on the store's own sheet (cancelled first), the weekly package and the two offers' pop-ups
// opened from the HUD and closed. In English, then the shop and the sheet again in Chinese.
// DRIFTHOLM_SCENARIO_SHOTS=DIR keeps the frames' pictures and records there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BridgeKeys.h"
#include "FrameLook.h"
#include "WindowPlayer.h"
#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/OfferPanels.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/shop/ui/StoreSheet.h"
#include "game/shop/ui/WeeklyPackagePanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "platform/Store.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"
#include "window/PictureTaps.h"

namespace driftholm::window {
namespace {

// The shop's tabs in the bar's order.
constexpr const char* kTabs[] = {"TabDailyDeal", "TabDiscount",    "TabChest", "TabDiamond",       "TabTimeMachine",
                                 "TabFoodMachine", "TabCoin", "TabTicket", "TabSpecialManager"};

class ShopWindowTest : public WindowPlayer {
 protected:
  void SetUp() override {
    GameOptions options;
    options.storeSheet = true;  // as the window runs: a purchase asks on the store's sheet
    Open(options);
    if (HasFatalFailure()) return;
    // A save that has come as far as the shop and its offers on the HUD.
    for (const char* element : {"ShopBtn", "NoviceGiftButton", "WeeklyPackageButton"}) {
      GameManager::Instance()->mainUI->UnlockMainUI(element);
    }
    Seconds(1);
  }
  // Pressed at `from`, moved to `to` over `frames` frames, let go there.
  void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 20) {
    Mouse(SDL_MOUSEBUTTONDOWN, from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      const float k = static_cast<float>(i) / static_cast<float>(frames);
      Mouse(SDL_MOUSEMOTION, from + (to - from) * k);
      Frame();
    }
    Mouse(SDL_MOUSEBUTTONUP, to);
    Frame();
  }
  // The last thing painted whose path holds `part` and ends so.
  const DrawnThing* Drawn(std::string_view pathEnd, std::string_view part = {}) const {
    const DrawnThing* found = nullptr;
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.path.ends_with(pathEnd) && (part.empty() || d.path.find(part) != std::string::npos)) found = &d;
    }
    return found;
  }
  // Clicks the middle of what is painted so, after painting the frame now.
  bool ClickDrawn(std::string_view pathEnd, std::string_view part = {}) {
    Paint();
    const DrawnThing* d = Drawn(pathEnd, part);
    if (!d) return false;
    ClickAt(d->bounds.center());
    return true;
  }
  // The tab painted as selected (the others carry their dimming cover), or empty.
  std::string SelectedTab() const {
    std::string selected;
    for (const auto& d : painter_->drawer().drawn()) {
      const auto at = d.path.find("BottomBar/Content/Tab");
      if (at == std::string::npos) continue;
      const std::string tab = d.path.substr(at + 18, d.path.find('/', at + 18) - at - 18);
      if (d.path.ends_with("/" + tab) && selected.empty()) selected = tab;
      if (d.path.ends_with(tab + "/NotSelected") && selected == tab) selected.clear();
    }
    return selected;
  }
  // The list's viewport as painted.
  engine::Rect View() const { return Drawn("ShopPanel/PanelContent/Scroll View")->bounds; }
  static bool Inside(engine::Rect outer, engine::Vec2 p) {
    return p.x >= outer.x && p.x <= outer.xMax() && p.y >= outer.y && p.y <= outer.yMax();
  }
  // Clicks the shop's tab where the bar shows it, dragging the bar first when it is out of sight.
  void ClickTab(const std::string& tab) {
    Paint();
    const DrawnThing* t = Drawn("BottomBar/Content/" + tab);
    const engine::Rect bar = Drawn("ShopPanel/PanelContent/BottomBar")->bounds;
    for (int tries = 0; tries < 4 && !(t && Inside(bar, t->bounds.center())); ++tries) {
      // A tab far out of sight is not drawn at all: the bar is dragged away from the end it shows.
      bool right = t && t->bounds.center().x > bar.xMax();
      if (!t) {
        const auto wanted = std::find(std::begin(kTabs), std::end(kTabs), tab);
        for (auto i = std::begin(kTabs); i != std::end(kTabs); ++i) {
          if (Drawn("BottomBar/Content/" + std::string(*i))) right = i < wanted;
        }
      }
      const float dx = right ? -400.0f : 400.0f;
      Drag({375 - dx / 2, bar.center().y}, {375 + dx / 2, bar.center().y});
      Seconds(0.5);
      Paint();
      t = Drawn("BottomBar/Content/" + tab);
    }
    ASSERT_TRUE(t && Inside(bar, t->bounds.center())) << tab << " is out of the bar's sight";
    ClickAt(t->bounds.center());
    Seconds(1);
    Paint();
  }
  // A text drawn at the end of `pathEnd`'s path, or empty.
  std::string TextOf(const std::string& pathEnd) const {
    const DrawnThing* d = Drawn(pathEnd);
    return d ? d->text : std::string();
  }
  // The list's and the tab bar's masks hide what lies past their edges: a text of either not
  // wholly inside its view is cut there by design, and what the mask hides is not looked at.
  bool HiddenByAMask(const std::string& problem) const {
    const auto open = problem.find("\" (");
    const auto close = problem.find(")", open + 3);
    if (open == std::string::npos || close == std::string::npos) return false;
    const std::string path = problem.substr(open + 3, close - open - 3);
    for (const char* view : {"ShopPanel/PanelContent/Scroll View", "ShopPanel/PanelContent/BottomBar"}) {
      const DrawnThing* mask = Drawn(view);
      if (!mask || path.find(std::string(view) + "/Content/") == std::string::npos) continue;
      for (const auto& d : painter_->drawer().drawn()) {
        if (d.path != path) continue;
        const engine::Rect t = d.bounds, v = mask->bounds;
        return t.y < v.y || t.yMax() > v.yMax() || t.x < v.x || t.xMax() > v.xMax();
      }
    }
    return false;
  }
  void ExpectReadable(const std::string& name) {
    for (const auto& p : LookAtFrame(*painter_, "shop-" + name)) {
      if (!HiddenByAMask(p)) ADD_FAILURE() << name << ": " << p;
    }
  }
  static double Amount(const char* key) { return std::stod(G::dc().GetItems(key).GetValueNumber()); }
  static UIManager* Ui() { return UIManager::Instance(); }
  ShopPanel* Shop() const { return Ui()->GetPanel<ShopPanel>(ShopPanel::kName); }
  StoreSheet* Sheet() const { return dynamic_cast<StoreSheet*>(&platform::Store::Current()); }

};

TEST_F(ShopWindowTest, TheShopIsPlayedWithTheMouse) {
  ASSERT_TRUE(ClickDrawn("BottomBar/ShopBtn"));
  Seconds(1);
  ASSERT_TRUE(Ui()->IsShowPanel(ShopPanel::kName));
  Paint();
  EXPECT_EQ(SelectedTab(), "TabDailyDeal") << "opened on the first shown card";
  ExpectReadable("01-open");
  // An offer's sale label sits clear of the rewards it sells.
  const DrawnThing* label = Drawn("NoviceGift/popularStatus");
  ASSERT_NE(label, nullptr);
  for (const char* slot : {"NoviceGift/Reward1", "NoviceGift/Reward2", "NoviceGift/Title/Text"}) {
    const engine::Rect a = label->bounds, b = Drawn(slot)->bounds;
    EXPECT_TRUE(a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y) << "the label covers " << slot;
  }

  // Dragged up by hand: the list moves with the mouse and the tab follows the section in view.
  const float dailyTop = Drawn("Content/DailyCard")->bounds.yMax();
  Drag({375, 300}, {375, 900});
  Seconds(1);
  Paint();
  EXPECT_GT(Drawn("Content/DailyCard")->bounds.yMax() - dailyTop, 400) << "the list follows the drag";
  EXPECT_EQ(SelectedTab(), "TabDiscount");
  Drag({375, 900}, {375, 300});
  Seconds(1);
  Paint();
  EXPECT_NEAR(Drawn("Content/DailyCard")->bounds.yMax(), dailyTop, 2) << "and back";
  EXPECT_EQ(SelectedTab(), "TabDailyDeal");

  // Each tab jumps its section to the top of the list (40 below its edge), or as far as the list goes.
  const std::pair<const char*, const char*> sections[] = {
      {"TabDiscount", "DiscountCard"},    {"TabChest", "ChestCard"},     {"TabDiamond", "DiamondCard"},
      {"TabTimeMachine", "WoodCard"},     {"TabFoodMachine", "FoodCard"}, {"TabCoin", "CoinCard"},
      {"TabTicket", "TicketCard"},        {"TabSpecialManager", "SpecialManagerCard"},
      {"TabDailyDeal", "DailyCard"}};
  for (const auto& [tab, card] : sections) {
    ClickTab(tab);
    EXPECT_EQ(SelectedTab(), tab);
    const DrawnThing* shown = Drawn(std::string("Scroll View/Content/") + card);
    ASSERT_NE(shown, nullptr) << tab;
    const engine::Rect view = View(), drawnCard = shown->bounds;
    const DrawnThing* last = Drawn("Content/SpecialManagerCard");
    const bool atEnd = last && last->bounds.y >= view.y - 1;
    // Clamped at the list's start the first card stands at the top; at its end the last at the bottom.
    const bool placed = drawnCard.yMax() >= view.yMax() - 43 && drawnCard.yMax() <= view.yMax();
    EXPECT_TRUE(placed || (atEnd && drawnCard.yMax() < view.yMax()))
        << tab << ": its card's top at " << drawnCard.yMax() << ", the list's at " << view.yMax();
    const DrawnThing* title = Drawn(std::string(card) + "/Title/Text");
    EXPECT_TRUE(title && Inside(view, title->bounds.center())) << tab;
  }

  // Each card's first button, clicked where it is drawn. A price in money asks on the store's
  // sheet: cancelled it grants nothing, bought it grants once. A price in diamonds spends them;
  // a free deal gives what it shows, once.
  double diamonds = Amount("Diamond");
  ClickTab("TabDailyDeal");
  const std::string freeGift = TextOf("DailyCard/Item3/txtRewards");
  ASSERT_EQ(Drawn("DailyCard/Item3/imgProuductIcon")->sprite, "icon_Diamond");
  const engine::Vec2 freeAt = Drawn("DailyCard/Item3/btnFree")->bounds.center();
  ASSERT_TRUE(Inside(View(), freeAt));
  ClickAt(freeAt);
  Seconds(2);
  EXPECT_EQ(Amount("Diamond") - diamonds, std::stod(freeGift));
  Paint();
  EXPECT_EQ(Drawn("DailyCard/Item3/btnFree"), nullptr) << "claimed: no longer free";
  EXPECT_NE(Drawn("DailyCard/Item3/btnAds"), nullptr) << "the deal goes on for an advert";
  Seconds(2);
  EXPECT_EQ(Amount("Diamond") - diamonds, std::stod(freeGift)) << "claimed once";
  diamonds = Amount("Diamond");

  struct Buy {
    const char* tab;
    std::string button;
  };
  const Buy buys[] = {{"TabDiamond", "DiamondCard/Item1/btnRes"},       {"TabDiscount", "NoviceGift/btnBuy"},
                      {"TabDiscount", "WeeklyPackage/buyStatus/btnBuy"}, {"TabTicket", "ticketItemObj/Item1/btnRes"},
                      {"TabSpecialManager", "SpecialManagerCard/Item1/btnBuy"}, {"TabCoin", "CoinCard/Item1/btnRes"},
                      {"TabTimeMachine", "WoodCard/Item1/btnRes"}};
  bool sheetLooked = false;
  for (const Buy& b : buys) {
    ClickTab(b.tab);
    const DrawnThing* button = Drawn(b.button);
    ASSERT_NE(button, nullptr) << b.button;
    ASSERT_TRUE(Inside(View(), button->bounds.center())) << b.button << " is drawn out of the list's sight";
    const engine::Vec2 at = button->bounds.center();
    // The price as the button shows it (the old price it strikes aside).
    std::string cost;
    for (const auto& d : painter_->drawer().drawn()) {
      if (cost.empty() && d.path.find(b.button + "/") != std::string::npos && !d.text.empty() &&
          d.path.find("OldCost") == std::string::npos) {
        cost = d.text;
      }
    }
    ASSERT_FALSE(cost.empty()) << b.button;
    const double before = Amount("Diamond");
    const int granted = ShopManager::PurchasesGranted();
    ClickAt(at);
    Seconds(0.5);
    Paint();
    if (cost.front() != '$') {
      EXPECT_EQ(before - Amount("Diamond"), std::stod(cost)) << b.button;
      EXPECT_EQ(Drawn("StoreSheet/Sheet"), nullptr) << b.button;
      continue;
    }
    ASSERT_NE(Drawn("StoreSheet/Sheet/btnBuy"), nullptr) << b.button << ": the store's sheet";
    EXPECT_EQ(TextOf("StoreSheet/Sheet/txtPrice"), cost) << b.button;
    EXPECT_FALSE(TextOf("StoreSheet/Sheet/txtName").empty()) << b.button;
    if (!sheetLooked) {
      sheetLooked = true;
      ExpectReadable("02-store-sheet");
    }
    ASSERT_TRUE(ClickDrawn("StoreSheet/Sheet/btnCancel"));
    Seconds(2);
    Paint();
    EXPECT_EQ(Drawn("StoreSheet/Sheet"), nullptr) << b.button << ": the sheet goes";
    EXPECT_EQ(ShopManager::PurchasesGranted(), granted) << b.button << ": cancelled grants nothing";
    EXPECT_EQ(Amount("Diamond"), before) << b.button;
    if (b.tab != std::string("TabDiamond")) continue;
    // The diamond pack bought: the store answers a moment later and the pack is granted once.
    const std::string widget = b.button.substr(0, b.button.rfind('/'));
    const std::string pack = TextOf(widget + "/txtRewards");
    // A first purchase of a pack is doubled, as its label says.
    const double times = Drawn(widget + "/firstTimeStatus") ? 2 : 1;
    ClickAt(at);
    Seconds(0.5);
    ASSERT_TRUE(ClickDrawn("StoreSheet/Sheet/btnBuy"));
    Seconds(2);
    EXPECT_EQ(ShopManager::PurchasesGranted(), granted + 1);
    EXPECT_EQ(Amount("Diamond") - before, times * std::stod(pack)) << "the pack's " << pack;
    Seconds(2);
    EXPECT_EQ(Amount("Diamond") - before, times * std::stod(pack)) << "granted once";
  }
  ASSERT_TRUE(ClickDrawn("ShopPanel/PanelContent/btnClose"));
  Seconds(1);
  EXPECT_FALSE(Ui()->IsShowPanel(ShopPanel::kName));

  // The HUD's weekly button and the two offers' pop-ups, each closed by its drawn button.
  const std::pair<const char*, const char*> popups[] = {{"WeeklyPackageButton", WeeklyPackagePanel::kName},
                                                        {"NoviceGiftButton", NoviceGiftPanel::kName},
                                                        {"AllinOneButton", AllinOnePanel::kName}};
  for (const auto& [hud, panel] : popups) {
    ASSERT_TRUE(ClickDrawn(hud)) << hud << " is drawn on the HUD";
    Seconds(1);
    ASSERT_TRUE(Ui()->IsShowPanel(panel)) << hud;
    ExpectReadable(std::string("03-") + panel);
    ASSERT_TRUE(ClickDrawn(std::string(panel) + "/btnClose", panel) || ClickDrawn("btnClose", panel)) << panel;
    Seconds(1);
    EXPECT_FALSE(Ui()->IsShowPanel(panel)) << panel << " closes with the mouse";
  }
}

// In Chinese: the list, a paid pack's sheet and the weekly package read in the player's language.
TEST_F(ShopWindowTest, TheShopReadsInChinese) {
  // The language chosen in the settings, with the mouse.
  ASSERT_NO_FATAL_FAILURE(ChooseChineseInTheSettings());

  ASSERT_TRUE(ClickDrawn("BottomBar/ShopBtn"));
  Seconds(1);
  ASSERT_TRUE(Ui()->IsShowPanel(ShopPanel::kName));
  ExpectReadable("zh-01-open");
  ClickTab("TabTicket");
  EXPECT_EQ(SelectedTab(), "TabTicket");
  ExpectReadable("zh-02-tickets");
  const double tickets = Amount("Ticket");
  ASSERT_TRUE(ClickDrawn("ticketItemObj/Item1/btnRes"));
  Seconds(0.5);
  Paint();
  ASSERT_NE(Drawn("StoreSheet/Sheet/btnBuy"), nullptr);
  ExpectReadable("zh-03-sheet");
  ASSERT_TRUE(ClickDrawn("StoreSheet/Sheet/btnCancel"));
  Seconds(2);
  EXPECT_EQ(Amount("Ticket"), tickets) << "cancelled: nothing";
  ASSERT_TRUE(ClickDrawn("ShopPanel/PanelContent/btnClose"));
  Seconds(1);
  ASSERT_TRUE(ClickDrawn("WeeklyPackageButton"));
  Seconds(1);
  ASSERT_TRUE(Ui()->IsShowPanel(WeeklyPackagePanel::kName));
  ExpectReadable("zh-04-weekly");
}

}  // namespace
}  // namespace driftholm::window
