/*
 * Shows the star rewards waiting to be claimed and carries out the claim, once or doubled.
 * ShowPanel stores the lists it is handed, shrinks the headings and buttons to nothing and starts
 * ShowSequence, which brings in the rows and then the buttons over about two and a half seconds.
 * Rows come from two pools, one for rewards and one for features, each with a living and a dead
 * list. The lists here are for display: the amounts paid are worked out by StarLevelManager at the
 * moment of the claim. A claim empties the lists and hides the window.
 */
#include "game/progression/missions/StarRewardPlane.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/Input.h"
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

// A null button or one without a label is passed over.
void SetButtonText(engine::Button* b, const std::string& text) {
  if (engine::Text* t = b ? widgets::LabelOf(b) : nullptr) t->text = text;
}

// The row templates are 70 high, so this leaves a gap of 4 between rows.
constexpr float kRowHeight = 74;
}  // namespace

// ShowPanel calls this at every opening and every refresh; without the guard each call would add
// another listener to the buttons.
void StarRewardPlane::Init() {
  if (isInit) return;
  isInit = true;
  if (auto* b = RewardBtn.get()) b->onClick.Add([this] { ClaimOnce(); }, this);
  if (auto* b = DoubleRewardBtn.get()) b->onClick.Add([this] { ClaimDoubled(); }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { SetTexts(); }, this);
  ScatterStars();
}

// A cloned component starts with the template's handles. They are mapped to the clone's own
// children, or Init would write the name and the icon into the template.
void StarRewardItem::OnCloned(const engine::CloneMap& map) {
  icons = map.Remap(icons);
  FunctionIcon = map.Remap(FunctionIcon);
  Number = map.Remap(Number);
  Name = map.Remap(Name);
}

// Sets the row up for a feature: its icon and name show, while the number and the resource icon
// are hidden. Rows are reused from the pool, so each visible part is set again here.
void StarRewardItem::Init(const std::string& name) {
  gameObject()->SetActive(true);
  if (auto* t = Number.get()) t->gameObject()->SetActive(false);
  if (auto* i = icons.get()) i->gameObject()->SetActive(false);
  if (auto* f = FunctionIcon.get()) {
    f->gameObject()->SetActive(true);
    f->ShowIcon(name);
  }
  // The daily login has a text key of its own; for other features the name itself is the key.
  if (auto* t = Name.get()) t->text = LinkText(name == "F_Dailylogin" ? "Text_DailyLogin_TopText" : name);
  // The first child is scaled, not the row, so the pop-in leaves alone the transform that ShowRows
  // positions. Starting from zero lets a reused row play it again.
  if (transform()->childCount() > 0) {
    engine::Transform* first = transform()->GetChild(0);
    first->SetLocalScale({0, 0, 0});
    engine::Tween::DOScale(first, engine::Vec3{1, 1, 1}, 0.5f);
  }
}

// Fills the screen with star clones, one try per window: the flag is set before the checks, so a
// later call returns at once. Sizes are scaled from a 750 by 1334 layout. At exactly that size the
// factors are 1, a row steps 150 to 200 across and holds four or five stars, and each star is
// shifted 50 to 100 sideways and 50 to 150 along y so that the grid does not show.
void StarRewardPlane::ScatterStars() {
  if (starsDone_) return;
  starsDone_ = true;
  const float H = static_cast<float>(engine::Screen::height()), W = static_cast<float>(engine::Screen::width());
  engine::GameObject* solid = starSolid.get();
  engine::GameObject* hollow = starHollow.get();
  if (H <= 0 || !solid || !hollow) return;
  const float a = H / 1334, f = W / 750;
  bool useSolid = true;
  for (float y = 0; y < H;) {
    for (float x = 0; x < W;) {
      const int d = engine::Random::Range(50, 100), e = engine::Random::Range(50, 150);
      engine::GameObject* templ = useSolid ? solid : hollow;
      // The alternation carries on from one row into the next, so a row can begin with either
      // kind.
      useSolid = !useSolid;
      engine::GameObject* star = engine::Instantiate(templ, templ->transform()->parent());
      star->SetActive(true);
      // A position in screen units, matching the width and height read above, not an offset from
      // an anchor.
      star->transform()->SetPosition({x + f * static_cast<float>(d), y + a * static_cast<float>(e), 0});
      ++scatteredStars;
      x += std::floor(f * static_cast<float>(engine::Random::Range(150, 200)));
    }
    y += std::floor(a * static_cast<float>(engine::Random::Range(150, 200)));
  }
}

// Hands out the longest-waiting pooled object, dropping handles whose object is gone, and clones
// the template when the pool has nothing left. The object joins the living list and is activated.
// Null comes back when the pool gives nothing and there is no template either; ShowRows skips that
// row.
engine::GameObject* StarRewardPlane::Take(engine::GameObject* templ, std::vector<engine::Handle<engine::GameObject>>& living,
                                          std::vector<engine::Handle<engine::GameObject>>& dead) {
  engine::GameObject* go = nullptr;
  while (!dead.empty() && !go) {
    go = dead.front().get();
    dead.erase(dead.begin());
  }
  if (!go && templ) go = engine::Instantiate(templ, templ->transform()->parent());
  if (!go) return nullptr;
  living.emplace_back(go);
  go->SetActive(true);
  return go;
}

// Hides the living objects and moves them to the dead list for Take to use again. Handles to
// destroyed objects are dropped. The living list ends empty, so a second call in a row changes
// nothing.
void StarRewardPlane::PutAway(std::vector<engine::Handle<engine::GameObject>>& living,
                              std::vector<engine::Handle<engine::GameObject>>& dead) {
  for (auto& h : living) {
    if (engine::GameObject* go = h.get()) {
      go->SetActive(false);
      dead.push_back(h);
    }
  }
  living.clear();
}

// The level is read from the manager each time, so a refresh after another level shows the new
// number.
void StarRewardPlane::SetTexts() {
  if (auto* t = RewardsText.get()) t->text = LinkText("Municipal_Reward");
  if (auto* t = UnlockText.get()) t->text = LinkText("Button_Unlock");
  SetButtonText(RewardBtn.get(), LinkText("Button_Claim"));
  SetButtonText(DoubleRewardBtn.get(), LinkText("Button_Double"));
  if (auto* t = LevelText.get()) {
    t->text = LinkText("Scene Level") + " " + std::to_string(StarLevelManager::Instance()->curStarLevel);
  }
}

// Serves both the first opening and a refresh while open. Rewards replace the old list because the
// manager sends the full pending sum each time: 100 followed by 150 means 150, not 250. Feature
// names are added instead, without repeats, and stay until a claim clears them.
void StarRewardPlane::ShowPanel(const PanelArgs& paramArray) {
  Init();
  if (paramArray.size() > 1) {
    // The pointer form of any_cast gives null on another type instead of throwing, and the
    // previous list then stays.
    if (const auto* list = std::any_cast<std::vector<ResData>>(&paramArray[1])) resData = *list;
  }
  if (!paramArray.empty()) {
    if (const auto* names = std::any_cast<std::vector<std::string>>(&paramArray[0])) {
      for (const auto& name : *names) {
        if (std::find(fData.begin(), fData.end(), name) == fData.end()) fData.push_back(name);
      }
    }
  }
  if (paramArray.size() > 0) {
    if (auto* names = std::any_cast<std::vector<std::string>>(&const_cast<PanelArgs&>(paramArray)[0])) names->clear();
  }
  if (auto* p = Parent.get()) p->SetActive(true);
  SetTexts();
  // The features a level opens head their own section, shown only when there are some.
  if (auto* t = UnlockText.get()) t->gameObject()->SetActive(!fData.empty());
  // Must come before the sequence, which scales these back up one after another; a refresh hides
  // them again in the same way.
  for (engine::Component* c : std::initializer_list<engine::Component*>{RewardBtn.get(), DoubleRewardBtn.get(), RewardsText.get(), UnlockText.get()}) {
    if (c) c->transform()->SetLocalScale({0, 0, 0});
  }
  StartShow();
  // With the no-ads product the doubled claim is the only one, free and centred.
  const bool noAds = Links().isNoAds && Links().isNoAds();
  if (auto* b = RewardBtn.get()) b->gameObject()->SetActive(!noAds);
  if (auto* o = adReward.get()) o->SetActive(!noAds);
  if (auto* o = freeReward.get()) o->SetActive(noAds);
  if (auto* b = DoubleRewardBtn.get()) {
    engine::Vec2 at = b->gameObject()->rectTransform()->anchoredPosition();
    // The 140 is the place RegisterPrefab gives this button, opposite the single claim at -140. It
    // is written at every show, so the button goes back when the single claim returns.
    at.x = noAds ? 0 : 140;
    b->gameObject()->rectTransform()->SetAnchoredPosition(at);
  }
  isActive = true;
}

// Counted from the start, rows and headings come at 1.0 second, the doubled claim at 1.5 and the
// single claim at 2.0, each growing for half a second. The handle is taken by value and tested
// after every wait, because the window may be destroyed while the routine is suspended.
engine::Routine ShowSequence(engine::Handle<StarRewardPlane> self) {
  co_await engine::WaitForSeconds{1.0f};
  if (!self) co_return;
  self->ShowRows();
  for (engine::Component* c : std::initializer_list<engine::Component*>{self->RewardsText.get(), self->UnlockText.get()}) {
    if (c) engine::Tween::DOScale(c->transform(), engine::Vec3{1, 1, 1}, 0.5f);
  }
  co_await engine::WaitForSeconds{0.5f};
  if (!self) co_return;
  if (auto* b = self->DoubleRewardBtn.get()) engine::Tween::DOScale(b->transform(), engine::Vec3{1, 1, 1}, 0.5f);
  co_await engine::WaitForSeconds{0.5f};
  if (!self) co_return;
  if (auto* b = self->RewardBtn.get()) engine::Tween::DOScale(b->transform(), engine::Vec3{1, 1, 1}, 0.5f);
}

// Starts the sequence, or notes that it is due when the object is not active in the hierarchy;
// OnEnable then picks it up. A sequence already running is stopped first, so a refresh does not
// leave two of them placing rows and scaling buttons.
void StarRewardPlane::StartShow() {
  if (!gameObject()->activeInHierarchy()) {
    showPending_ = true;
    return;
  }
  showPending_ = false;
  StopAllCoroutines();
  StartCoroutine(ShowSequence(engine::Handle<StarRewardPlane>(this)));
}

void StarRewardPlane::OnEnable() {
  if (showPending_) StartShow();
}

// Puts the old rows away before taking new ones, so a refresh reuses them instead of stacking a
// second set on top.
void StarRewardPlane::ShowRows() {
  PutAway(ItemLivingPool, ItemDeadPool);
  PutAway(FItemLivingPool, FItemDeadPool);
  if (auto* section = FItemParent.get()) section->SetActive(!fData.empty());
  for (std::size_t i = 0; i < fData.size(); ++i) {
    engine::GameObject* row = Take(Fitem.get(), FItemLivingPool, FItemDeadPool);
    if (!row) continue;
    // Feature rows run down from the top of their section: 0, -74, -148.
    row->rectTransform()->SetAnchoredPosition({0, -static_cast<float>(i) * kRowHeight});
    if (auto* f = row->GetComponent<StarRewardItem>()) f->Init(fData[i]);
  }
  // Reward rows are centred on zero: three rows start at 2 * 74 / 2 = 74 and sit at 74, 0 and -74,
  // while a single row sits at 0. The size becomes a float before the subtraction, so an empty
  // list cannot wrap around as an unsigned value.
  const float top = (static_cast<float>(resData.size()) - 1) * kRowHeight / 2;
  for (std::size_t i = 0; i < resData.size(); ++i) {
    engine::GameObject* row = Take(item.get(), ItemLivingPool, ItemDeadPool);
    if (!row) continue;
    row->rectTransform()->SetAnchoredPosition({0, top - static_cast<float>(i) * kRowHeight});
    if (auto* reward = row->GetComponent<RewardItem>()) {
      reward->ShowReward(resData[i]);
      // The plus goes in front of the text as ShowReward left it, so it has to come second.
      if (auto* t = reward->txtNumber.get()) t->text = "+" + t->text;
    }
  }
}

// The manager pays from its own record of what is pending, not from resData. Clearing fData
// matters most, since ShowPanel only adds to it and the next window would otherwise repeat these
// features.
void StarRewardPlane::GetReward(int multiple) {
  StarLevelManager::Instance()->ClaimStarRewards(multiple);
  resData.clear();
  fData.clear();
}

// HidePanel clears isActive, so a tap arriving after the window has closed does not claim again.
void StarRewardPlane::ClaimOnce() {
  if (!isActive) return;
  GetReward(1);
  UIManager::Instance()->HideUI(kName);
}

// The tap pays nothing by itself; the claim runs in the callback handed to PlayAd. By then the
// window may have been destroyed or closed, so both are tested again. The amount is worked out at
// that moment and covers levels gained since the tap.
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

// The routine has to stop, or it would wake after its wait and place rows in a closed window. The
// rows go back to their pools, but resData and fData stay, since closing is not claiming.
void StarRewardPlane::HidePanel() {
  isActive = false;
  showPending_ = false;
  StopAllCoroutines();
  PutAway(ItemLivingPool, ItemDeadPool);
  PutAway(FItemLivingPool, FItemDeadPool);
  if (auto* p = Parent.get()) p->SetActive(false);
}

// Builds the window once per instance and fills the handles the methods above rely on. The dimming
// image and the stars belong to the root, outside the Parent box that ShowPanel and HidePanel
// switch.
void StarRewardPlane::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = uibuild::PanelRoot(parent, kName, false);
    uibuild::AddImage(root, "", {0, 0, 0, 0.55f}, true);
    auto* panel = root->AddComponent<StarRewardPlane>();
    // The star field behind the window: two templates, cloned once per window.
    engine::GameObject* stars = uibuild::Stretch(root->transform(), "Stars");
    for (const char* name : {"starSolid", "starHollow"}) {
      engine::GameObject* star = Rect(stars->transform(), name, {0, 0}, {40, 40});
      widgets::AddImage(star, engine::Color::white(), std::string(name) == "starSolid" ? "star_bg" : "star_bg_hollow")->raycastTarget = false;
      // Stays inactive as a template; ScatterStars clones it under the same parent and activates
      // the clones.
      star->SetActive(false);
      (std::string(name) == "starSolid" ? panel->starSolid : panel->starHollow) = engine::Handle<engine::GameObject>(star);
    }
    engine::GameObject* box = Rect(root->transform(), "Parent", {0, 0}, {620, 780});
    widgets::AddImage(box, engine::Color::white(), "panel_frame")->type = engine::Image::Type::Sliced;
    panel->Parent = engine::Handle<engine::GameObject>(box);
    engine::GameObject* banner = Rect(box->transform(), "Banner", {0, 350}, {460, 90});
    widgets::AddImage(banner, engine::Color::white(), "panel_title")->type = engine::Image::Type::Sliced;
    panel->LevelText = AddText(banner->transform(), "LevelText", {0, 0}, {440, 70}, 40);
    panel->RewardsText = AddText(box->transform(), "RewardsText", {0, 270}, {560, 50}, 30);
    panel->RewardsText->color = widgets::Hex("#2B3A4A");
    engine::GameObject* content = Rect(box->transform(), "RewardContent", {0, 130}, {440, 220});
    panel->RewardContent = engine::Handle<engine::GameObject>(content);
    // The reward row template.
    engine::GameObject* row = Rect(content->transform(), "RewardItem", {0, 0}, {420, 70});
    widgets::AddImage(row, engine::Color::white(), "panel_inner")->type = engine::Image::Type::Sliced;
    auto* reward = row->AddComponent<RewardItem>();
    engine::GameObject* icon = Rect(row->transform(), "Icons", {-150, 0}, {56, 56});
    reward->rewardIcons = engine::Handle<Icons>(uibuild::AddResourceIcons(icon));
    reward->txtNumber = engine::Handle<engine::Text>(AddText(row->transform(), "txtNumber", {40, 0}, {300, 60}, 32));
    reward->txtNumber->color = widgets::Hex("#2B3A4A");
    // The template itself is not shown. Take clones it beside itself, so clones share its parent,
    // and ShowRows offsets them from there.
    row->SetActive(false);
    panel->item = engine::Handle<engine::GameObject>(row);
    panel->UnlockText = AddText(box->transform(), "UnlockText", {0, -10}, {560, 50}, 26);
    panel->UnlockText->color = widgets::Hex("#2B3A4A");
    engine::GameObject* features = Rect(box->transform(), "FItemParent", {0, -80}, {440, 150});
    panel->FItemParent = engine::Handle<engine::GameObject>(features);
    engine::GameObject* frow = Rect(features->transform(), "StarRewardItem", {0, 0}, {420, 70});
    // The Body layer is the first child that StarRewardItem::Init scales, so the icons and texts
    // have to hang under it to grow with it.
    engine::GameObject* inner = Rect(frow->transform(), "Body", {0, 0}, {420, 70});
    widgets::AddImage(inner, engine::Color::white(), "panel_inner")->type = engine::Image::Type::Sliced;
    auto* feature = frow->AddComponent<StarRewardItem>();
    engine::GameObject* ficon = Rect(inner->transform(), "FunctionIcon", {-150, 0}, {56, 56});
    feature->FunctionIcon = engine::Handle<Icons>(uibuild::AddResourceIcons(ficon));
    // Both icons share one spot because Init shows FunctionIcon and hides this one.
    engine::GameObject* ricon = Rect(inner->transform(), "icons", {-150, 0}, {56, 56});
    feature->icons = engine::Handle<Icons>(uibuild::AddResourceIcons(ricon));
    feature->Name = engine::Handle<engine::Text>(AddText(inner->transform(), "Name", {40, 0}, {300, 60}, 28));
    feature->Name->color = widgets::Hex("#2B3A4A");
    feature->Number = engine::Handle<engine::Text>(AddText(inner->transform(), "Number", {150, 0}, {100, 60}, 26));
    frow->SetActive(false);
    panel->Fitem = engine::Handle<engine::GameObject>(frow);
    // ShowRows turns the section on when there are features to list.
    features->SetActive(false);
    // At -140 and 140 with a width of 240, the two buttons leave a gap of 40 in the middle.
    panel->RewardBtn = AddButton(box->transform(), "RewardBtn", {-140, -300}, {240, 90}, engine::Color::white(), 30);
    widgets::Style(panel->RewardBtn.get(), widgets::ButtonStyle::BlueShiny);
    panel->DoubleRewardBtn = AddButton(box->transform(), "DoubleRewardBtn", {140, -300}, {240, 90}, engine::Color::white(), 30);
    widgets::Style(panel->DoubleRewardBtn.get(), widgets::ButtonStyle::GreenShiny);
    engine::Transform* doubled = panel->DoubleRewardBtn->transform();
    // The ad badge and the free badge share one corner of the button; ShowPanel switches exactly
    // one of them on.
    engine::GameObject* ad = Rect(doubled, "adReward", {-95, 30}, {36, 36});
    widgets::AddImage(ad, engine::Color::white(), "ad_video");
    panel->adReward = engine::Handle<engine::GameObject>(ad);
    engine::GameObject* free = Rect(doubled, "freeReward", {-95, 30}, {36, 36});
    widgets::AddImage(free, engine::Color::white(), "Ticket");
    panel->freeReward = engine::Handle<engine::GameObject>(free);
    return root;
  });
}

}  // namespace driftholm
