/*
 * Holds what the shop's product widgets, their cards and the tab buttons have in common. A widget
 * binds a product, listens to its callbacks and keeps its click and language handlers single
 * however often it is bound again. A card collects its active widgets, sorts them by their
 * products' order and lays them out in a grid that follows child order, so sorting has to come
 * before layout. A tab passes its card type to the action it was given.
 */
#include "game/shop/ui/UIProductBase.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/core/ResourcesType.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {

void SetText(const engine::Handle<engine::Text>& h, const std::string& text) {
  if (engine::Text* t = h.get()) t->text = text;
}

void SetShown(engine::GameObject* o, bool shown) {
  // SetActive is called only on a real change, so repeated updates do not switch an object that is
  // already in the wanted state.
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// ------------------------------------------------------------------ widget

void UIProductBase::InitValue(std::shared_ptr<ProductBase> bound) {
  // Derived widgets call this first and then work with `product`. It makes no subscription; that
  // is the job of SubscribeProduct.
  product = std::move(bound);
  // A picture the layout left open shows the product's reward.
  engine::GameObject* icon = ProductIcon();
  engine::Image* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
  if (image && image->sprite.empty() && product && product->baseData) {
    image->sprite = "icon_" + std::string(ToName(product->baseData->reward.eType));
  }
}

int UIProductBase::GetShowOrder() {
  if (!product || !product->baseData) {
    // A widget without data is logged and sorted as order 0 rather than stopping the whole sort.
    engine::Log::Error("ui 商品数据初始化有误！！ " + gameObject()->name());
    return 0;
  }
  return product->baseData->order;
}

void UIProductBase::UpdateSalesStatus(engine::GameObject* bestStatus, engine::GameObject* popularStatus) {
  if (!product || !product->baseData) return;
  const std::string& label = product->baseData->label;
  engine::GameObject* tpl = label == "BestPrice" ? bestStatus : label == "MostPopular" ? popularStatus : nullptr;
  if (!tpl) return;
  // The previous copy goes first, so labelling again leaves one label on the widget.
  if (engine::GameObject* old = salesStatus.get()) engine::Destroy(old);
  engine::GameObject* copy = engine::Instantiate(tpl, transform());
  // The copy is switched on explicitly, so the template itself can stay hidden. SalesLabelAt is
  // virtual and lets a widget choose another corner.
  copy->SetActive(true);
  copy->rectTransform()->SetAnchoredPosition(SalesLabelAt());
  salesStatus = engine::Handle<engine::GameObject>(copy);
}

engine::GameObject* UIProductBase::ProductIcon() const {
  // The name has to match the layout's child exactly, spelling included.
  engine::Transform* icon = transform()->Find("imgProuductIcon");
  return icon ? icon->gameObject() : nullptr;
}

engine::Vec3 UIProductBase::IconPosition() const {
  engine::GameObject* icon = ProductIcon();
  return (icon ? icon->transform() : transform())->position();
}

engine::Vec3 UIProductBase::PositionOf(const engine::Handle<engine::Button>& b) const {
  engine::Button* button = b.get();
  return (button ? button->transform() : transform())->position();
}

void UIProductBase::SubscribeProduct(ProductBase* p) {
  // Releasing first means that subscribing to the same product again still leaves one pair of
  // callbacks; passing null only releases.
  ReleaseProduct();
  if (!p) return;
  // The product must be owned by a shared_ptr for this to work. The share keeps it alive until its
  // tokens have been removed.
  subscribed_ = p->shared_from_this();
  // Both calls are virtual, so the callbacks reach the derived widget's own versions.
  updateToken_ = p->itemUpdateCallback.Add([this] { UpdateValue(); }, this);
  buyToken_ = p->itemBuyComplete.Add([this] { BuyComplete(); }, this);
}

void UIProductBase::ReleaseProduct() {
  // The product may be kept by the shop beyond this binding: the old subscriptions go.
  if (subscribed_) {
    subscribed_->itemUpdateCallback.Remove(updateToken_);
    subscribed_->itemBuyComplete.Remove(buyToken_);
  }
  subscribed_.reset();
}

void UIProductBase::BindClicks(std::function<void()> action) {
  engine::Button* item = gameObject()->GetComponent<engine::Button>();
  // A widget without a button gets one, which makes its whole area clickable.
  if (!item) item = gameObject()->AddComponent<engine::Button>();
  btnItem = engine::Handle<engine::Button>(item);
  // Copies the action, so it must come before the next line, which moves it away.
  BindClick(item, action);
  BindClick(btnRes.get(), std::move(action));
}

void UIProductBase::BindClick(engine::Button* button, std::function<void()> action) {
  if (!button) return;
  // Entries whose button is gone are dropped here, so the list does not grow over repeated
  // bindings.
  std::erase_if(clicks_, [](const BoundClick& c) { return !c.button; });
  for (BoundClick& c : clicks_) {
    if (c.button.get() != button) continue;
    // Only this widget's own handler is replaced; listeners that others added to the button stay.
    button->onClick.Remove(c.token);
    c.token = button->onClick.Add(std::move(action), this);
    return;
  }
  clicks_.push_back({engine::Handle<engine::Button>(button), button->onClick.Add(std::move(action), this)});
}

void UIProductBase::BindLanguage(std::function<void()> action) {
  // The language manager lives as long as the game; a test without a runtime has none.
  if (!engine::Runtime::TryCurrent()) return;
  LanguageManager* language = LanguageManager::Instance();
  if (!language) return;
  // The token is valid only for the manager that issued it, so the old handler is removed only if
  // that is still the current one.
  if (languageToken_ && languageList_ == language) language->ReloadAction.Remove(languageToken_);
  languageToken_ = language->ReloadAction.Add(std::move(action), this);
  languageList_ = language;
}

// ------------------------------------------------------------------ card

void UIProductCardBase::SortProductUI() {
  if (lstProducts.empty()) {
    engine::Log::Error("不存在ui 数据 " + gameObject()->name());
    return;
  }
  try {
    std::vector<UIProductBase*> sorted;
    for (const auto& h : lstProducts) {
      if (UIProductBase* w = h.get()) sorted.push_back(w);
    }
    // Equal orders keep their sequence from lstProducts. The list itself is not reordered, only
    // the child order, so code that picks widgets by list index is unaffected.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](UIProductBase* a, UIProductBase* b) { return a->GetShowOrder() < b->GetShowOrder(); });
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i]->transform()->SetSiblingIndex(static_cast<int>(i));
  } catch (const std::exception&) {
    engine::Log::Error("商品排序出错！" + gameObject()->name());
  }
  // Reads the child order set above, so it comes last; it also runs after a failed sort.
  LayoutWidgets();
}

void UIProductCardBase::SetProductLabel(engine::GameObject* bestPrice, engine::GameObject* mostPopular) {
  for (const auto& h : lstProducts) {
    if (UIProductBase* w = h.get()) w->UpdateSalesStatus(bestPrice, mostPopular);
  }
}

bool UIProductCardBase::IsShow() const { return gameObject()->activeSelf(); }

engine::RectTransform* UIProductCardBase::GetRectTransform() {
  // Looked up once and then reused; an empty handle leads to a new lookup.
  if (engine::RectTransform* r = rectTransform_.get()) return r;
  rectTransform_ = engine::Handle<engine::RectTransform>(gameObject()->rectTransform());
  return rectTransform_.get();
}

void UIProductCardBase::UpdateActive(bool isActive) {
  // Unlike SetShown this does not compare first, and the callback follows even without a change.
  // Callers that care must check beforehand.
  gameObject()->SetActive(isActive);
  UpdateActiveCallback.Invoke();
}

void UIProductCardBase::AddProductScripts() {
  lstProducts.clear();
  // The asset is built inactive: what counts is each widget's own flag.
  for (UIProductBase* w : gameObject()->GetComponentsInChildren<UIProductBase>(true)) {
    // Widgets switched off in the layout are left out, so they are neither sorted nor labelled,
    // and the indices of those after them move up.
    if (w->gameObject()->activeSelf()) lstProducts.emplace_back(w);
  }
}

bool UIProductCardBase::LayoutWidgets() {
  engine::RectTransform* self = GetRectTransform();
  int shown = 0;
  bool moved = false;
  // The widgets are direct children; their child order is the sorted order.
  for (int i = 0; i < transform()->childCount(); ++i) {
    engine::Transform* child = transform()->GetChild(i);
    UIProductBase* w = child->gameObject()->GetComponent<UIProductBase>();
    if (!w || !child->gameObject()->activeSelf()) continue;
    const int col = shown % columns, row = shown / columns;
    const float width = self->sizeDelta().x;
    // Centres the columns on zero: a width of 300 with 3 columns gives x = -100, 0 and 100.
    // `columns` must be at least 1.
    const float x = (static_cast<float>(col) - (static_cast<float>(columns) - 1) / 2) * (width / static_cast<float>(columns));
    // Rows go downwards by cell centre: with gridTop 10 and cells 80 high, the first two rows sit
    // at -50 and -130.
    const engine::Vec2 at{x, -gridTop - (static_cast<float>(row) + 0.5f) * cellSize.y};
    engine::RectTransform* r = child->gameObject()->rectTransform();
    // Small differences are ignored, so a settled layout reports no move.
    if (std::fabs(r->anchoredPosition().x - at.x) > 0.01f || std::fabs(r->anchoredPosition().y - at.y) > 0.01f) {
      r->SetAnchoredPosition(at);
      moved = true;
    }
    // Counts shown widgets only, so hidden ones leave no gap in the grid.
    ++shown;
  }
  if (!fixedHeight) {
    // Rounds up: 4 widgets in 3 columns make (4 + 2) / 3 = 2 rows, and none make 0, leaving just
    // the top and bottom margins.
    const int rows = (shown + columns - 1) / columns;
    const float h = gridTop + static_cast<float>(rows) * cellSize.y + gridBottom;
    if (std::fabs(self->sizeDelta().y - h) > 0.01f) {
      self->SetSizeDelta({self->sizeDelta().x, h});
      moved = true;
    }
  }
  return moved;
}

// ------------------------------------------------------------------ tab

void UICardButton::InitValue(std::function<void(ProductType)> action) {
  clickAction = std::move(action);
  // The click listener is added once. It reads clickAction when clicked, so a later call can swap
  // the action without adding a second listener.
  if (!bound_) {
    bound_ = true;
    if (engine::Button* b = gameObject()->GetComponent<engine::Button>()) b->onClick.Add([this] { BtnOnClick(); }, this);
  }
  // A tab starts hidden and stays so until SetActive(true).
  SetActive(false);
}

void UICardButton::SetSelected(bool isSelected) {
  // The first child is the cover of an unselected tab, so the layout must keep it in first place.
  if (transform()->childCount() > 0) SetShown(transform()->GetChild(0)->gameObject(), !isSelected);
  // The selected tab is bright: its name goes dark on it, white on the dimmed others.
  if (engine::Transform* label = transform()->Find("Text")) {
    if (auto* t = label->gameObject()->GetComponent<engine::Text>()) {
      t->color = isSelected ? engine::Color{0.22f, 0.16f, 0.1f, 1} : engine::Color::white();
    }
  }
}

void UICardButton::BtnOnClick() {
  // Calling an empty std::function throws, so a tab without an action ignores the click.
  if (clickAction) clickAction(cardType);
}

bool UICardButton::IsShow() const { return gameObject()->activeSelf(); }

void UICardButton::SetActive(bool active) { SetShown(gameObject(), active); }

}  // namespace driftholm
