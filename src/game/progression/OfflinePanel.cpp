/*
 * Pays the player for time away in wood, food and meals, as a plain, doubled or tripled
 * collection. ShowPanel works out the amounts and sets isActive, the mark of a payment still owed.
 * The collection buttons, the hire button and a panel closed early all end in GetReward, which
 * clears that mark before it pays. Delayed and ad callbacks look the panel up by name again
 * instead of holding a pointer to it. RegisterPrefab builds the view in code, OnCloned points a
 * copy at its own parts, and Init records the heights that later resizing starts from.
 */
#include "game/progression/OfflinePanel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/AnimationCurve.h"
#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/panels/PanelWidgets.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
using widgets::AddButton;
using widgets::AddImage;
using widgets::AddText;
using widgets::Rect;

// A maximum kept as digits ("12000000" or "12/K"); none is no limit.
Currency Limited(const Currency& amount, const std::string& max) {
  // An empty maximum leaves the amount as it is, which ShowPanel relies on when there is no level
  // row.
  if (max.empty()) return amount;
  Currency cap = max.find('/') != std::string::npos ? Currency(max, "/") : Currency(max);
  return amount > cap ? cap : amount;
}

// Children of the box keep their distance from its top, so a shorter box loses its bottom.
engine::GameObject* TopRect(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  // Both anchors sit at the middle of the parent's top edge, so positions count down from it: a y
  // of -395 lies 395 below the top.
  engine::GameObject* go = Rect(parent, name, pos, size);
  go->rectTransform()->SetAnchorMin({0.5f, 1});
  go->rectTransform()->SetAnchorMax({0.5f, 1});
  return go;
}

engine::Text* TopText(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                      engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter) {
  engine::Text* t = AddText(parent, name, pos, size, fontSize, anchor);
  t->rectTransform()->SetAnchorMin({0.5f, 1});
  t->rectTransform()->SetAnchorMax({0.5f, 1});
  return t;
}

// One amount of the collection: its resource's icon over the amount.
engine::Text* RewardCell(engine::Transform* parent, const char* name, float x, const std::string& icon) {
  // Cells are 170 wide and stand 190 apart, which leaves a gap of 20 between neighbours.
  engine::GameObject* cell = TopRect(parent, name, {x, -395}, {170, 150});
  AddImage(cell, widgets::Rgb(14, 52, 84), "panel_inner");
  AddImage(Rect(cell->transform(), "Icon", {0, 25}, {72, 72}), engine::Color::white(), icon)->raycastTarget = false;
  return AddText(cell->transform(), "Amount", {0, -45}, {165, 44}, 30);
}

// A missing object counts as height 0, so Init can record sizes without checking each handle.
float Height(const engine::Handle<engine::GameObject>& o) { return o ? o->rectTransform()->sizeDelta().y : 0; }

void SetHeight(const engine::Handle<engine::GameObject>& o, float height) {
  if (!o) return;
  const engine::Vec2 size = o->rectTransform()->sizeDelta();
  o->rectTransform()->SetSizeDelta({size.x, height});
}

void SetClickable(const engine::Handle<engine::Button>& b, bool clickable) {
  if (engine::Button* button = b.get()) button->SetInteractable(clickable);
}
}  // namespace

// The longest absence that pays, in seconds: the configured base, the weekly bonus hours and the
// extra time held as a resource. The sum is made in 64 bits and then held within 0..INT_MAX, so a
// very large extra cannot wrap to a negative cap. A weekly bonus of 1.5 hours adds 5400 seconds.
int OfflinePanel::OfflineCap() {
  const std::int64_t base = G::dc().gd ? G::dc().gd->globalBase.offlineBaseMaxSec : 0;
  // An unset link or a negative bonus counts as no hours; the upper bound of 1.0e5 hours on the
  // next line keeps the rounded product at 360 million seconds or less.
  const float hours = Links().weeklyOfflineHours ? std::max(0.0f, Links().weeklyOfflineHours()) : 0.0f;
  const std::int64_t weekly = std::llround(3600.0 * std::min(hours, 1.0e5f));
  const Currency& extra = G::dc().GetItems(std::string(ToName(ResourcesType::OfflineTime)));
  const std::int64_t cap = base + weekly + (extra.MaxInt() ? INT_MAX : extra.GetValueInt());
  return static_cast<int>(std::clamp<std::int64_t>(cap, 0, INT_MAX));
}

// Runs its body once, however often the panel is shown; a second pass would add the click
// listeners again, and one press would then call its handler twice.
void OfflinePanel::Init() {
  if (isInit) return;
  isInit = true;
  if (engine::Button* b = btnClose.get()) {
    for (UIAnimation* a : b->gameObject()->GetComponentsInChildren<UIAnimation>(true)) uIAnimation.emplace_back(a);
    b->onClick.Add([this] { GetOneReward(); }, this);
  }
  ReloadLanguage();
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  if (engine::Button* b = btnDouble.get()) b->onClick.Add([this] { GetRewardDouble(); }, this);
  if (engine::Button* b = btnTriple.get()) b->onClick.Add([this] { GetRewardTribe(); }, this);
  // These heights must be read before ShowDirectorArea first changes them, since it works out both
  // layouts from them. ShowPanel keeps that order by calling Init first.
  basePanelSize = Height(panel);
  baseBottomSize = Height(bottom);
  directorAreaSize = Height(offlineDirectorArea);
  if (engine::Button* b = btnHire.get()) {
    b->onClick.Add(
        [] {
          // Hiring also collects the plain reward. The half second before the shop opens outlasts
          // both the 0.2 second shrink in HidePanel and the 0.25 second delay in GetOneReward.
          if (auto* p = UIManager::Instance()->GetPanel<OfflinePanel>(kName)) p->GetOneReward();
          GameManager::Instance()->DelayAction(0.5f, [] {
            UIManager::Instance()->ShowPopUI("ShopPanel", PanelArgs{kSpecialManagerType});
          });
        },
        this);
  }
}

// Runs from Init and again on each language change. It writes only fixed words; the amounts and
// times are set by ShowPanel and keep their text until the next showing.
void OfflinePanel::ReloadLanguage() {
  auto set = [](const engine::Handle<engine::Text>& t, const char* key) {
    if (engine::Text* text = t.get()) text->text = LinkText(key);
  };
  set(txtWelcome, "OfflinePanel_OfflineTitle");
  set(txtTimeTips, "OfflinePanel_OfflineTopBackTitle");
  set(txtLimitedTo, "OfflinePanel_OfflineLimit");
  set(txtAwayTips, "OfflinePanel_OfflineNowTime");
  set(txtDes, "OfflinePanel_OfflineDes");
  set(txtIncomeTip, "OfflinePanel_Income");
  set(txtOfflineManagerTitle, "OfflinePanel_OfflineManagerTitle");
  set(txtOfflineManagerDes, "OfflinePanel_OfflineManagerDes");
  // The buttons' own words.
  auto label = [](const engine::Handle<engine::Button>& b, const char* key) {
    if (engine::Text* t = widgets::LabelOf(b.get())) t->text = LinkText(key);
  };
  label(btnClose, "Button_Claim");
  label(btnDouble, "Button_Double");
  label(btnHire, "Button_Hire");
  // This button's own label is switched off when it is built. Its word stands in the "Title" child
  // above the cost, so the helper used for the other buttons would write to a hidden text.
  if (engine::Button* b = btnTriple.get()) {
    if (engine::Transform* t = b->transform()->Find("Title")) t->gameObject()->GetComponent<engine::Text>()->text = LinkText("Button_Triple");
  }
}

// Takes the seconds away as the first argument, which must hold an int; no argument or another
// type counts as 0, and so does a negative number.
void OfflinePanel::ShowPanel(const PanelArgs& paramArray) {
  Init();
  int seconds = 0;
  if (!paramArray.empty()) {
    if (const int* s = std::any_cast<int>(&paramArray.front())) seconds = *s;
  }
  offlineSeconds = std::max(0, seconds);
  capSeconds = OfflineCap();
  // Ten hours away under a cap of two hours counts as 7200 seconds, and everything below is worked
  // out from this number.
  countedSeconds = std::min(offlineSeconds, capSeconds);
  // Wood and food are paid by whole minutes: 59 seconds earn none of either, and 3659 seconds earn
  // 60 minutes.
  const int minutes = countedSeconds / 60;
  GameManager* gm = GameManager::Instance();
  const auto* global = G::dc().gd ? &G::dc().gd->globalBase : nullptr;
  const auto* row = G::dc().gsd ? G::dc().gsd->GetSceneLevelRelation() : nullptr;
  const float woodK = global ? global->offlineCoefficient : 0;
  const float foodK = global ? global->offlineFoodCoefficient : 0;
  // Income times minutes times coefficient, then cut to the level's maximum: 60 minutes at a
  // coefficient of 0.5 pay 30 times the income. Without the global table the coefficient is 0, and
  // so is the reward.
  woodReward = Limited(gm->GetWoodIncome() * (static_cast<float>(minutes) * woodK), row ? row->offlineMaxWood : "");
  foodReward = Limited(gm->GetFoodIncome() * (static_cast<float>(minutes) * foodK), row ? row->offlineMaxFood : "");
  // Meals are counted from seconds, not minutes, with the fraction dropped: 100 seconds at 30 a
  // meal make 3. An interval of 0 or a missing table gives no meals and avoids dividing by zero.
  eatCount = global && global->offlineOneEatSec > 0 ? static_cast<int>(static_cast<float>(countedSeconds) / global->offlineOneEatSec) : 0;

  if (auto* t = txtLimitTime.get()) t->text = GameTimeManager::GetTimeWithHours(static_cast<float>(capSeconds));
  if (auto* t = txtNowTime.get()) t->text = GameTimeManager::GetTimeWithHours(static_cast<float>(countedSeconds));
  if (auto* t = txtAddWood.get()) t->text = "+" + woodReward.GetValueOmit();
  if (auto* t = txtAddFood.get()) t->text = "+" + foodReward.GetValueOmit();
  if (auto* t = txtAddEat.get()) t->text = "+" + std::to_string(eatCount);
  if (auto* t = txtTripleCost.get()) t->text = std::to_string(global ? global->offlineTripeDiamonds : 0);

  // A second showing while a collection is pending only refreshes the amounts.
  if (!isActive) {
    // From here until GetReward clears it, a collection is owed, and closing the panel pays it.
    isActive = true;
    // The claim button stays dead until the box has grown to full size, so a tap meant for the
    // screen before cannot collect at once.
    SetClickable(btnClose, false);
    if (auto* m = mask.get()) m->SetActive(true);
    if (engine::GameObject* box = panel.get()) {
      box->SetActive(true);
      // A shrink still running from HidePanel would work against this growth and switch the box
      // off at its end, so it is stopped first.
      engine::Tween::Kill(box->transform());
      box->transform()->SetLocalScale({0, 0, 1});
      engine::Handle<engine::Button> close = btnClose;
      engine::Tween::DOScale(box->transform(), engine::Vec3{1, 1, 1}, 0.5f).OnComplete([close] { SetClickable(close, true); });
    } else {
      // With no box there is no tween to wait for, and the button would otherwise stay dead.
      SetClickable(btnClose, true);
    }
  }
  // The offer needs a link that says it may be shown and no income manager already in place; an
  // unset first link hides it, while an unset second one counts as no manager.
  const bool offerManager = Links().isIncomeManagerShowable && Links().isIncomeManagerShowable() &&
                            !(Links().isIncomeManager && Links().isIncomeManager());
  ShowDirectorArea(offerManager);
}

// Both heights are worked out from the recorded sizes, not the current ones, so repeated calls do
// not keep shrinking the box. With the sizes built below, hiding the offer takes the box from 1010
// to 840 and its bottom part from 440 to 270.
void OfflinePanel::ShowDirectorArea(bool show) {
  if (engine::GameObject* area = offlineDirectorArea.get()) area->SetActive(show);
  SetHeight(panel, show ? basePanelSize : basePanelSize - directorAreaSize);
  SetHeight(bottom, show ? baseBottomSize : baseBottomSize - directorAreaSize);
}

// The plain collection, used by the claim and hire buttons and by HidePanel. A second press during
// the closing delay finds isActive cleared and pays nothing.
void OfflinePanel::GetOneReward() {
  if (!isActive) return;
  // The no-ads product doubles the plain collection.
  GetReward(Links().isNoAds && Links().isNoAds() ? 2 : 1);
  // The pulse runs for a quarter of a second after the payment; the delayed call then stops it and
  // puts the button's scale back.
  ControlAnimation(true);
  GameManager::Instance()->DelayAction(0.25f, [] {
    if (auto* p = UIManager::Instance()->GetPanel<OfflinePanel>(kName)) p->ControlAnimation(false);
    UIManager::Instance()->HideUI(kName);
  });
}

void OfflinePanel::GetRewardDouble() {
  if (!isActive) return;
  // isActive is tested again when the callback runs, because the test above only covers the moment
  // of the press.
  GameManager::Instance()->PlayAd(kAdPlacement, [] {
    // The panel may have been closed, and so collected, while the ad played.
    auto* p = UIManager::Instance()->GetPanel<OfflinePanel>(kName);
    if (p && p->isActive) p->GetReward(2);
  });
}

// Pays three times the amounts once the diamonds are taken. If they cannot be, only a toast
// appears and isActive stays set, so the other collections remain open to the player.
void OfflinePanel::GetRewardTribe() {
  if (!isActive) return;
  const int price = G::dc().gd ? G::dc().gd->globalBase.offlineTripeDiamonds : 0;
  if (GameManager::Instance()->UseResource(ResourcesType::Diamond, Currency(price), "OfflineTribe")) {
    GetReward(3);
  } else {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
  }
}

// Pays without testing isActive, so callers must do that first; `multiple` is 1, 2 or 3.
void OfflinePanel::GetReward(int multiple) {
  // Cleared before HideUI below: HidePanel collects whenever this is still set, and the reward
  // would be paid a second time.
  isActive = false;
  GameManager* gm = GameManager::Instance();
  gm->GetReward(ResourcesType::Wood, 10, "OfflineReward", woodReward * multiple);
  gm->GetReward(ResourcesType::Food, 10, "OfflineReward", foodReward * multiple);
  GameTimeManager::Instance()->ChangeOfflineTime();
  UIManager::Instance()->HideUI(kName);
  // The multiple is logged as paid, so a plain collection doubled by the no-ads product is logged
  // as 2, the same as one doubled by an ad.
  SDKLog::OfflineReward(multiple);
  // The meals eaten while away count on the municipal track, at the same multiple.
  if (eatCount > 0) MunicipalManager::Instance()->AddValue(eatCount * multiple);
  if (Links().isNoviceGiftShowable && Links().isNoviceGiftShowable()) UIManager::Instance()->ShowPopUI("NoviceGiftPanel");
}

// Stopping a pulse can leave the button anywhere between its two sizes, so switching off also
// resets the scale to 1.
void OfflinePanel::ControlAnimation(bool enable) {
  for (const auto& h : uIAnimation) {
    if (UIAnimation* a = h.get()) {
      a->SetEnabled(enable);
      if (!enable) a->transform()->SetLocalScale({1, 1, 1});
    }
  }
}

// The mask goes at once while the box shrinks for 0.2 seconds and is switched off only at the end.
// The callback holds a handle, as the box may be destroyed before then.
void OfflinePanel::HidePanel() {
  ControlAnimation(false);
  if (auto* m = mask.get()) m->SetActive(false);
  if (engine::GameObject* box = panel.get()) {
    engine::Tween::Kill(box->transform());
    engine::Handle<engine::GameObject> h = panel;
    engine::Tween::DOScale(box->transform(), engine::Vec3{0, 0, 1}, 0.2f).OnComplete([h] {
      if (engine::GameObject* b = h.get()) b->SetActive(false);
    });
  }
  // A panel closed in any way still pays once.
  if (isActive) GetOneReward();
}

// The copied handles still refer to the source's objects until they are remapped to the copy's
// own. A new handle field must join one of these lists, or the copy would go on changing the
// source.
void OfflinePanel::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  for (auto* h : {&panel, &mask, &bottom, &offlineDirectorArea}) *h = map.Remap(*h);
  for (auto* h : {&txtWelcome, &txtTimeTips, &txtLimitedTo, &txtAwayTips, &txtDes, &txtLimitTime, &txtNowTime, &txtAddWood,
                  &txtAddFood, &txtAddEat, &txtTripleCost, &txtIncomeTip, &txtOfflineManagerTitle, &txtOfflineManagerDes}) {
    *h = map.Remap(*h);
  }
  for (auto* h : {&btnDouble, &btnTriple, &btnClose, &btnHire}) *h = map.Remap(*h);
  for (auto& h : uIAnimation) h = map.Remap(h);
}

// Registers the builder once; a later call finds the name taken and returns. The handles filled in
// here are what Init and ShowPanel work through.
void OfflinePanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    auto* root = engine::GameObject::Create(kName, true);
    root->transform()->SetParent(parent, false);
    auto* r = root->rectTransform();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    // Switched off before the component is added, so the panel is put together hidden.
    root->SetActive(false);
    auto* p = root->AddComponent<OfflinePanel>();

    engine::GameObject* mask = Rect(root->transform(), "mask", {0, 0}, {0, 0});
    // Anchors at opposite corners with a size of zero stretch the mask over the whole root,
    // whatever the screen's size.
    mask->rectTransform()->SetAnchorMin({0, 0});
    mask->rectTransform()->SetAnchorMax({1, 1});
    AddImage(mask, {0, 0, 0, 0.6f});
    p->mask = engine::Handle<engine::GameObject>(mask);

    // The box; the income-manager offer is its lowest part.
    engine::GameObject* box = Rect(root->transform(), "panel", {0, 0}, {660, 1010});
    AddImage(box, widgets::Rgb(9, 40, 66), "panel_frame");
    p->panel = engine::Handle<engine::GameObject>(box);
    engine::Transform* b = box->transform();
    p->txtWelcome = TopText(b, "txtWelcome", {0, -60}, {600, 60}, 44);
    p->txtTimeTips = TopText(b, "txtTimeTips", {0, -120}, {600, 40}, 28);
    p->txtAwayTips = TopText(b, "txtAwayTips", {-120, -175}, {300, 40}, 28, engine::TextAnchor::MiddleLeft);
    p->txtNowTime = TopText(b, "txtNowTime", {150, -175}, {240, 40}, 30, engine::TextAnchor::MiddleRight);
    p->txtLimitedTo = TopText(b, "txtLimitedTo", {-120, -220}, {300, 40}, 24, engine::TextAnchor::MiddleLeft);
    p->txtLimitTime = TopText(b, "txtLimitTime", {150, -220}, {240, 40}, 24, engine::TextAnchor::MiddleRight);
    p->txtLimitedTo->color = p->txtLimitTime->color = widgets::Hex("#A9D4F5");
    p->txtDes = TopText(b, "txtDes", {0, -275}, {600, 50}, 24);
    p->txtAddWood = RewardCell(b, "Wood", -190, "icon_Wood");
    p->txtAddFood = RewardCell(b, "Food", 0, "icon_Food");
    p->txtAddEat = RewardCell(b, "Meals", 190, "icon_Hunger");

    // The collections: the ad and the diamonds side by side, the plain one under them.
    engine::GameObject* bottom = TopRect(b, "bottom", {0, -730}, {620, 440});
    p->bottom = engine::Handle<engine::GameObject>(bottom);
    engine::Transform* bt = bottom->transform();
    engine::Button* dbl = AddButton(bt, "btnDouble", {-150, 150}, {270, 100}, {1, 1, 1, 1}, 30);
    widgets::Style(dbl, widgets::ButtonStyle::PurpleShiny);
    // The icon lies on top of the button, so it is kept from catching taps meant for the button.
    AddImage(Rect(dbl->transform(), "AdIcon", {-100, 0}, {48, 48}), engine::Color::white(), "ad_video")->raycastTarget = false;
    p->btnDouble = engine::Handle<engine::Button>(dbl);
    engine::Button* triple = AddButton(bt, "btnTriple", {150, 150}, {270, 100}, {1, 1, 1, 1}, 26);
    widgets::Style(triple, widgets::ButtonStyle::BlueShiny);
    // The label gives way to two lines, the title and the cost below it; ReloadLanguage finds the
    // first by the name "Title".
    widgets::LabelOf(triple)->gameObject()->SetActive(false);
    AddText(triple->transform(), "Title", {0, 12}, {250, 36}, 28);
    engine::Text* cost = AddText(triple->transform(), "Cost", {0, -26}, {120, 34}, 24);
    // The "0" stands only until ShowPanel writes the configured price through txtTripleCost.
    widgets::ShowCost(cost, "Diamond", "0");
    p->txtTripleCost = engine::Handle<engine::Text>(cost);
    p->btnTriple = engine::Handle<engine::Button>(triple);
    engine::Button* close = AddButton(bt, "btnClose", {0, 30}, {300, 96}, {1, 1, 1, 1}, 32);
    widgets::Style(close, widgets::ButtonStyle::GreenShiny);
    // A slow pulse draws the eye to the plain collection.
    auto* pulse = close->gameObject()->AddComponent<UIAnimation>();
    // Grows the button by 6 percent over 0.6 seconds, and the ping-pong mode set below brings it
    // back.
    pulse->SetAnimationCurve(engine::AnimationCurve::EaseInOut(0, 0, 0.6f, 1), AnimationType::LocalScale, {1, 1, 1},
                             {1.06f, 1.06f, 1}, false, 0);
    pulse->animationMoveType = AnimationMoveType::PingPong;
    // Off at the start; ControlAnimation switches it on through the list that Init gathers from
    // this button.
    pulse->SetEnabled(false);
    p->btnClose = engine::Handle<engine::Button>(close);

    // The income manager's offer.
    engine::GameObject* area = TopRect(b, "offlineDirectorArea", {0, -915}, {620, 170});
    AddImage(area, widgets::Rgb(20, 66, 102), "panel_inner");
    p->offlineDirectorArea = engine::Handle<engine::GameObject>(area);
    engine::Transform* at = area->transform();
    AddImage(Rect(at, "Icon", {-240, 0}, {110, 110}), engine::Color::white(), "icon_Director")->raycastTarget = false;
    p->txtOfflineManagerTitle = AddText(at, "txtOfflineManagerTitle", {-20, 45}, {320, 40}, 28, engine::TextAnchor::MiddleLeft);
    p->txtOfflineManagerDes = AddText(at, "txtOfflineManagerDes", {-20, -5}, {320, 56}, 20, engine::TextAnchor::MiddleLeft);
    p->txtIncomeTip = AddText(at, "txtIncomeTip", {-20, -55}, {320, 30}, 20, engine::TextAnchor::MiddleLeft);
    p->txtIncomeTip->color = widgets::Hex("#FFD45A");
    engine::Button* hire = AddButton(at, "btnHire", {220, 0}, {150, 80}, {1, 1, 1, 1}, 26);
    widgets::Style(hire, widgets::ButtonStyle::GreenShiny);
    p->btnHire = engine::Handle<engine::Button>(hire);
    return root;
  });
}

}  // namespace driftholm
