/*
 * Runs one ad offer from opening to payout. ShowPanel stores the tag, boost id and bag index, then
 * LoadUI works out the amount and keeps it in a member, so that Pay later credits exactly what was
 * displayed. StartAds plays the ad, and its callback pays and then asks for the panel to be
 * hidden. HidePanel takes the bag away and clears the offer flag, so payment has to come before
 * closing. AdsUpdate stands apart: it steps the state of a boost given by id and uses none of the
 * panel's own fields.
 */
#include "game/sdk/ads/AdsSceneResourcePanel.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/core/Ids.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/panels/PanelWidgets.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/AdsPanelParts.h"
#include "game/sdk/ads/SceneItemRandomManager.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// The placement is the string given to PlayAd; title and text are keys passed through LinkText,
// not the words displayed.
struct SceneKind {
  ADSTag tag;
  ResourcesType resource;
  const char* placement;
  const char* title;
  const char* text;
};
// A tag without a row here has no resource, no placement and no texts, and Pay refuses it. A new
// tag also needs a case in LoadUI, a branch in Pay and a row in the icon table of RegisterPrefab.
constexpr SceneKind kSceneKinds[] = {
    {ADSTag::Ads_SceneMoney, ResourcesType::Wood, "scene_Ads_Wood", "Ads_MoneyTitle", "Ads_Moneyexplain"},
    {ADSTag::Ads_SceneCoin, ResourcesType::Coin, "scene_Ads_Coin", "Ads_CoinTitle", "Ads_Coinexplain"},
    {ADSTag::Ads_SceneDiamond, ResourcesType::Diamond, "scene_Ads_Diamonds", "Ads_DiamondsTitle", "Ads_Diamondsexplain"},
    {ADSTag::Ads_SceneFood, ResourcesType::Food, "scene_Ads_Food", "Ads_FoodTitle", "Ads_Foodexplain"},
};
// The pointer leads into the constant table, so it stays valid; callers must handle null for other
// tags.
const SceneKind* SceneKindOf(ADSTag tag) {
  for (const SceneKind& k : kSceneKinds) {
    if (k.tag == tag) return &k;
  }
  return nullptr;
}
// The list's size is passed as the upper bound, so this relies on Range excluding it: three
// entries give index 0, 1 or 2. An empty list gives 0.
int ScenePick(const std::vector<int>& list) {
  return list.empty() ? 0 : list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
// Removes the first match only. Erasing 7 from {7, 7, 9} leaves {7, 9}, so a second bag of the
// same boost keeps its entry.
void SceneEraseOne(std::vector<int>& list, int id) {
  if (auto it = std::find(list.begin(), list.end(), id); it != list.end()) list.erase(it);
}
}  // namespace

ResourcesType AdsSceneResourcePanel::ResourceOf(ADSTag tag) {
  const SceneKind* k = SceneKindOf(tag);
  return k ? k->resource : ResourcesType::None;
}

// Must run once per panel, which ShowPanel ensures through isInit; a second run would add the
// click handlers again and one tap would start two ads.
void AdsSceneResourcePanel::Init() {
  isInit = true;
  engine::Handle<AdsSceneResourcePanel> self(this);
  if (engine::Button* b = Btn_StartAds.get()) b->onClick.Add([self] {
    if (auto* p = self.get()) p->StartAds();
  }, this);
  for (engine::Button* b : {Btn_close.get(), xBtn.get()}) {
    if (b) b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  }
}

// Reads tag, boost id and bag index by position. The pointer form of any_cast gives null for
// another type instead of throwing, so a wrongly typed argument leaves its default in place.
void AdsSceneResourcePanel::ShowPanel(const PanelArgs& paramArray) {
  if (!isInit) Init();
  // The same panel serves one offer after another, so values left from the last one are cleared
  // before the arguments are read.
  Ads_tag = ADSTag::None;
  DataId = 0;
  adsIndex = -1;
  if (!paramArray.empty()) {
    if (const ADSTag* tag = std::any_cast<ADSTag>(&paramArray[0])) Ads_tag = *tag;
  }
  if (paramArray.size() > 1) {
    if (const int* id = std::any_cast<int>(&paramArray[1])) DataId = *id;
  }
  // Without an index argument the first listed bag of the boost is taken; if none floats, the
  // index stays -1, which matches no bag, as spawners number theirs from 0.
  if (paramArray.size() > 2) {
    if (const int* index = std::any_cast<int>(&paramArray[2])) adsIndex = *index;
  } else if (ItemsBase* bag = SceneItemRandomManager::IsNull() ? nullptr : SceneItemRandomManager::Instance()->GetSceneAdsItem(DataId)) {
    adsIndex = bag->index;
  }
  // An offer belongs to a bag that floats, of a boost the world has.
  const bool floats = !SceneItemRandomManager::IsNull() &&
                      std::any_of(SceneItemRandomManager::Instance()->itemsBases.begin(),
                                  SceneItemRandomManager::Instance()->itemsBases.end(),
                                  [this](const auto& h) { return h && h->dataId == DataId && h->index == adsIndex; });
  hasOffer = floats && AdsData::Instance()->Entry(DataId) != nullptr;
  if (!hasOffer) {
    engine::Log::Error("AdsSceneResourcePanel: no floating bag " + std::to_string(DataId) + "/" + std::to_string(adsIndex) +
                       " or no such ad boost; the offer pays nothing");
  }
  // The panel is filled and opened even when hasOffer is false; the refusal comes in Pay.
  LoadUI(Ads_tag);
  if (engine::GameObject* o = Ads_UI.get()) o->SetActive(true);
  if (engine::GameObject* o = keepoutMask.get()) o->SetActive(true);
  isActive = true;
}

// Stores the amount in the member that Pay reads for the same tag. Coins and diamonds are drawn at
// random, so another call may change the offer.
void AdsSceneResourcePanel::LoadUI(ADSTag aDSTag) {
  GameManager* gm = GameManager::Instance();
  const LevelRelationAdsConfig* row = gm->GetStarLevelConfig();
  const SceneKind* kind = SceneKindOf(aDSTag);
  Currency amount;
  switch (aDSTag) {
    case ADSTag::Ads_SceneMoney: {
      float bonus = 0;
      if (auto attr = BuildAttributeMgr::Instance()->GetAttribute(IdBuildUnit::CampDiamond2)) bonus = attr->value;
      // The attribute is a fraction added to 1: a value of 0.2 turns 500 into 600, and a missing
      // attribute leaves the amount as it is.
      AdsMoneyResult = gm->AdsMoneyResult() * (1 + bonus);
      amount = AdsMoneyResult;
      break;
    }
    case ADSTag::Ads_SceneCoin:
      // A missing level row or an empty list makes the amount 0.
      KCoin = Currency(row ? ScenePick(row->OneSumCoins) : 0);
      amount = KCoin;
      break;
    case ADSTag::Ads_SceneDiamond:
      KDiamonds = Currency(row ? ScenePick(row->OneSumDiamonds) : 0);
      amount = KDiamonds;
      break;
    case ADSTag::Ads_SceneFood:
      AdsFoodResult = gm->AdsFoodResult();
      amount = AdsFoodResult;
      break;
    default: break;
  }
  // Every icon is set, not just the matching one, so that the previous offer's icon goes dark.
  for (auto* list : {&adsIcon, &rewardIcon}) {
    for (auto& [tag, obj] : *list) {
      if (engine::GameObject* o = obj.get()) o->SetActive(tag == aDSTag);
    }
  }
  if (engine::Text* t = UI_AdsTitle.get()) t->text = kind ? LinkText(kind->title) : "";
  if (engine::Text* t = UI_AdsExplain.get()) t->text = kind ? LinkText(kind->text) : "";
  if (engine::Text* t = UI_AdsReward.get()) t->text = kind ? "+" + amount.GetValueOmit() : "";
}

std::string AdsSceneResourcePanel::AdsManageStr(ADSTag aDSTag) {
  if (const SceneKind* k = SceneKindOf(aDSTag)) return k->placement;
  engine::Log::Error(std::string("请添加广告打点,ADSTag: ") + ToName(aDSTag));
  return "";
}

// The callback may come after the panel was closed or destroyed, hence the handle and the isActive
// test; in both cases nothing is paid.
void AdsSceneResourcePanel::StartAds() {
  engine::Handle<AdsSceneResourcePanel> self(this);
  GameManager::Instance()->PlayAd(AdsManageStr(Ads_tag), [self] {
    AdsSceneResourcePanel* p = self.get();
    if (!p || !p->isActive) return;
    // HidePanel clears hasOffer, so hiding first would make Pay refuse.
    p->Pay();
    UIManager::Instance()->HideUI(kName);
  });
}

void AdsSceneResourcePanel::Pay() {
  const SceneKind* kind = SceneKindOf(Ads_tag);
  if (!kind || !hasOffer) {
    engine::Log::Error("AdsSceneResourcePanel: an offer without its bag pays nothing");
    return;
  }
  // Paid once: the offer closes right after.
  hasOffer = false;
  // Food is the remaining case: the check on kind has already limited the tag to the four in the
  // table. A fifth row without a branch here would be paid the food amount.
  const Currency& amount = Ads_tag == ADSTag::Ads_SceneMoney   ? AdsMoneyResult
                           : Ads_tag == ADSTag::Ads_SceneCoin  ? KCoin
                           : Ads_tag == ADSTag::Ads_SceneDiamond ? KDiamonds
                                                               : AdsFoodResult;
  // The random number belongs to the effect and has no link to the amount; the credit itself is
  // made by AddResource.
  UIEffect::FlyResCenter(kind->resource, engine::Random::Range(5, 10));
  GameManager::Instance()->AddResource(kind->resource, amount, ToName(Ads_tag));
}

// Does the same clean-up whether or not the ad was paid.
void AdsSceneResourcePanel::HidePanel() {
  isActive = false;
  if (engine::GameObject* o = keepoutMask.get()) o->SetActive(false);
  if (engine::GameObject* o = Ads_UI.get()) o->SetActive(false);
  if (AdsEntry* e = AdsData::Instance()->Entry(DataId)) {
    if (AdsData::Instance()->CloseStep(*e, true)) {
      e->OnUse = false;
      e->IsEffective = false;
    }
  }
  // Needs both id and index, since several bags of one boost can float at once. No match changes
  // nothing.
  if (!SceneItemRandomManager::IsNull()) SceneItemRandomManager::Instance()->Remove(DataId, adsIndex);
  if (AdsCtrl* ctrl = AdsCtrl::Instance) {
    // Spawn adds the boost id to the waiting list once per bag, so one entry is dropped per closed
    // offer, from the shown list first. With nothing shown and {4, 4} waiting, closing a bag of
    // boost 4 leaves {4}.
    if (std::find(ctrl->ShowItemList_SceneRes.begin(), ctrl->ShowItemList_SceneRes.end(), DataId) != ctrl->ShowItemList_SceneRes.end()) {
      SceneEraseOne(ctrl->ShowItemList_SceneRes, DataId);
    } else {
      SceneEraseOne(ctrl->WaitShowItemList_SceneRes, DataId);
    }
  }
  hasOffer = false;
}

// The cooldown is stepped before the button test, so the test sees the entry as this step left it.
// Unknown or locked boosts are skipped.
void AdsSceneResourcePanel::AdsUpdate(int dataID) {
  AdsData* data = AdsData::Instance();
  AdsEntry* e = data->Entry(dataID);
  if (!e || e->unlockSwitch || !e->isUnlock) return;
  data->CooldownStep(*e);
  if (e->IsBtnShow && data->ProgressFillAmount_SceneRes(dataID)) {
    e->IsBtnShow = false;
    e->OnUse = false;
    e->IsEffective = false;
  }
}

void AdsSceneResourcePanel::Update() {
  if (!isActive) return;
  if (engine::RectTransform* glow = circleImg.get()) {
    // Scaled by the frame time to keep the speed independent of the frame rate: 50 over a 0.02
    // second frame turns the glow by 1.
    const float dz = rotationSpeed * static_cast<float>(engine::Runtime::Current().deltaTime());
    glow->SetLocalRotation(glow->localRotation() * engine::Quat::Euler(0, 0, dz));
  }
}

// A repeated call does nothing. The registered function builds the panel and fills the handles
// that the other methods test for null.
void AdsSceneResourcePanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    AdsPanelParts parts = BuildAdsPanel(parent, kName);
    auto* panel = parts.root->AddComponent<AdsSceneResourcePanel>();
    panel->Ads_UI = engine::Handle<engine::GameObject>(parts.ui);
    panel->keepoutMask = engine::Handle<engine::GameObject>(parts.mask);
    panel->Btn_StartAds = engine::Handle<engine::Button>(parts.start);
    panel->Btn_close = engine::Handle<engine::Button>(parts.close);
    panel->xBtn = engine::Handle<engine::Button>(parts.x);
    panel->UI_AdsTitle = engine::Handle<engine::Text>(parts.title);
    panel->UI_AdsExplain = engine::Handle<engine::Text>(parts.explain);
    panel->UI_AdsReward = engine::Handle<engine::Text>(parts.reward);
    engine::GameObject* glow = widgets::Rect(parts.icons->transform(), "circleImg", {0, 0}, {170, 170});
    widgets::AddImage(glow, engine::Color(1, 0.9f, 0.4f, 0.5f), "ads_ring");
    panel->circleImg = engine::Handle<engine::RectTransform>(glow->rectTransform());
    const struct {
      ADSTag tag;
      const char* sprite;
    } icons[] = {{ADSTag::Ads_SceneMoney, "icon_Wood"},
                 {ADSTag::Ads_SceneCoin, "icon_Coin"},
                 {ADSTag::Ads_SceneDiamond, "icon_Diamond"},
                 {ADSTag::Ads_SceneFood, "icon_Food"}};
    for (const auto& i : icons) {
      panel->adsIcon.emplace_back(i.tag, engine::Handle<engine::GameObject>(AddAdsIcon(parts, std::string("Ad_") + ToName(i.tag), "world/ads_bag")));
      engine::GameObject* r = widgets::Rect(parts.reward->transform(), (std::string("Reward_") + ToName(i.tag)).c_str(), {-120, 0}, {44, 44});
      widgets::AddImage(r, engine::Color::white(), i.sprite);
      // All reward icons share one position, so they start hidden and LoadUI turns on the one for
      // the tag.
      r->SetActive(false);
      panel->rewardIcon.emplace_back(i.tag, engine::Handle<engine::GameObject>(r));
    }
    return parts.root;
  });
}

}  // namespace driftholm
