/*
 * Drives the shop window: a vertical list of product cards tied to a horizontal bar of tabs. Init
 * collects cards and tabs by product type and orders both from the configuration; UpdateValue
 * refreshes the cards, decides which tabs show and lays everything out. ShowPanel scales the
 * window in, then a coroutine jumps to the requested section. A jump moves the list and selects a
 * tab, while a scroll by hand works backwards from the list's offset to the tab. isJumpScroll and
 * the productScrollMin/Max band keep these two directions from fighting each other.
 */
#include "game/shop/ui/ShopPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "engine/Tween.h"
#include "engine/ui/Input.h"
#include "game/core/GameManager.h"
#include "game/core/ResourcesType.h"
#include "game/shop/ShopManager.h"
#include "game/ui/ResPanel.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace shoplayout {

// With y -500, top 40, viewport 800 and content 2000 the result is 460; with content 1000 only 200
// units can be scrolled, so it is 200. The max with 0 also keeps the clamp's bounds in order when
// the content is shorter than the viewport.
float JumpEnd(float y, float top, float viewport, float content) {
  const float range = std::max(0.0f, content - viewport);
  return std::clamp(std::fabs(y) - top, 0.0f, range);
}

// For end 460, viewport 800, content 2000 and range 0.1 the band is 380 to 540. An end near the
// top gives a lower bound of 0, which ScrollUpdateView reads as no band.
std::pair<float, float> GuardBand(float end, float viewport, float content, float range) {
  const float limit = std::max(0.0f, content - viewport);
  return {std::clamp(end - viewport * range, 0.0f, limit), std::clamp(end + viewport * range, 0.0f, limit)};
}

int SectionInView(float p, float offset, float viewport, const std::vector<float>& firstCardY) {
  const int n = static_cast<int>(firstCardY.size());
  const int last = std::max(0, n - 1);
  // The ends are decided by the normalised position, because the last sections may be too short to
  // ever reach the top of the view.
  if (p < 0.05f) return last;
  if (p > 0.95f) return 0;
  for (int i = 0; i < n; ++i) {
    // A section takes over once its first card is within 35% of the viewport from the top. For
    // cards at 0, 600 and 1400 and a viewport of 800, section 1 starts at offset 320: offset 300
    // gives 0, offset 500 gives 1. Negative entries are skipped.
    if (firstCardY[i] >= 0 && offset < firstCardY[i] - 0.35f * viewport) return std::clamp(i - 1, 0, n);
  }
  return last;
}

}  // namespace shoplayout

namespace {

// The constant exists for its initialiser, which registers the reset of ShopGuide's static hooks
// at program start; its value is not read.
[[maybe_unused]] const bool kShopGuideReset = engine::StaticState::Register("ShopGuide", [] { ShopGuide::ResetStatics(); });

UIManager* Ui() { return UIManager::Instance(); }

const std::vector<ResourcesType> kResBar{ResourcesType::Coin, ResourcesType::Diamond, ResourcesType::Wood,
                                         ResourcesType::Food, ResourcesType::Gear, ResourcesType::Metal};

// Tries each enumerator from 0 to SpecialManager, so it relies on the values being contiguous. A
// type added after SpecialManager would not be found here, nor pass the range check in
// RequestedType.
std::optional<ProductType> ParseProductType(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(ProductType::SpecialManager); ++i) {
    if (ToName(static_cast<ProductType>(i)) == name) return static_cast<ProductType>(i);
  }
  return std::nullopt;
}

// The parameters are taken by value because the coroutine outlives its caller's variables. The
// handle is resolved only after the wait, since the window may have been destroyed meanwhile.
engine::Routine JumpAfterScaleIn(engine::Handle<ShopPanel> self, ProductType requested, std::string productId) {
  co_await engine::WaitForSeconds{0.1f};
  ShopPanel* panel = self.get();
  if (!panel) co_return;
  // While the chest guide runs the window always opens on the daily deals, where its step points.
  const bool guideThrough = !ShopGuide::isChestGuide || ShopGuide::isChestGuide();
  ProductType target = ProductType::DailyDeal;
  if (guideThrough) target = requested == ProductType::None ? panel->GetDefaultShowCard() : requested;
  panel->JumpToPanel(target, productId);
  panel->SrollBottom(target);
}

}  // namespace

// std::any_cast matches the stored type exactly, so each accepted form has its own test. No
// arguments quietly means None, while an argument that cannot be read is logged first; both lead
// to the default card.
ProductType ShopPanel::RequestedType(const PanelArgs& args) {
  if (args.empty()) return ProductType::None;
  const std::any& a = args[0];
  if (const auto* t = std::any_cast<ProductType>(&a)) return *t;
  if (const auto* i = std::any_cast<int>(&a)) {
    if (*i >= 0 && *i <= static_cast<int>(ProductType::SpecialManager)) return static_cast<ProductType>(*i);
  }
  if (const auto* s = std::any_cast<std::string>(&a)) {
    if (auto t = ParseProductType(*s)) return *t;
  }
  engine::Log::Error("ShopPanel: the requested product type does not read; the first shown card opens");
  return ProductType::None;
}

// An empty result means the section as a whole rather than one product. A null C string and an
// unexpected type both give it, and an int becomes its decimal text, 12 giving "12".
std::string ShopPanel::RequestedId(const PanelArgs& args) {
  if (args.size() < 2) return {};
  const std::any& a = args[1];
  if (const auto* s = std::any_cast<std::string>(&a)) return *s;
  if (const auto* c = std::any_cast<const char*>(&a)) return *c ? *c : "";
  if (const auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
  return {};
}

// The pointer leads into dicSortProduct, so it must not be kept across a push_back there, which
// may move the entries.
std::vector<engine::Handle<UIProductCardBase>>* ShopPanel::CardsOf(ProductType type) {
  for (auto& [t, cards] : dicSortProduct) {
    if (t == type) return &cards;
  }
  return nullptr;
}

void ShopPanel::Init() {
  if (isInit) return;
  if (engine::Button* b = btnClose.get()) {
    b->onClick.Add([this] { CloseBtnOnClick(); }, this);
    for (UIAnimation* a : b->gameObject()->GetComponents<UIAnimation>()) uIAnimation.emplace_back(a);
  }
  if (engine::ScrollRect* bar = bottomBar.get(); bar && bar->content) {
    engine::Transform* c = bar->content->transform();
    for (int i = 0; i < c->childCount(); ++i) {
      auto* tab = c->GetChild(i)->gameObject()->GetComponent<UICardButton>();
      if (!tab) continue;
      dicBottoms[tab->cardType] = engine::Handle<UICardButton>(tab);
      tab->InitValue([this](ProductType t) { JumpToProductCard(t); });
    }
  }
  if (engine::ScrollRect* list = scrollView.get(); list && list->content) {
    engine::Transform* c = list->content->transform();
    std::vector<engine::GameObject*> children;
    // The children are gathered before any card is initialised, so the loop does not depend on the
    // hierarchy staying unchanged while the cards set themselves up.
    for (int i = 0; i < c->childCount(); ++i) children.push_back(c->GetChild(i)->gameObject());
    for (engine::GameObject* child : children) {
      auto* card = child->GetComponent<UIProductCardBase>();
      if (!card) {
        child->SetActive(false);
        continue;
      }
      card->Init();
      // A card may raise this callback while Init is still running; UpdateValue then returns at
      // once, because isInit is set only at the end.
      card->UpdateActiveCallback.Add([this] { UpdateValue(); }, this);
      if (auto* cards = CardsOf(card->card)) {
        cards->emplace_back(card);
      } else {
        dicSortProduct.push_back({card->card, {engine::Handle<UIProductCardBase>(card)}});
      }
      card->SetProductLabel(bestStatus.get(), popularStatus.get());
      card->SortProductUI();
      lstAllProducts.emplace_back(card);
    }
  }
  // Needs the card groups and the tab map complete. lstAllProducts keeps the order in which the
  // cards were met, as only the siblings are moved.
  OrderByShopData();
  if (engine::ScrollRect* list = scrollView.get()) list->onValueChanged.Add([this](engine::Vec2 p) { ScrollUpdateView(p); }, this);
  isInit = true;
}

void ShopPanel::OrderByShopData() {
  engine::ScrollRect* list = scrollView.get();
  engine::ScrollRect* bar = bottomBar.get();
  // Cards and tabs move by separate counters: a type with two cards takes two places in the list
  // and one in the bar, so the cards of one type stay together.
  int cardK = 0, tabK = 0;
  for (const std::string& name : ShopManager::GetShopData().shopUISorts) {
    const std::optional<ProductType> type = ParseProductType(name);
    if (!type) {
      engine::Log::Error("没有找到排序配置，请检查 ShopData.shopUISorts " + name);
      return;
    }
    auto* cards = CardsOf(*type);
    if (cards && !cards->empty() && list) {
      // Walking backwards and inserting each card at the same index leaves the group in its own
      // order: for A and B at index 2, B goes in first and A then pushes it to 3.
      for (auto it = cards->rbegin(); it != cards->rend(); ++it) {
        if (UIProductCardBase* c = it->get()) c->transform()->SetSiblingIndex(cardK);
      }
      cardK += static_cast<int>(cards->size());
    } else {
      engine::Log::Error("ShopPanel: no card of the type " + name);
    }
    if (auto tab = dicBottoms.find(*type); tab != dicBottoms.end() && tab->second && bar) {
      tab->second->transform()->SetSiblingIndex(tabK);
    }
    ++tabK;
  }
}

void ShopPanel::ShowPanel(const PanelArgs& paramArray) {
  gameObject()->SetActive(true);
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance()) {
    // The resource bar follows 0.1 s later, so the callback checks again that GameManager still
    // exists. A bar already on screen is raised to the top with the shop's resources instead of
    // being opened anew.
    gm->DelayAction(0.1f, [] {
      if (GameManager::IsNull()) return;
      if (GameManager::Instance()->isShowRes) {
        Ui()->SetPopUITop("ResPanel", PanelArgs{kResBar});
      } else {
        Ui()->ShowPopUI("ResPanel", PanelArgs{kResBar});
      }
    });
  }
  SetShown(PanelContent, false);
  if (!isInit) Init();
  const ProductType requested = RequestedType(paramArray);
  const std::string productId = RequestedId(paramArray);
  SetShown(PanelContent, true);
  if (engine::ScrollRect* list = scrollView.get()) {
    // Scrolling stays off during the scale-in; JumpToPanel switches it on again, so every opening
    // has to reach that call.
    list->SetEnabled(false);
    list->StopMovement();
  }
  engine::Tween::Kill(transform());
  transform()->SetLocalScale({0, 0, 0});
  engine::Handle<ShopPanel> self(this);
  engine::Tween::DOScale(transform(), 1.0f, 0.2f).OnComplete([self, requested, productId] {
    if (ShopPanel* panel = self.get()) panel->StartCoroutine(JumpAfterScaleIn(self, requested, productId));
  });
  // Runs without waiting for the animation, so card visibility, tab order and positions are
  // settled before the coroutine picks its target.
  UpdateValue();
  if (ShopGuide::chestGuidanceStart) ShopGuide::chestGuidanceStart();
}

void ShopPanel::UpdateValue() {
  if (!isInit) return;
  lstShowButtons.clear();
  for (auto& [type, cards] : dicSortProduct) {
    bool any = false;
    for (auto& h : cards) {
      if (UIProductCardBase* c = h.get()) {
        // Every card is refreshed, even after one is known to show, and visibility is read only
        // after the refresh. A type without a tab still has its cards updated.
        c->UpdateValue();
        any = any || c->IsShow();
      }
    }
    auto tab = dicBottoms.find(type);
    if (tab == dicBottoms.end() || !tab->second) continue;
    tab->second->SetActive(any);
    if (any) lstShowButtons.push_back(tab->second);
  }
  // The groups come in the order first met, so the tabs are sorted by their place in the bar.
  // Other methods rely on that: front() is the fallback tab, and the index from SectionInView
  // points into this list.
  std::sort(lstShowButtons.begin(), lstShowButtons.end(), [](const auto& a, const auto& b) {
    return a->transform()->GetSiblingIndex() < b->transform()->GetSiblingIndex();
  });
  LayoutCards();
}

void ShopPanel::LayoutCards() {
  if (engine::ScrollRect* list = scrollView.get(); list && list->content) {
    engine::RectTransform* content = list->content.get();
    float y = 0;
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* child = content->GetChild(i)->gameObject();
      auto* card = child->GetComponent<UIProductCardBase>();
      if (!card || !child->activeSelf()) continue;
      // The card arranges its widgets before its height is read. Cards of 400 and 300 then sit at
      // 0 and -416, and the content becomes 732 high, with 16 added after each card. Since
      // LateUpdate calls this, values are written only when they differ by more than 0.01.
      card->LayoutWidgets();
      engine::RectTransform* r = child->rectTransform();
      if (std::fabs(r->anchoredPosition().y + y) > 0.01f) r->SetAnchoredPosition({0, -y});
      y += r->sizeDelta().y + 16;
    }
    if (std::fabs(content->sizeDelta().y - y) > 0.01f) content->SetSizeDelta({content->sizeDelta().x, y});
  }
  if (engine::ScrollRect* bar = bottomBar.get(); bar && bar->content) {
    engine::RectTransform* content = bar->content.get();
    float x = 0;
    for (const auto& h : lstShowButtons) {
      engine::RectTransform* r = h->gameObject()->rectTransform();
      // Adding width times pivot makes x the tab's left edge whatever its pivot: a 150 wide tab
      // with pivot 0 at x 150 is placed at 150, with pivot 0.5 at 225.
      r->SetAnchoredPosition({x + r->sizeDelta().x * r->pivot().x, 0});
      x += r->sizeDelta().x;
    }
    content->SetSizeDelta({x, content->sizeDelta().y});
  }
}

void ShopPanel::LateUpdate() {
  // Cards change height with what they show (the offers, no-ads); the list follows.
  if (isInit && PanelContent && PanelContent->activeSelf()) LayoutCards();
}

float ShopPanel::GetCurViewSize() {
  engine::ScrollRect* list = scrollView.get();
  if (!list) return 0;
  engine::RectTransform* view = list->viewport ? list->viewport.get() : list->gameObject()->rectTransform();
  return view->rect().height;
}

UIProductCardBase* ShopPanel::GetShowFirstCard(ProductType type) {
  auto* cards = CardsOf(type);
  if (!cards) return nullptr;
  for (auto& h : *cards) {
    if (UIProductCardBase* c = h.get(); c && c->IsShow()) return c;
  }
  return nullptr;
}

// Without an id the target is the first shown card of the type; with one it is that product's own
// rectangle. Hidden cards are passed over, and null sends JumpToPanel back to the top of the list.
engine::RectTransform* ShopPanel::GetShowRectTransform(ProductType type, const std::string& productId) {
  if (productId.empty()) {
    UIProductCardBase* c = GetShowFirstCard(type);
    return c ? c->GetRectTransform() : nullptr;
  }
  auto* cards = CardsOf(type);
  if (!cards) return nullptr;
  for (auto& h : *cards) {
    UIProductCardBase* c = h.get();
    if (!c || !c->IsShow()) continue;
    if (engine::RectTransform* r = c->GetProductRectTransform(productId)) return r;
  }
  return nullptr;
}

void ShopPanel::JumpToPanel(ProductType type, const std::string& productId) {
  engine::ScrollRect* list = scrollView.get();
  if (!list || !list->content) return;
  list->SetEnabled(true);
  list->StopMovement();
  // Positions and content height must be current before the target is measured. For y -900, top
  // 40, viewport 800 and content 3000 the list moves to 860, with a guard band from 780 to 940.
  LayoutCards();
  engine::RectTransform* content = list->content.get();
  if (engine::RectTransform* target = GetShowRectTransform(type, productId)) {
    engine::Tween::Kill(content);
    const float y = target->anchoredPosition().y;
    const float V = GetCurViewSize(), C = content->sizeDelta().y;
    if (V < C) {
      // Mutes ScrollUpdateView while the tween moves the content; otherwise each section passed on
      // the way would be selected in turn. The tween's completion clears it.
      isJumpScroll = true;
      const float end = shoplayout::JumpEnd(y, top, V, C);
      std::tie(productScrollMin, productScrollMax) = shoplayout::GuardBand(end, V, C, productScrollRange);
      engine::Handle<ShopPanel> self(this);
      engine::Tween::DOAnchorPosY(content, end, 0.3f).OnComplete([self] {
        if (ShopPanel* p = self.get()) {
          p->isJumpScroll = false;
          if (engine::ScrollRect* s = p->scrollView.get()) s->StopMovement();
        }
      });
    }
  } else {
    content->SetAnchoredPosition({0, 0});
    type = lstShowButtons.empty() ? ProductType::None : lstShowButtons.front()->cardType;
  }
  JumpToBottom(type);
}

// A type without a tab, None for instance, leaves the present selection alone. Otherwise every tab
// is set, so exactly one ends up selected.
void ShopPanel::JumpToBottom(ProductType type) {
  if (!dicBottoms.contains(type)) return;
  for (auto& [t, tab] : dicBottoms) {
    if (tab) tab->SetSelected(t == type);
  }
}

ProductType ShopPanel::SelectedType() const {
  for (const auto& [t, tab] : dicBottoms) {
    if (!tab || !tab->IsShow() || tab->transform()->childCount() == 0) continue;
    // The selection is read back from the tab's first child, which is hidden on the selected tab.
    // The child order made by Tab in the prefab therefore matters.
    if (!tab->transform()->GetChild(0)->gameObject()->activeSelf()) return t;
  }
  return ProductType::None;
}

void ShopPanel::SrollBottom(ProductType type) {
  if (type == ProductType::None) {
    if (lstShowButtons.empty()) return;
    type = lstShowButtons.front()->cardType;
  }
  engine::ScrollRect* bar = bottomBar.get();
  auto tab = dicBottoms.find(type);
  if (!bar || !bar->content || tab == dicBottoms.end() || !tab->second) return;
  engine::RectTransform* content = bar->content.get();
  engine::Tween::Kill(content);
  const float x = tab->second->gameObject()->rectTransform()->anchoredPosition().x;
  engine::RectTransform* view = bar->viewport ? bar->viewport.get() : bar->gameObject()->rectTransform();
  const float W = view->rect().width, C = content->sizeDelta().x;
  // Stops 22 units before the tab's left edge, within the bar's range; the sign turns because
  // content moves left to reveal tabs on the right. For x 600, width 750 and content 1350 the
  // target is -578.
  if (W < C) engine::Tween::DOAnchorPosX(content, -std::clamp(std::fabs(x) - 22, 0.0f, C - W), 0.3f);
}

void ShopPanel::ScrollUpdateView(engine::Vec2) {
  if (isJumpScroll) return;
  engine::ScrollRect* list = scrollView.get();
  if (!list || !list->content) return;
  const float offset = list->content->anchoredPosition().y;
  // After a jump the tapped tab stays selected while the list remains inside the band, even if the
  // clamped end shows another section higher up. The first offset outside clears the band, and
  // scrolling by hand decides again.
  if (productScrollMin != 0) {
    if (offset >= productScrollMin && offset <= productScrollMax) return;
    productScrollMin = productScrollMax = 0;
  }
  const int i = GetIndexFromProductType();
  if (i < 0 || i >= static_cast<int>(lstShowButtons.size())) return;
  const ProductType type = lstShowButtons[i]->cardType;
  JumpToBottom(type);
  SrollBottom(type);
}

int ShopPanel::GetIndexFromProductType() {
  engine::ScrollRect* list = scrollView.get();
  if (!list || !list->content || lstShowButtons.empty()) return -1;
  std::vector<float> tops;
  for (const auto& tab : lstShowButtons) {
    UIProductCardBase* c = GetShowFirstCard(tab->cardType);
    // A tab without a shown card still gets an entry, -1, so that the indices of tops and
    // lstShowButtons keep matching.
    tops.push_back(c ? std::fabs(c->GetRectTransform()->anchoredPosition().y) : -1.0f);
  }
  const int i = shoplayout::SectionInView(list->verticalNormalizedPosition(), list->content->anchoredPosition().y,
                                          GetCurViewSize(), tops);
  return std::min(i, static_cast<int>(lstShowButtons.size()) - 1);
}

ProductType ShopPanel::GetDefaultShowCard() {
  UIProductCardBase* best = nullptr;
  // Starts one below INT_MIN, held in a long long, so that even a card weighing INT_MIN can win.
  // The strict comparison gives a tie to the card met first.
  long long bestWeight = static_cast<long long>(INT_MIN) - 1;
  for (auto& h : lstAllProducts) {
    UIProductCardBase* c = h.get();
    if (!c || !c->IsShow()) continue;
    if (c->GetFirstShowWeight() > bestWeight) {
      bestWeight = c->GetFirstShowWeight();
      best = c;
    }
  }
  return best ? best->card : ProductType::None;
}

engine::Vec3 ShopPanel::GetButtonPosition(ProductType btnType) {
  auto tab = dicBottoms.find(btnType);
  if (tab != dicBottoms.end() && tab->second) return tab->second->transform()->position();
  return {static_cast<float>(engine::Screen::width()) * 0.5f, 0, 0};
}

// Walks the content's children instead of lstAllProducts, so it also reaches the cards before the
// window's own Init has filled that list.
void ShopPanel::GMResetPurchase() {
  if (engine::ScrollRect* list = scrollView.get(); list && list->content) {
    engine::Transform* c = list->content->transform();
    for (int i = 0; i < c->childCount(); ++i) {
      if (auto* card = c->GetChild(i)->gameObject()->GetComponent<UIProductCardBase>()) {
        card->Init();
        card->UpdateValue();
      }
    }
  }
}

void ShopPanel::ControlAnimation(bool enable) {
  for (auto& h : uIAnimation) {
    if (UIAnimation* a = h.get()) a->SetEnabled(enable);
  }
}

void ShopPanel::HidePanel() {
  ControlAnimation(false);
  SetShown(PanelContent, false);
  gameObject()->SetActive(false);
  // The resource bar is shared with other panels: if one of these two is open, the bar stays and
  // is switched to that panel's layout; otherwise it is hidden along with the shop.
  if (Ui()->IsShowPanel("DirectorPanel")) {
    if (auto* res = Ui()->GetPanel<ResPanel>("ResPanel")) res->ShowBtnInfo("DirectorPanel");
  } else if (Ui()->IsShowPanel("FishingPanel")) {
    if (auto* res = Ui()->GetPanel<ResPanel>("ResPanel")) res->ShowBtnInfo("FishingPanel");
  } else {
    Ui()->HideUI("ResPanel");
  }
}

// Lets the button's animation play for 0.25 s before hiding the window. The delayed action hides
// by name and touches the panel only through a checked handle; without a GameManager to do the
// waiting it closes at once.
void ShopPanel::CloseBtnOnClick() {
  ControlAnimation(true);
  engine::Handle<ShopPanel> self(this);
  auto close = [self] {
    if (ShopPanel* p = self.get()) p->ControlAnimation(false);
    Ui()->HideUI(kName);
  };
  if (GameManager::IsNull()) {
    close();
  } else {
    GameManager::Instance()->DelayAction(0.25f, close);
  }
}

}  // namespace driftholm
