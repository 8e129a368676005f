/*
 * Shows what a chest holds and offers one way to open it: by price, by ad or for free. The caller
 * passes a view record with the offer and its callbacks; showing the window fills the reward rows,
 * picks the button and starts the tip line. The frame update then refreshes that line until its
 * condition ends. A press on any of the three buttons runs the record's purchase callback and
 * closes the window, so paying and opening are left to the caller.
 */
#include "game/progression/rewards/ChestOpenWindow.h"

#include "engine/AssetsPrefabs.h"
#include "engine/Format.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/ui/Icons.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

using namespace uibuild;

// The order of the tests matters. Free wins over everything, and a CurrenyChest that is not free
// gets no button even if it is marked as an ad. A FreeChest at cost 0 shows the ad button, while
// at cost 50 it shows the price.
ChestOpenButton ChestOpenButtonFor(const ChestOpenView& view) {
  if (view.isFree) return ChestOpenButton::Free;
  if (view.chestType == ResourcesType::CurrenyChest) return ChestOpenButton::None;
  // The button follows the offer: a chest sold for diamonds shows the price whatever its type.
  if (view.isAd || (view.cost == 0 && view.chestType == ResourcesType::FreeChest)) return ChestOpenButton::Ads;
  return ChestOpenButton::Once;
}

void ChestOpenWindow::Init() {
  // ShowPanel calls this each time, and without the guard every showing would add the click
  // handlers again, so one press would buy several times.
  if (isInit) return;
  isInit = true;
  if (engine::Button* b = btnClose.get()) b->onClick.Add([this] { CloseBtnOnClick(); }, this);
  for (auto* h : {&btnOnce, &btnAds, &btnFree}) {
    if (engine::Button* b = h->get()) b->onClick.Add([this] { OnceBtnOnClick(); }, this);
  }
  // The template doubles as the first row; FillRows clones it only from the second row on.
  if (rewards) lstRewardsItems.push_back(rewards);
}

void ChestOpenWindow::ShowPanel(const PanelArgs& paramArray) {
  Init();
  gameObject()->SetActive(true);
  // The record is reset first, so a call without a view does not keep the callbacks and price of
  // the previous chest. The pointer form of any_cast gives null for another type instead of
  // throwing.
  openView = ChestOpenView();
  if (!paramArray.empty()) {
    if (const auto* v = std::any_cast<ChestOpenView>(&paramArray.front())) openView = *v;
  }
  FillRows();
  if (engine::Image* i = imgChestIcon.get()) i->sprite = openView.icon;
  curChest = openView.chestType;
  if (engine::Text* t = txtChestTips.get()) t->text = "";
  if (engine::Text* t = txtOnce.get()) t->text = std::to_string(openView.cost);
  if (engine::Text* t = txtTitle.get()) t->text = Translate(engine::Format("ShopPanel_{0}", std::string(ToName(curChest))));
  const ChestOpenButton which = ChestOpenButtonFor(openView);
  if (engine::Button* b = btnOnce.get()) b->gameObject()->SetActive(which == ChestOpenButton::Once);
  if (engine::Button* b = btnAds.get()) b->gameObject()->SetActive(which == ChestOpenButton::Ads);
  if (engine::Button* b = btnFree.get()) b->gameObject()->SetActive(which == ChestOpenButton::Free);
  if (which == ChestOpenButton::Once) {
    // A missing IsHasEnough counts as enough. The result only switches the mark on the button; the
    // button itself stays active, and a press still reaches the purchase callback.
    const bool enough = !openView.IsHasEnough || openView.IsHasEnough();
    if (engine::Button* b = btnOnce.get()) {
      if (engine::Transform* mark = b->transform()->Find("imgNotEngouth")) mark->gameObject()->SetActive(!enough);
    }
  }
  // Decided once per showing, and only for the free chest. Update can switch the tips off but not
  // on again.
  tips_ = curChest == ResourcesType::FreeChest && openView.IsNeedUpdateTips && openView.IsNeedUpdateTips();
  tipsText_ = tips_ ? Translate("Text_FreeChestTips") : "";
  // Run at once so that the tip is there from the first frame; the line was emptied above.
  Update();
}

void ChestOpenWindow::Update() {
  if (!tips_) return;
  engine::Text* t = txtChestTips.get();
  // When the condition ends, the line is emptied once and the flag dropped, so later frames return
  // at the top.
  if (!gameObject()->activeSelf() || !openView.IsNeedUpdateTips || !openView.IsNeedUpdateTips()) {
    if (t) t->text = "";
    tips_ = false;
    return;
  }
  if (t) t->text = engine::Format(tipsText_, openView.GetAdRefreshTips ? openView.GetAdRefreshTips() : std::string());
}

// Rows are reused between showings: the list grows to the longest chest seen, and the rows beyond
// the current one are hidden. Without a running engine the manager is not asked and the list of
// rewards stays empty.
void ChestOpenWindow::FillRows() {
  std::vector<ChestRewardUIData> rows;
  if (engine::Runtime::TryCurrent()) rows = ChestManager::Instance()->GetRewardDatas(openView.chestType);
  engine::GameObject* tpl = rewards.get();
  if (!tpl) return;
  while (lstRewardsItems.size() < rows.size()) {
    lstRewardsItems.emplace_back(engine::Instantiate(tpl, tpl->transform()->parent()));
  }
  for (std::size_t i = 0; i < lstRewardsItems.size(); ++i) {
    engine::GameObject* row = lstRewardsItems[i].get();
    if (!row) continue;
    bool show = i < rows.size();
    if (show) {
      const auto& r = rows[i];
      if (auto* icons = row->GetComponentInChildren<Icons>()) icons->ShowIcon(r.itemType);
      auto* text = row->transform()->Find("txtReward");
      engine::Text* label = text ? text->gameObject()->GetComponent<engine::Text>() : nullptr;
      // Cards show their count and a count of 0 hides the row, whereas resources show their
      // translated name because their amount is drawn only on opening.
      if (r.itemType == ResourcesType::EpicCard || r.itemType == ResourcesType::RareCard) {
        if (label) label->text = std::to_string(r.Number);
        show = r.Number > 0;
      } else if (label) {
        label->text = Translate(std::string(ToName(r.itemType)));
      }
      // Rows hang from the top of the list at a pitch of 70, so the third one sits at -140.
      row->rectTransform()->SetAnchoredPosition({0, -static_cast<float>(i) * 70.0f});
    }
    row->SetActive(show);
  }
}

int ChestOpenWindow::ShownRows() const {
  int n = 0;
  // Looks at each row's own active flag, so the count does not change when the window itself is
  // hidden.
  for (const auto& h : lstRewardsItems) n += h && h->activeSelf() ? 1 : 0;
  return n;
}

void ChestOpenWindow::CloseBtnOnClick() { UIManager::Instance()->HideUI(kName); }

void ChestOpenWindow::OnceBtnOnClick() {
  // The record is copied first: the purchase may open another chest window over this one.
  const auto buy = openView.BuyOnceProduct;
  if (buy) buy();
  UIManager::Instance()->HideUI(kName);
}

void ChestOpenWindow::HidePanel() {
  gameObject()->SetActive(false);
  // Stops Update from asking the record's callbacks after the window is closed.
  tips_ = false;
}

// Registers a builder for the window under its name, once. The builder wires the handles only;
// click handlers are added by Init.
void ChestOpenWindow::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = PanelRoot(parent, kName, false);
    auto* w = root->AddComponent<ChestOpenWindow>();
    Backdrop(root->transform(), "Mask");
    engine::GameObject* box = At(root->transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {600, 760});
    AddImage(box, "panel_frame", engine::Color::white(), true);
    box->AddComponent<engine::Button>();
    engine::Transform* b = box->transform();
    const engine::Color ink{0.16f, 0.2f, 0.3f, 1};
    w->txtTitle = engine::Handle<engine::Text>(AddText(At(b, "txtTitle", {0.5f, 1}, {0, -55}, {500, 60}), "", 34,
                                                       engine::TextAnchor::MiddleCenter, ink));
    w->imgChestIcon = engine::Handle<engine::Image>(AddImage(At(b, "imgChestIcon", {0.5f, 1}, {0, -190}, {180, 180}), "", engine::Color::white(), false));
    engine::GameObject* list = At(b, "Rewards", {0.5f, 0.5f}, {0, 40}, {460, 60});
    engine::GameObject* row = At(list->transform(), "rewards", {0.5f, 1}, {0, 0}, {460, 60});
    AddImage(row, "panel_inner", engine::Color::white(), false);
    AddResourceIcons(At(row->transform(), "Icons", {0, 0.5f}, {40, 0}, {48, 48}));
    // FillRows finds this label by its name, so the two must be changed together. The icon is
    // found by component instead.
    AddText(At(row->transform(), "txtReward", {0.5f, 0.5f}, {30, 0}, {340, 50}), "", 26, engine::TextAnchor::MiddleLeft, ink);
    w->rewards = engine::Handle<engine::GameObject>(row);
    w->txtChestTips = engine::Handle<engine::Text>(AddText(At(b, "txtChestTips", {0.5f, 0}, {0, 170}, {520, 44}), "", 22,
                                                           engine::TextAnchor::MiddleCenter, ink));
    // The three buttons share the same place, since ShowPanel leaves at most one of them active.
    engine::GameObject* once = At(b, "btnOnce", {0.5f, 0}, {0, 90}, {260, 90});
    w->btnOnce = engine::Handle<engine::Button>(AddButton(once, "btn_blue", engine::Color::white()));
    AddImage(At(once->transform(), "Icon", {0.5f, 0.5f}, {-50, 0}, {44, 44}), "icon_Diamond", engine::Color::white(), false);
    w->txtOnce = engine::Handle<engine::Text>(AddText(At(once->transform(), "txtOnce", {0.5f, 0.5f}, {25, 0}, {120, 60}), "", 32));
    // ShowPanel looks this mark up by name under the button. It starts hidden and appears only
    // when IsHasEnough answers no.
    engine::GameObject* poor = At(once->transform(), "imgNotEngouth", {1, 1}, {-10, -10}, {30, 30});
    AddImage(poor, "red_dot", engine::Color::white(), false);
    poor->SetActive(false);
    engine::GameObject* ads = At(b, "btnAds", {0.5f, 0}, {0, 90}, {260, 90});
    w->btnAds = engine::Handle<engine::Button>(AddButton(ads, "btn_green", engine::Color::white()));
    AddImage(At(ads->transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {52, 52}), "ad_video", engine::Color::white(), false);
    engine::GameObject* free = At(b, "btnFree", {0.5f, 0}, {0, 90}, {260, 90});
    w->btnFree = engine::Handle<engine::Button>(AddButton(free, "btn_green", engine::Color::white()));
    KeyLabel(free, "Text", "Button_Free", 32);
    engine::GameObject* close = At(b, "btnClose", {1, 1}, {-30, -30}, {64, 64});
    w->btnClose = engine::Handle<engine::Button>(AddButton(close, "btn_close", engine::Color::white()));
    return root;
  });
}

}  // namespace driftholm
