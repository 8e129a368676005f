#include "game/progression/missions/StarRewardPlane.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/panels/PanelWidgets.h"
#include "game/ui/FlyItem.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using widgets::AddButton;
using widgets::AddText;
using widgets::Rect;

void SetButtonText(engine::Button* b, const std::string& text) {
  if (engine::Text* t = b ? widgets::LabelOf(b) : nullptr) t->text = text;
}

constexpr float kRowHeight = 74;
}  // namespace

void StarRewardPlane::Init() {
  if (isInit) return;
  isInit = true;
  if (auto* b = RewardBtn.get()) b->onClick.Add([this] { ClaimOnce(); }, this);
  if (auto* b = DoubleRewardBtn.get()) b->onClick.Add([this] { ClaimDoubled(); }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { SetTexts(); }, this);
}

void StarRewardPlane::SetTexts() {
  if (auto* t = RewardsText.get()) t->text = LinkText("Municipal_Reward");
  if (auto* t = UnlockText.get()) t->text = LinkText("Button_Unlock");
  SetButtonText(RewardBtn.get(), LinkText("Button_Claim"));
  SetButtonText(DoubleRewardBtn.get(), LinkText("Button_Double"));
  if (auto* t = LevelText.get()) {
    t->text = LinkText("Scene Level") + " " + std::to_string(StarLevelManager::Instance()->curStarLevel);
  }
}

void StarRewardPlane::ShowPanel(const PanelArgs& paramArray) {
  Init();
  if (paramArray.size() > 1) {
    if (const auto* list = std::any_cast<std::vector<ResData>>(&paramArray[1])) resData = *list;
  }
  if (!paramArray.empty()) {
    if (const auto* names = std::any_cast<std::vector<std::string>>(&paramArray[0])) {
      for (const auto& name : *names) {
        if (std::find(fData.begin(), fData.end(), name) == fData.end()) fData.push_back(name);
      }
    }
  }
  if (auto* p = Parent.get()) p->SetActive(true);
  SetTexts();
  ShowRows();
  // The features a level opens head their own section, shown only when there are some.
  if (auto* t = UnlockText.get()) t->gameObject()->SetActive(!fData.empty());
  // With the no-ads product the doubled claim is the only one, free and centred.
  const bool noAds = Links().isNoAds && Links().isNoAds();
  if (auto* b = RewardBtn.get()) b->gameObject()->SetActive(!noAds);
  if (auto* o = adReward.get()) o->SetActive(!noAds);
  if (auto* o = freeReward.get()) o->SetActive(noAds);
  if (auto* b = DoubleRewardBtn.get()) {
    engine::Vec2 at = b->gameObject()->rectTransform()->anchoredPosition();
    at.x = noAds ? 0 : 140;
    b->gameObject()->rectTransform()->SetAnchoredPosition(at);
  }
  isActive = true;
}

void StarRewardPlane::ShowRows() {
  engine::GameObject* content = RewardContent.get();
  if (!content) return;
  for (engine::Transform* row : content->transform()->children()) engine::Destroy(row->gameObject());
  const float top = (static_cast<float>(resData.size()) - 1) * kRowHeight / 2;
  for (std::size_t i = 0; i < resData.size(); ++i) {
    ResData& res = resData[i];
    engine::GameObject* row = Rect(content->transform(), "RewardItem", {0, top - static_cast<float>(i) * kRowHeight}, {420, 70});
    if (engine::GameObject* icon = ResourceTypeSprite::GetImage(row->transform(), res.eType, 60, 60)) {
      icon->rectTransform()->SetAnchoredPosition({-140, 0});
    }
    AddText(row->transform(), "txtNumber", {40, 0}, {300, 60}, 34)->text = "+" + res.GetCurrency().GetValueText("");
  }
}

void StarRewardPlane::GetReward(int multiple) {
  StarLevelManager::Instance()->ClaimStarRewards(multiple);
  resData.clear();
  fData.clear();
}

void StarRewardPlane::ClaimOnce() {
  if (!isActive) return;
  GetReward(1);
  UIManager::Instance()->HideUI(kName);
}

void StarRewardPlane::ClaimDoubled() {
  if (!isActive) return;
  engine::Handle<StarRewardPlane> self(this);
  GameManager::Instance()->PlayAd(StarLevelManager::kDoublePlacement, [self] {
    StarRewardPlane* panel = self.get();
    if (!panel || !panel->isActive) return;
    panel->GetReward(2);
    UIManager::Instance()->HideUI(kName);
  });
}

void StarRewardPlane::HidePanel() {
  isActive = false;
  if (engine::GameObject* content = RewardContent.get()) {
    for (engine::Transform* row : content->transform()->children()) engine::Destroy(row->gameObject());
  }
  if (auto* p = Parent.get()) p->SetActive(false);
}

void StarRewardPlane::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = uibuild::PanelRoot(parent, kName, false);
    uibuild::AddImage(root, "", {0, 0, 0, 0.55f}, true);
    auto* panel = root->AddComponent<StarRewardPlane>();
    engine::GameObject* box = Rect(root->transform(), "Parent", {0, 0}, {620, 640});
    widgets::AddImage(box, {0.1f, 0.18f, 0.36f, 1});
    panel->Parent = engine::Handle<engine::GameObject>(box);
    panel->LevelText = AddText(box->transform(), "LevelText", {0, 260}, {560, 50}, 44);
    panel->RewardsText = AddText(box->transform(), "RewardsText", {0, 195}, {560, 50}, 30);
    panel->UnlockText = AddText(box->transform(), "UnlockText", {0, -160}, {560, 50}, 24);
    panel->RewardContent = engine::Handle<engine::GameObject>(Rect(box->transform(), "RewardContent", {0, 20}, {440, 280}));
    panel->RewardBtn = AddButton(box->transform(), "RewardBtn", {-140, -240}, {240, 90}, {0.3f, 0.55f, 0.85f, 1}, 30);
    panel->DoubleRewardBtn = AddButton(box->transform(), "DoubleRewardBtn", {140, -240}, {240, 90}, {0.3f, 0.75f, 0.35f, 1}, 30);
    engine::Transform* doubled = panel->DoubleRewardBtn->transform();
    engine::GameObject* ad = Rect(doubled, "adReward", {-95, 30}, {36, 36});
    widgets::AddImage(ad, engine::Color::white(), "ad_video");
    panel->adReward = engine::Handle<engine::GameObject>(ad);
    engine::GameObject* free = Rect(doubled, "freeReward", {-95, 30}, {36, 36});
    widgets::AddImage(free, {1, 0.85f, 0.2f, 1});
    panel->freeReward = engine::Handle<engine::GameObject>(free);
    return root;
  });
}

}  // namespace driftholm
