#pragma once
// The shop window "ShopPanel": every product as a vertical list of cards, one section per product
// type, over a horizontal bar with one tab per type. A tab scrolls the list to its section; a
// scroll by hand moves the selection to the section in view. Opened on a type, on one product of
// the offers, or on the first shown card.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "game/shop/ui/UIProductBase.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class UIAnimation;

// The window's arithmetic, apart so it can be checked case by case.
namespace shoplayout {
// Where a jump puts the content: |y| - top, clamped to the content's range (0 when it fits).
float JumpEnd(float y, float top, float viewport, float content);
// The guard band around a jump's end.
std::pair<float, float> GuardBand(float end, float viewport, float content, float range);
// The visible tab of the section in view: `p` the normalised position (1 top), `offset` the
// content's vertical offset, `firstCardY` the |y| of each visible tab's first shown card (< 0: none).
int SectionInView(float p, float offset, float viewport, const std::vector<float>& firstCardY);
}  // namespace shoplayout

// The tutorial's part in the window: whether the chest guide is through, and its shop step.
struct ShopGuide {
  inline static std::function<bool()> isChestGuide;  // unbound: through
  inline static std::function<void()> chestGuidanceStart;
  static void ResetStatics() { isChestGuide = nullptr, chestGuidanceStart = nullptr; }
};

class ShopPanel : public PanelBase {
 public:
  static constexpr const char* kName = "ShopPanel";

  engine::Handle<engine::ScrollRect> scrollView, bottomBar;
  engine::Handle<engine::Button> btnClose;
  engine::Handle<engine::GameObject> bestStatus, popularStatus, PanelContent;

  std::vector<engine::Handle<UIAnimation>> uIAnimation;
  std::map<ProductType, engine::Handle<UICardButton>> dicBottoms;
  std::vector<engine::Handle<UICardButton>> lstShowButtons;
  std::vector<engine::Handle<UIProductCardBase>> lstAllProducts;
  // Types in the order first met, each with its cards in layout order.
  std::vector<std::pair<ProductType, std::vector<engine::Handle<UIProductCardBase>>>> dicSortProduct;
  float top = 40;
  bool isJumpScroll = false;
  float productScrollRange = 0.1f;
  float productScrollMin = 0, productScrollMax = 0;

  void Init() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void LateUpdate() override;

  void JumpToProductCard(ProductType product) { JumpToPanel(product, ""); }
  void JumpToPanel(ProductType product, const std::string& productId);
  void UpdateValue();
  void CloseBtnOnClick();
  engine::Vec3 GetButtonPosition(ProductType btnType);
  void GMResetPurchase();

  void ScrollUpdateView(engine::Vec2 pos);
  int GetIndexFromProductType();
  void JumpToBottom(ProductType type);
  void SrollBottom(ProductType type);
  UIProductCardBase* GetShowFirstCard(ProductType type);
  engine::RectTransform* GetShowRectTransform(ProductType type, const std::string& productId);
  float GetCurViewSize();
  ProductType GetDefaultShowCard();
  void ControlAnimation(bool enable);
  // The selected tab's type, None when none is selected.
  ProductType SelectedType() const;

  // The opener's arguments: the type (an int, a ProductType or its name) and the product id.
  static ProductType RequestedType(const PanelArgs& args);
  static std::string RequestedId(const PanelArgs& args);

  static void RegisterPrefab();

 private:
  void OrderByShopData();
  std::vector<engine::Handle<UIProductCardBase>>* CardsOf(ProductType type);
  // Stacks the shown cards from the top of the content and sets its height.
  void LayoutCards();
  void AfterScaleIn(ProductType requested, std::string productId);
};

}  // namespace driftholm
