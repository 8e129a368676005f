#include "game/progression/OfflinePanel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/ui/BtnAni.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
engine::GameObject* Child(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(parent, false);
  o->rectTransform()->SetSizeDelta(size);
  o->rectTransform()->SetAnchoredPosition(pos);
  return o;
}

engine::Text* Label(engine::Transform* parent, const char* name, engine::Vec2 pos, int size) {
  auto* t = Child(parent, name, pos, {560, 50})->AddComponent<engine::Text>();
  t->fontSize = size;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}

// A maximum kept as digits ("12000000"); none, or a broken one, is no limit.
Currency Limited(const Currency& amount, const std::string& max) {
  if (max.empty()) return amount;
  Currency cap = max.find('/') != std::string::npos ? Currency(max, "/") : Currency(max);
  return amount > cap ? cap : amount;
}
}  // namespace

int OfflinePanel::OfflineCap() {
  const int base = G::dc().gd ? G::dc().gd->globalBase.offlineBaseMaxSec : 0;
  const Currency& extra = G::dc().GetItems(std::string(ToName(ResourcesType::OfflineTime)));
  const std::int64_t cap = static_cast<std::int64_t>(base) + (extra.MaxInt() ? INT_MAX : extra.GetValueInt());
  return static_cast<int>(std::min<std::int64_t>(cap, INT_MAX));
}

void OfflinePanel::Init() {
  if (isInit) return;
  isInit = true;
  if (engine::Button* b = btnClose.get()) b->onClick.Add([this] { GetOneReward(); }, this);
}

void OfflinePanel::ShowPanel(const PanelArgs& paramArray) {
  Init();
  int seconds = 0;
  if (!paramArray.empty()) {
    if (const int* s = std::any_cast<int>(&paramArray.front())) seconds = *s;
  }
  offlineSeconds = std::max(0, seconds);
  capSeconds = OfflineCap();
  countedSeconds = std::min(offlineSeconds, capSeconds);
  const int minutes = countedSeconds / 60;
  GameManager* gm = GameManager::Instance();
  const auto* global = G::dc().gd ? &G::dc().gd->globalBase : nullptr;
  const auto* row = G::dc().gsd ? G::dc().gsd->GetSceneLevelRelation() : nullptr;
  const float woodK = global ? global->offlineCoefficient : 0;
  const float foodK = global ? global->offlineFoodCoefficient : 0;
  woodReward = Limited(gm->GetWoodIncome() * (static_cast<float>(minutes) * woodK), row ? row->offlineMaxWood : "");
  foodReward = Limited(gm->GetFoodIncome() * (static_cast<float>(minutes) * foodK), row ? row->offlineMaxFood : "");
  eatCount = global && global->offlineOneEatSec > 0 ? static_cast<int>(countedSeconds / global->offlineOneEatSec) : 0;

  if (auto* t = txtWelcome.get()) t->text = LinkText("OfflinePanel_OfflineTitle");
  if (auto* t = txtTimeTips.get()) t->text = LinkText("OfflinePanel_OfflineTopBackTitle");
  if (auto* t = txtLimitTime.get()) t->text = LinkText("OfflinePanel_OfflineLimit") + " " + GameTimeManager::GetTimeWithHours(static_cast<float>(capSeconds));
  if (auto* t = txtNowTime.get()) t->text = LinkText("OfflinePanel_OfflineNowTime") + " " + GameTimeManager::GetTimeWithHours(static_cast<float>(countedSeconds));
  if (auto* t = txtAddWood.get()) t->text = "+" + woodReward.GetValueOmit();
  if (auto* t = txtAddFood.get()) t->text = "+" + foodReward.GetValueOmit();
  if (auto* t = txtClaim.get()) t->text = LinkText("Button_Claim");
  isActive = true;
}

void OfflinePanel::GetOneReward() {
  if (!isActive) return;
  // The no-ads product doubles the plain collection.
  GetReward(Links().isNoAds && Links().isNoAds() ? 2 : 1);
}

void OfflinePanel::GetReward(int multiple) {
  isActive = false;
  GameManager* gm = GameManager::Instance();
  gm->GetReward(ResourcesType::Wood, 10, "OfflineReward", woodReward * multiple);
  gm->GetReward(ResourcesType::Food, 10, "OfflineReward", foodReward * multiple);
  // The meals eaten while away count on the municipal track, at the same multiple.
  if (eatCount > 0) MunicipalManager::Instance()->AddValue(eatCount * multiple);
  GameTimeManager::Instance()->ChangeOfflineTime();
  UIManager::Instance()->HideUI(kName);
}

void OfflinePanel::HidePanel() {
  // A panel closed in any way still pays once.
  if (isActive) GetOneReward();
}

void OfflinePanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    auto* root = engine::GameObject::Create(kName, true);
    root->transform()->SetParent(parent, false);
    auto* r = root->rectTransform();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    root->SetActive(false);
    auto* mask = root->AddComponent<engine::Image>();
    mask->color = {0, 0, 0, 0.55f};
    auto* panel = root->AddComponent<OfflinePanel>();
    engine::GameObject* box = Child(root->transform(), "panel", {0, 0}, {620, 560});
    box->AddComponent<engine::Image>()->color = {0.07f, 0.2f, 0.32f, 1};
    panel->txtWelcome = Label(box->transform(), "txtWelcome", {0, 220}, 40);
    panel->txtTimeTips = Label(box->transform(), "txtTimeTips", {0, 160}, 28);
    panel->txtNowTime = Label(box->transform(), "txtNowTime", {0, 110}, 30);
    panel->txtLimitTime = Label(box->transform(), "txtLimitTime", {0, 65}, 24);
    panel->txtAddWood = Label(box->transform(), "txtAddWood", {0, 0}, 36);
    panel->txtAddFood = Label(box->transform(), "txtAddFood", {0, -55}, 36);
    engine::GameObject* close = Child(box->transform(), "btnClose", {0, -190}, {260, 90});
    auto* img = close->AddComponent<engine::Image>();
    img->color = {0.3f, 0.75f, 0.35f, 1};
    auto* b = close->AddComponent<engine::Button>();
    b->targetGraphic = img;
    AddPressFeedback(b);
    panel->btnClose = b;
    panel->txtClaim = Label(close->transform(), "Text", {0, 0}, 32);
    return root;
  });
}

}  // namespace driftholm
