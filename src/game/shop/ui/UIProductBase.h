#pragma once
// The three pieces the shop window is built of: a product widget (one product and its buy button),
// a card (one section of the list with the widgets of one group of products) and a tab of the tab
// bar. A widget never changes its product: it calls the product's own operations, redraws on its
// itemUpdateCallback and plays its effects on its itemBuyComplete. Every subscription is bound to
// the widget, so none outlives it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"
#include "game/shop/ProductBase.h"

namespace driftholm {

class UIProductBase : public engine::Component {
 public:
  std::shared_ptr<ProductBase> product;
  engine::Handle<engine::Button> btnItem, btnRes;
  engine::Handle<engine::GameObject> salesStatus;

  virtual void InitValue(std::shared_ptr<ProductBase> bound);
  virtual int GetShowOrder();
  virtual void UpdateValue() {}
  virtual void BuyComplete() {}
  // The widget's buy action, bound to btnItem and btnRes.
  virtual void BuyAction() {}

  void UpdateSalesStatus(engine::GameObject* bestStatus, engine::GameObject* popularStatus);
  // Where the sale label's top left corner sits on the widget: on a resource widget beside its icon.
  virtual engine::Vec2 SalesLabelAt() const { return {5, -80}; }
  // The child "imgProuductIcon": rewards fly from it.
  engine::GameObject* ProductIcon() const;
  engine::Vec3 IconPosition() const;
  // The world position of a button's object, or of the widget when there is none.
  engine::Vec3 PositionOf(const engine::Handle<engine::Button>& b) const;

  void OnEnable() override { OnShown(); }

 protected:
  // Runs whenever the widget becomes visible.
  virtual void OnShown() {}
  // Subscribes UpdateValue and BuyComplete to the bound product, dropping earlier subscriptions.
  void SubscribeProduct(ProductBase* p);
  // Makes the widget's own object clickable and binds it and btnRes to `action`.
  void BindClicks(std::function<void()> action);
  // One handler of this widget per button: binding a button again replaces the handler, so a
  // widget set up twice (the shop window reset) still answers a tap once.
  void BindClick(engine::Button* button, std::function<void()> action);
  // The widget's one re-translate action, replaced when bound again.
  void BindLanguage(std::function<void()> action);
  void ReleaseProduct();

 private:
  struct BoundClick {
    engine::Handle<engine::Button> button;
    engine::EventToken token = 0;
  };
  std::shared_ptr<ProductBase> subscribed_;
  engine::EventToken updateToken_ = 0, buyToken_ = 0;
  std::vector<BoundClick> clicks_;
  engine::EventToken languageToken_ = 0;
  const void* languageList_ = nullptr;  // whose list languageToken_ is of
};

// A text of the widget, or null.
inline engine::Text* T(const engine::Handle<engine::Text>& h) { return h.get(); }
void SetText(const engine::Handle<engine::Text>& h, const std::string& text);
void SetShown(engine::GameObject* o, bool shown);
template <class C>
void SetShown(const engine::Handle<C>& h, bool shown) {
  if (C* c = h.get()) {
    if constexpr (std::is_same_v<C, engine::GameObject>) {
      SetShown(c, shown);
    } else {
      SetShown(c->gameObject(), shown);
    }
  }
}

class UIProductCardBase : public engine::Component {
 public:
  ProductType card = ProductType::None;
  std::vector<engine::Handle<UIProductBase>> lstProducts;
  CallBack<> UpdateActiveCallback;
  // The grid the card lays its visible widgets out in, by child order.
  int columns = 3;
  engine::Vec2 cellSize{230, 300};
  float gridTop = 70;
  float gridBottom = 20;
  bool fixedHeight = false;

  virtual void Init() {}
  virtual void UpdateValue() {}
  virtual int GetFirstShowWeight() { return 0; }
  virtual engine::RectTransform* GetProductRectTransform(const std::string& productId) {
    (void)productId;
    return nullptr;
  }
  virtual int GetShowOrder() { return 1; }

  void SortProductUI();
  void SetProductLabel(engine::GameObject* bestPrice, engine::GameObject* mostPopular);
  bool IsShow() const;
  engine::RectTransform* GetRectTransform();
  void UpdateActive(bool isActive);
  void AddProductScripts();
  // Places the visible widgets in the grid and sets the card's height; false when nothing moved.
  virtual bool LayoutWidgets();


 protected:
  // Binds widget i to product i of `list`; surplus widgets stay unbound.
  template <class P>
  void BindList(const std::vector<std::shared_ptr<P>>& list) {
    for (std::size_t i = 0; i < list.size() && i < lstProducts.size(); ++i) {
      if (UIProductBase* w = lstProducts[i].get()) w->InitValue(list[i]);
    }
  }

 private:
  engine::Handle<engine::RectTransform> rectTransform_;
};

class UICardButton : public engine::Component {
 public:
  ProductType cardType = ProductType::None;
  std::function<void(ProductType)> clickAction;

  void InitValue(std::function<void(ProductType)> action);
  void SetSelected(bool isSelected);
  void BtnOnClick();
  bool IsShow() const;
  void SetActive(bool active);

 private:
  bool bound_ = false;
};

}  // namespace driftholm
