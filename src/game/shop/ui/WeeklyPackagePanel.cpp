/*
 * Shows the weekly package in one of two views, one to buy it and one to collect its rewards.
 * ShowPanel runs Init, picks the view by whether the package is active, scales it in and has it
 * filled; UpdateValue then sets the buttons and times. From there the package's callbacks drive
 * the panel: a purchase switches to the reward view, an update redraws it and two time callbacks
 * rewrite the countdowns. RegisterPrefab builds the objects, and several texts are later found by
 * child name, so the names there and in the Find calls must agree.
 */
#include "game/shop/ui/WeeklyPackagePanel.h"

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/UIOfferProducts.h"
#include "game/ui/FlyItem.h"
#include "game/ui/Icons.h"
#include "game/ui/Toast.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

using namespace uibuild;

namespace {
// The shown rows sit centred in their line, 150 apart.
void CentreWeeklyRows(const std::vector<engine::Handle<RewardItem>>& rows, std::size_t shown) {
  for (std::size_t i = 0; i < rows.size() && i < shown; ++i) {
    if (RewardItem* row = rows[i].get()) {
      engine::RectTransform* r = row->gameObject()->rectTransform();
      // Spreads the rows evenly around 0: three shown rows land at -150, 0 and 150, four at -225,
      // -75, 75 and 225. The height set by the prefab is kept.
      r->SetAnchoredPosition({(static_cast<float>(i) - (static_cast<float>(shown) - 1) / 2) * 150, r->anchoredPosition().y});
    }
  }
}
}  // namespace

// Does its work once. A second pass would add each listener again, and one tap on a buy button
// would then start two purchases.
void WeeklyPackagePanel::Init() {
  if (isInit) return;
  if (engine::Button* b = btnClose.get()) b->onClick.Add([this] { CloseBtnOnClick(); }, this);
  if (engine::Button* b = btnBuy.get()) b->onClick.Add([this] { BuyBtnOnClick(); }, this);
  if (engine::Button* b = btnNextBuy.get()) b->onClick.Add([this] { BuyBtnOnClick(); }, this);
  if (engine::Button* b = btnGetRewards.get()) b->onClick.Add([this] { GetRewardBtnOnClick(); }, this);
  // A waiting button only tells the player to come back; it never reaches the package.
  if (engine::Button* b = btnWaiting.get()) b->onClick.Add([] { ToastManager::Show(Translate("Text_ComeBackLater"), 1); }, this);
  if (engine::Button* b = btnGetRewards.get()) {
    // The prefab leaves txtClaim, txtTime and txtNextText unset, so they are looked up below their
    // buttons here.
    if (engine::Transform* t = b->transform()->Find("txtClaim")) txtClaim = engine::Handle<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  }
  if (engine::Button* b = btnWaiting.get()) {
    if (engine::Transform* t = b->transform()->Find("txtTime")) txtTime = engine::Handle<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  }
  // The asset's price texts are plain texts already.
  txtCostText = txtCost;
  if (engine::Button* b = btnNextBuy.get()) {
    if (engine::Transform* t = b->transform()->Find("txtCost")) txtNextText = engine::Handle<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  }

  package = ShopManager::IsNull() ? nullptr : ShopManager::Instance()->weeklyPackage;
  if (package) {
    package->itemBuyComplete.Add([this] { BuyCompleted(); }, this);
    package->itemUpdateCallback.Add([this] { UpdateValue(); }, this);
    package->UpdateRewardTime.Add([this](std::string t) { UpdateGetRewardTime(t); }, this);
    package->UpdateTimeLeft.Add([this](std::string t) { UpdateTimeLeft(t); }, this);
    // The reward view's rows are filled only here, while ShowBuyPanel fills those of the buy view
    // at each call. Rows without a reward are hidden: with three rewards, the fourth row goes and
    // the rest are centred.
    std::vector<ResData> rewards = package->GetShowRewards();
    for (std::size_t i = 0; i < lstItems.size(); ++i) {
      RewardItem* row = lstItems[i].get();
      if (!row) continue;
      const bool shown = i < rewards.size();
      SetShown(row->gameObject(), shown);
      if (shown) row->ShowReward(rewards[i]);
    }
    CentreWeeklyRows(lstItems, rewards.size());
    SetText(txtCostText, package->baseData->price);
    SetText(txtNextText, package->baseData->price);
  }
  isInit = true;
  // Comes after the lookups above, because the animation is handed both price texts.
  if (package && package->baseData->IsHasDiscount()) {
    AddPriceAnimation(btnBuy.get(), txtCostText.get(), *package, kBuyPriceOffset);
    AddPriceAnimation(btnNextBuy.get(), txtNextText.get(), *package, kNextBuyPriceOffset);
    // Its struck price is small text: the ground goes deeper still for it to read.
    if (auto* ground = btnNextBuy ? btnNextBuy->gameObject()->GetComponent<engine::Image>() : nullptr) ground->color = {0.45f, 0.45f, 0.45f, 1};
  }
}

// Starts from both views hidden and opens exactly one, so nothing of an earlier showing remains.
// Calling it again is fine, since Init returns early.
void WeeklyPackagePanel::ShowPanel() {
  Init();
  gameObject()->SetActive(true);
  SetShown(mask, true);
  SetShown(uiRoot, false);
  SetShown(rewardPanel, false);
  // The close button sits beside the box, not in it: it stays away until the box has scaled in,
  // so it never floats alone over the mask.
  SetShown(btnClose, false);
  if (engine::Button* b = btnClose.get()) b->SetInteractable(false);
  const bool active = package && package->IsActive();
  // Copied so that boxIn, which may run only when the tween ends, holds neither the panel nor a
  // raw button pointer; it looks the button up again and does nothing if it is gone.
  engine::Handle<engine::Button> close = btnClose;
  auto boxIn = [close] {
    if (engine::Button* b = close.get()) {
      SetShown(b->gameObject(), true);
      b->SetInteractable(true);
    }
  };
  if (engine::GameObject* view = (active ? rewardPanel : uiRoot).get()) {
    // Ends a scale-in still running from an earlier showing, for example when the panel is
    // reopened within its 0.22 s; otherwise two tweens would set the same scale.
    engine::Tween::Kill(view->transform());
    // Set before the view is activated, so the box is not seen at full size before it grows.
    view->transform()->SetLocalScale({0, 0, 0});
    view->SetActive(true);
    engine::Tween::DOScale(view->transform(), 1.0f, 0.22f).SetEase(engine::Ease::OutCubic).OnComplete(boxIn);
  } else {
    // With no view there is no tween to finish, so the close button is brought in at once;
    // otherwise the player could not close the panel.
    boxIn();
  }
  // Has to come before UpdateValue: ShowRewardsPanel stores the words that UpdateValue puts before
  // the waiting time.
  active ? ShowRewardsPanel() : ShowBuyPanel();
  UpdateValue();
}

void WeeklyPackagePanel::BuyBtnOnClick() {
  // Only starts the purchase. The view changes in BuyCompleted, once the package reports it.
  if (package) ShopManager::Instance()->PurchaseProduct(package->productId(), "Main");
}

void WeeklyPackagePanel::CloseBtnOnClick() { UIManager::Instance()->HideUI(kName); }

void WeeklyPackagePanel::GetRewardBtnOnClick() {
  if (package) package->GetCurRewards();
}

void WeeklyPackagePanel::ShowBuyPanel() {
  if (!package) return;
  // Key 0 is the title, which the reward view uses too, and key 2 is the description.
  const auto keys = package->GetUIShowTextKey();
  SetText(txtProductName, Translate(keys[0]));
  SetText(txtProductDec, Translate(keys[2]));
  // The line break puts the offline bonus on a line of its own in the 72 high text box; the reward
  // view's line is 40 high and gets a plain plus.
  if (RewardItem* offline = timeOffline.get()) offline->ShowReward(package->baseData->reward.eType, weeklytext::Offline(*package, "\n+"));
  std::vector<ResData> rewards = package->GetShowRewards();
  for (std::size_t i = 0; i < lstRewards.size(); ++i) {
    RewardItem* row = lstRewards[i].get();
    if (!row) continue;
    const bool shown = i < rewards.size();
    SetShown(row->gameObject(), shown);
    if (!shown) continue;
    row->ShowReward(rewards[i], package->maxValidDay);
    // Only rows built with dayTips have this child, which are those of the buy view. When it is
    // missing the error is logged and the row still shows its reward.
    engine::Transform* tips = row->transform()->Find("txtDayTips");
    engine::Text* t = tips ? tips->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (t) {
      t->text = weeklytext::PerDay(rewards[i]);
    } else {
      engine::Log::Error("没有找到显示天奖励的对象 " + row->gameObject()->name());
    }
  }
  CentreWeeklyRows(lstRewards, rewards.size());
}

void WeeklyPackagePanel::ShowRewardsPanel() {
  if (!package) return;
  SetText(txtRewardTitle, Translate(package->GetUIShowTextKey()[0]));
  SetText(txtOfflineTime, weeklytext::Offline(*package, "+"));
  // Read by UpdateGetRewardTime at each tick, so the words are not translated again every time.
  cacheNextInText = Translate("Text_NextIn");
}

// Brings buttons and times in line with the package. It runs at each showing, after a purchase and
// whenever the package reports an update, so it must not rely on which view is open.
void WeeklyPackagePanel::UpdateValue() {
  if (!package) return;
  curRewardCountText = package->GetRewardCountText();
  SetShown(btnNextBuy, package->IsShowBuyButton());
  SetShown(btnGetRewards, package->isTodayHasRewards);
  SetShown(btnWaiting, package->IsShowWaittingButton());
  SetText(txtClaim, weeklytext::Claim(*package));
  const bool active = package->IsActive();
  // txtTime serves two messages: the closing line once isWeelyRewardFinish is set, and the
  // countdown before that. The two conditions exclude each other, so neither overwrites the other.
  if (active && package->isWeelyRewardFinish) SetText(txtTime, weeklytext::Finish(*package));
  if (active && package->IsShowWaittingButton() && !package->isWeelyRewardFinish) {
    // The countdown shows at once, not only from the next tick on.
    UpdateGetRewardTime(package->GetShowTime());
  }
  if (active) SetText(txtAllTime, package->GetShowTimeLeft());
  // Without an active package only the buy view makes sense. This also covers a package that ends
  // while the reward view is open: the next update swaps the views. Right after ShowPanel opened
  // the buy view it just fills it a second time.
  if (!active) {
    SetShown(uiRoot, true);
    SetShown(rewardPanel, false);
    ShowBuyPanel();
  }
}

// Serves both the package's ticks and the first drawing from UpdateValue, so both give the same
// text.
void WeeklyPackagePanel::UpdateGetRewardTime(const std::string& time) {
  if (package) SetText(txtTime, weeklytext::Waiting(cacheNextInText, time, *package));
}

void WeeklyPackagePanel::UpdateTimeLeft(const std::string& time) { SetText(txtAllTime, time); }

void WeeklyPackagePanel::BuyCompleted() {
  // The subscription lives on while the panel is hidden. A purchase reported then changes nothing
  // here, and the next ShowPanel picks the view afresh.
  if (!gameObject()->activeSelf()) return;
  SetShown(uiRoot, false);
  if (engine::GameObject* view = rewardPanel.get()) {
    // No scale-in plays on this path, so full size is set outright, whatever scale an earlier
    // tween left.
    view->transform()->SetLocalScale({1, 1, 1});
    SetShown(view, true);
  }
  ShowRewardsPanel();
  UpdateValue();
}

// ------------------------------------------------------------------ asset

namespace {

const engine::Color kWeeklyInk{0.22f, 0.16f, 0.1f, 1};
const engine::Color kWeeklyAccent{0.7f, 0.1f, 0.1f, 1};
const engine::Color kWeeklyWhite = engine::Color::white();

engine::Text* WeeklyText(engine::Transform* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                     int font, engine::Color color = kWeeklyInk) {
  // Created empty; the panel fills it when it is shown or updated.
  return AddText(At(parent, name, anchor, pos, size), "", font, engine::TextAnchor::MiddleCenter, color);
}

// A reward row: its frame, the icon and the amount; a buy-view row adds the per-day line.
RewardItem* WeeklyRewardRow(engine::Transform* parent, const std::string& name, engine::Vec2 at, bool dayTips) {
  // The per-day line takes 20 more in height and hangs from the bottom edge, while icon and amount
  // are placed from the top, so those two sit alike in both kinds of row.
  engine::GameObject* row = At(parent, name, {0.5f, 1}, at, {136, dayTips ? 170.0f : 150.0f});
  AddImage(row, "shop_item", kWeeklyWhite, false);
  auto* item = row->AddComponent<RewardItem>();
  item->rewardIcons = engine::Handle<Icons>(AddResourceIcons(At(row->transform(), "Icons", {0.5f, 1}, {0, -52}, {76, 76})));
  item->txtNumber = engine::Handle<engine::Text>(WeeklyText(row->transform(), "txtNumber", {0.5f, 1}, {0, -112}, {130, 34}, 26));
  if (dayTips) WeeklyText(row->transform(), "txtDayTips", {0.5f, 0}, {0, 20}, {130, 28}, 18, kWeeklyAccent);
  return item;
}

// The frame common to both views. The caller finds the "Title" child by name and puts its own text
// into it.
engine::GameObject* WeeklyView(engine::Transform* parent, const char* name, float height) {
  engine::GameObject* box = At(parent, name, {0.5f, 0.5f}, {0, 0}, {660, height});
  AddImage(box, "shop_offer", kWeeklyWhite, true);
  engine::GameObject* title = At(box->transform(), "Title", {0.5f, 1}, {0, -50}, {540, 70});
  AddImage(title, "panel_title", kWeeklyWhite, false);
  return box;
}

engine::Button* WeeklyPriceButton(engine::Transform* parent, const char* name, engine::Vec2 at, engine::Vec2 size, const char* sprite,
                            engine::Handle<engine::Text>* text, int font) {
  engine::GameObject* b = At(parent, name, {0.5f, 0}, at, size);
  engine::Button* button = AddButton(b, sprite, kWeeklyWhite);
  // The text leaves a margin inside the button: 260 by 90 gives it 240 by 82. Its name matters, as
  // Init looks for "txtCost" under btnNextBuy.
  engine::Text* t = WeeklyText(b->transform(), "txtCost", {0.5f, 0.5f}, {0, 2}, {size.x - 20, size.y - 8}, font, kWeeklyWhite);
  // Null when the caller has no field to fill, as for btnNextBuy.
  if (text) *text = engine::Handle<engine::Text>(t);
  return button;
}

}  // namespace

// Registers a builder, not a panel: the objects come into being when the lambda is run for a
// parent. A repeated call finds the name taken and returns.
void WeeklyPackagePanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = PanelRoot(parent, kName, false);
    auto* p = root->AddComponent<WeeklyPackagePanel>();
    p->mask = engine::Handle<engine::GameObject>(Backdrop(root->transform(), "Mask", 0.65f));

    // The buy view.
    engine::GameObject* buy = WeeklyView(root->transform(), "uiRoot", 760);
    p->uiRoot = engine::Handle<engine::GameObject>(buy);
    engine::Transform* b = buy->transform();
    p->txtProductName = engine::Handle<engine::Text>(WeeklyText(b->Find("Title"), "txtProductName", {0.5f, 0.5f}, {0, 0}, {520, 64}, 34, kWeeklyWhite));
    p->txtProductDec = engine::Handle<engine::Text>(WeeklyText(b, "txtProductDec", {0.5f, 1}, {0, -150}, {580, 100}, 22));
    KeyLabel(At(b, "Tips", {0.5f, 1}, {0, -222}, {580, 34}), "Text", "ShopPanel_Weekly_Tips", 24, kWeeklyAccent);
    for (int i = 0; i < 4; ++i) {
      // The four rows start at x -225, -75, 75 and 225, the same places CentreWeeklyRows gives
      // four shown rows; it moves them only when fewer are shown.
      p->lstRewards.emplace_back(WeeklyRewardRow(b, "Reward" + std::to_string(i + 1), {-225.0f + static_cast<float>(i) * 150, -335}, true));
    }
    engine::GameObject* offline = At(b, "timeOffline", {0.5f, 0}, {0, 205}, {420, 80});
    AddImage(offline, "panel_inner", kWeeklyWhite, false);
    auto* offlineItem = offline->AddComponent<RewardItem>();
    offlineItem->rewardIcons = engine::Handle<Icons>(AddResourceIcons(At(offline->transform(), "Icons", {0, 0.5f}, {48, 0}, {56, 56})));
    offlineItem->txtNumber = engine::Handle<engine::Text>(
        AddText(At(offline->transform(), "txtNumber", {0, 0.5f}, {240, 0}, {300, 72}), "", 22, engine::TextAnchor::MiddleCenter, kWeeklyInk));
    p->timeOffline = engine::Handle<RewardItem>(offlineItem);
    p->btnBuy = engine::Handle<engine::Button>(WeeklyPriceButton(b, "btnBuy", {0, 80}, {260, 90}, "btn_green", &p->txtCost, 34));

    // The reward view.
    engine::GameObject* reward = WeeklyView(root->transform(), "rewardPanel", 760);
    p->rewardPanel = engine::Handle<engine::GameObject>(reward);
    engine::Transform* r = reward->transform();
    p->txtRewardTitle = engine::Handle<engine::Text>(WeeklyText(r->Find("Title"), "txtRewardTitle", {0.5f, 0.5f}, {0, 0}, {520, 64}, 34, kWeeklyWhite));
    KeyLabel(At(r, "Description", {0.5f, 1}, {0, -135}, {580, 60}), "Text", "Text_Weekly_reward_dec", 22, kWeeklyInk);
    engine::GameObject* left = At(r, "AllTime", {0.5f, 1}, {0, -190}, {420, 40});
    KeyLabel(At(left->transform(), "Label", {0, 0.5f}, {100, 0}, {200, 36}), "Text", "ShopPanel_Weekly_Time", 22, kWeeklyInk);
    p->txtAllTime = engine::Handle<engine::Text>(WeeklyText(left->transform(), "txtAllTime", {1, 0.5f}, {-100, 0}, {200, 36}, 24, kWeeklyAccent));
    for (int i = 0; i < 4; ++i) {
      // Spaced like the rows of the buy view, but without the per-day line, which ShowRewardsPanel
      // has no text for.
      p->lstItems.emplace_back(WeeklyRewardRow(r, "Item" + std::to_string(i + 1), {-225.0f + static_cast<float>(i) * 150, -300}, false));
    }
    p->txtOfflineTime = engine::Handle<engine::Text>(WeeklyText(r, "txtOfflineTime", {0.5f, 0}, {0, 250}, {560, 40}, 24));
    engine::GameObject* claim = At(r, "btnGetRewards", {0.5f, 0}, {-140, 110}, {260, 100});
    p->btnGetRewards = engine::Handle<engine::Button>(AddButton(claim, "btn_yellow", kWeeklyWhite));
    // Dark on the yellow: white there reads at 1.6:1.
    WeeklyText(claim->transform(), "txtClaim", {0.5f, 0.5f}, {0, 2}, {240, 92}, 26, kWeeklyInk);
    // Same place and size as btnGetRewards, so one takes the other's spot when UpdateValue
    // switches them.
    engine::GameObject* wait = At(r, "btnWaiting", {0.5f, 0}, {-140, 110}, {260, 100});
    p->btnWaiting = engine::Handle<engine::Button>(AddButton(wait, "btn_blue", kWeeklyWhite));
    WeeklyText(wait->transform(), "txtTime", {0.5f, 0.5f}, {0, 2}, {240, 92}, 22, kWeeklyWhite);
    // The price a size smaller than the buy view's: the struck price above it and the price below
    // stay apart over the short move.
    p->btnNextBuy = engine::Handle<engine::Button>(WeeklyPriceButton(r, "btnNextBuy", {160, 110}, {220, 100}, "btn_green", nullptr, 22));
    KeyLabel(At(p->btnNextBuy->transform(), "Label", {0.5f, 1}, {0, 22}, {220, 36}), "Text", "Shop_WeeklyBuyAgain", 20, kWeeklyInk);
    // Built inactive so that the two views do not overlap before ShowPanel chooses one.
    reward->SetActive(false);

    // Hangs from the root and not from a view, so one button serves both and does not scale with
    // the box.
    engine::GameObject* close = At(root->transform(), "btnClose", {0.5f, 0.5f}, {300, 350}, {64, 64});
    p->btnClose = engine::Handle<engine::Button>(AddButton(close, "btn_close", kWeeklyWhite));
    return root;
  });
}

}  // namespace driftholm
