/*
 * Builds two building pop-ups in code and runs them: one offers a locked building for unlocking,
 * the other follows a running construction through its timer. Build makes the widgets once, Init
 * hooks up the buttons once, and ShowPanel stores what is shown, which later refreshes read back.
 * The unlock panel works from the BuildingModel kept in cache, while the construction panel holds
 * a weak pointer to its timer and polls it about once a second. Closing goes through UIManager by
 * panel name, so the names used here must match those registered at the bottom.
 */
#include "game/panels/BuildPanels.h"

#include <any>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"
#include "game/panels/PanelWidgets.h"
#include "game/panels/ShortageTips.h"
#include "game/panels/UpgradePanel.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using namespace widgets;

namespace {
const auto& L() { return G::dc().Ltext; }
// Dark ink for the texts on the pop-ups' light windows; the buttons' colours dark enough for
// their white labels.
const engine::Color kInk = Rgb(40, 52, 80);
const engine::Color kBuildBlue = Rgb(30, 98, 180);
const engine::Color kBackRed = Rgb(176, 58, 52);

void LabelBack(engine::Button* close) {
  if (engine::Text* x = LabelOf(close)) x->text = Tr(L().ButtonData.Button_Back);
}

// The dimmed mask and the window of a pop-up.
void BuildFrame(engine::Transform* root, engine::Handle<engine::GameObject>& mask, engine::Handle<engine::GameObject>& window,
                engine::Vec2 size) {
  engine::GameObject* m = Rect(root, "mask", {0, 0}, {750, 1334});
  AddImage(m, {0, 0, 0, 0.55f});
  m->AddComponent<engine::Button>();
  mask = engine::Handle<engine::GameObject>(m);
  engine::GameObject* w = Rect(root, "panelRoot", {0, 0}, size);
  AddImage(w, Hex("#D5E1F7"));
  window = engine::Handle<engine::GameObject>(w);
}

// The kill drops a scale tween left from an earlier showing, so two tweens don't drive the same
// transform. The window then grows from nothing to full size in 0.2 seconds.
void PopIn(engine::GameObject* window) {
  window->transform()->SetLocalScale({0, 0, 0});
  engine::Tween::Kill(window->transform());
  engine::Tween::DOScale(window->transform(), 1.0f, 0.2f);
}

void Close(const std::string& name) {
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(name);
}
}  // namespace

// ================================================================ unlock

void BuildingUnlockPanel::Awake() {
  Build();
  if (LanguageManager* language = LanguageManager::Instance()) {
    // A language change refills the texts only while the panel is shown; a hidden one gets them
    // from FillTexts in the next ShowPanel. The token is kept for OnDestroy.
    languageToken_ = language->ReloadAction.Add(
        [this] {
          if (isShow) FillTexts();
        },
        this);
  }
}

// Each manager is checked for existence before Instance() is called, since it may be gone before
// the panel. A zero token means there is no subscription, as with refreshToken_ when Init hasn't
// run.
void BuildingUnlockPanel::OnDestroy() {
  if (languageToken_ && !LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(languageToken_);
  if (refreshToken_ && !UpgradeManager::IsNull()) UpgradeManager::Instance()->UpdataUICallback.Remove(refreshToken_);
}

void BuildingUnlockPanel::Build() {
  if (built_) return;
  built_ = true;
  BuildFrame(transform(), mask, panelRoot, {620, 640});
  engine::Transform* w = panelRoot->transform();
  txtTitle = engine::Handle<engine::Text>(AddText(w, "txtTitle", {0, 270}, {560, 60}, 40));
  imgBuildIcon = engine::Handle<engine::Image>(AddImage(Rect(w, "imgBuildIcon", {0, 140}, {180, 180}), engine::Color::white()));
  txtUnlockDes = engine::Handle<engine::Text>(AddText(w, "txtUnlockDes", {0, 10}, {560, 70}, 26));
  txtTime = engine::Handle<engine::Text>(AddText(w, "txtTime", {-130, -60}, {240, 44}, 28));
  // The star notice and the build button take nearly the same place, y -210 and -220; UpdateCost
  // shows one or the other by isLimited.
  limitedStar = engine::Handle<engine::GameObject>(Rect(w, "limitedStar", {0, -210}, {300, 60}));
  txtNeedStar = engine::Handle<engine::Text>(AddText(limitedStar->transform(), "txtNeedStar", {0, 0}, {300, 60}, 30));
  // Three columns 150 apart: i = 0, 1, 2 gives x = -150, 0, 150. The number of fields made here is
  // also the most costs FillTexts can show.
  for (int i = 0; i < 3; ++i) {
    txtCost.emplace_back(AddText(w, ("txtCost_" + std::to_string(i)).c_str(), {-150.0f + 150 * i, -130}, {150, 40}, 26));
  }
  for (engine::Text* t : {txtTitle.get(), txtUnlockDes.get(), txtTime.get(), txtNeedStar.get()}) t->color = kInk;
  for (auto& t : txtCost) t->color = kInk;
  btnBuild = engine::Handle<engine::Button>(AddButton(w, "btnBuild", {0, -220}, {260, 80}, kBuildBlue, 32));
  txtBuild = engine::Handle<engine::Text>(LabelOf(btnBuild.get()));
  btnClose = engine::Handle<engine::Button>(AddButton(w, "btnClose", {230, 280}, {120, 56}, kBackRed));
  LabelBack(btnClose.get());
  limitedStar->SetActive(false);
  mask->SetActive(false);
  panelRoot->SetActive(false);
}

// ShowPanel calls this on each showing, and isInit keeps the listeners from being added twice,
// which would make one tap act twice.
void BuildingUnlockPanel::Init() {
  if (isInit) return;
  Build();
  btnBuild->onClick.Add([this] { BuildBtnOnClick(); }, this);
  btnClose->onClick.Add([this] { CloseBtnOnClick(); }, this);
  mask->GetComponent<engine::Button>()->onClick.Add([this] { CloseBtnOnClick(); }, this);
  refreshToken_ = UpgradeManager::Instance()->UpdataUICallback.Add([this](bool) { UpdateCost(false); }, this);
  isInit = true;
}

void BuildingUnlockPanel::ShowPanel(const PanelArgs& args) {
  Init();
  shownWith.clear();
  // The pointer form of any_cast gives null for another type, so arguments that aren't int are
  // skipped instead of throwing. The first int is the building id.
  for (const auto& a : args) {
    if (const int* v = std::any_cast<int>(&a)) shownWith.push_back(*v);
  }
  if (shownWith.empty()) return;
  // Must be set before open can run, because open gives up when isShow is false.
  isShow = true;
  const int id = shownWith[0];
  // open is handed to the camera move and may run later. The handle covers a panel destroyed by
  // then, and isShow one that was hidden.
  engine::Handle<BuildingUnlockPanel> self(this);
  auto open = [self] {
    BuildingUnlockPanel* p = self.get();
    if (!p || !p->isShow) return;
    p->mask->SetActive(true);
    p->panelRoot->SetActive(true);
    PopIn(p->panelRoot.get());
    p->UpdateCost(true);
  };
  BuildSceneBase* scene = BuildManager::Instance()->GetBuild(id);
  if (scene && scene->buildUnlockTimePoint) {
    scene->ShowUnlockCamera(CallBack<>(open));
  } else {
    open();
  }
  if (UpgradeManager::Instance()->IsUnlockBuilding(id)) {
    engine::Log::Error("建筑已经解锁了 " + std::to_string(id) + ", 不应该显示解锁面板");
  }
  cache = UpgradeManager::Instance()->FindBuildingData(id);
  FillTexts();
}

// Also serves the language change, so it reads everything from cache. A building without unlock
// data gets an empty description, 0 for time and stars and no costs, and the icon stays as it was.
void BuildingUnlockPanel::FillTexts() {
  BuildingModel* b = cache;
  if (!b) return;
  const BuildingUnlockTimeData* data = b->buildingUnlockTimeData;
  txtTitle->text = Tr(b->name);
  LabelBack(btnClose.get());
  txtUnlockDes->text = data ? Tr(data->introduceTextId) : std::string();
  txtBuild->text = Tr(L().ButtonData.Button_Build);
  if (data) imgBuildIcon->sprite = data->icon;
  txtTime->text = FormatTimeHMS(data ? data->unlockNeedTime : 0);
  txtNeedStar->text = std::to_string(data ? data->unlockNeedStar : 0);
  const std::vector<ResData>* costs = data ? &data->unlockCost : nullptr;
  for (std::size_t i = 0; i < txtCost.size(); ++i) {
    const bool on = costs && i < costs->size();
    SetActive(txtCost[i].get(), on);
    if (on) ShowCost(txtCost[i].get(), ToName((*costs)[i].eType), (*costs)[i].GetCurrency().GetValueOmit());
  }
}

// Unforced calls come from the upgrade manager's refresh and do nothing unless the window is
// active; ShowPanel forces one as the window opens.
void BuildingUnlockPanel::UpdateCost(bool isForce) {
  BuildingModel* b = cache;
  if (!b || (!isForce && !(panelRoot && panelRoot->activeSelf()))) return;
  SetActive(btnBuild.get(), !b->isLimited);
  limitedStar->SetActive(b->isLimited);
  for (std::size_t i = 0; i < txtCost.size() && i < b->lstIsEnoughRes.size(); ++i) {
    txtCost[i]->color = b->lstIsEnoughRes[i] ? engine::Color::white() : Hex("#BC0F0F");
  }
  Style(btnBuild.get(), b->IsCanUnlock() ? ButtonStyle::BlueShiny : ButtonStyle::Gray);
}

void BuildingUnlockPanel::BuildBtnOnClick() {
  BuildingModel* b = cache;
  if (!b || !b->buildingUnlockTimeData) return;
  // No result at all ends the tap here. An empty list means nothing is short and unlocks at once,
  // and a filled list leads to the diamond exchange.
  auto missing = shortage::MissingNeeds(b->buildingUnlockTimeData->unlockCost, b->lstIsEnoughRes, std::to_string(b->id));
  if (!missing) return;
  std::vector<shortage::Need> needs = std::move(*missing);
  const int id = b->id;
  // Captures the id by value and neither the panel nor the model, so the exchange can keep the
  // closure after this method returns. The panel is closed from the callback handed to
  // MakeUnlockBuilding, not by the tap itself.
  auto unlock = [id] {
    UpgradeManager::Instance()->MakeUnlockBuilding(id, CallBack<>([] { Close("BuildingUnlockPanel"); }));
  };
  if (needs.empty()) {
    unlock();
    return;
  }
  shortage::ShowDiamondExchange({"building_making", id, Tr(L().TextData.ResourceLackOfBuilding), std::move(needs),
                                 "BuildingUnlock", unlock});
}

void BuildingUnlockPanel::CloseBtnOnClick() { Close("BuildingUnlockPanel"); }

// Clearing isShow also stops an opening still waiting on the camera. The handles are tested
// because hiding may come before Build has made the objects.
void BuildingUnlockPanel::HidePanel() {
  isShow = false;
  if (mask) mask->SetActive(false);
  if (panelRoot) panelRoot->SetActive(false);
}

// ================================================================ construction

void BuildingMakePanel::Awake() {
  Build();
  if (LanguageManager* language = LanguageManager::Instance()) {
    languageToken_ = language->ReloadAction.Add(
        [this] {
          // The Back label is renewed even on a hidden panel, since ShowPanel doesn't set it
          // again. The timer reloads its texts before OnUpdate copies them to the widgets.
          LabelBack(btnClose.get());
          if (!isShow) return;
          if (auto t = buildingMake.lock()) t->ReloadLanguage();
          OnUpdate();
        },
        this);
  }
}

void BuildingMakePanel::OnDestroy() {
  if (languageToken_ && !LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(languageToken_);
}

void BuildingMakePanel::Build() {
  if (built_) return;
  built_ = true;
  BuildFrame(transform(), mask, panelRoot, {620, 520});
  engine::Transform* w = panelRoot->transform();
  txtTitle = engine::Handle<engine::Text>(AddText(w, "txtTitle", {0, 200}, {560, 60}, 40));
  txtTime = engine::Handle<engine::Text>(AddText(w, "txtTime", {0, 110}, {400, 60}, 44));
  txtTitle->color = kInk;
  txtTime->color = kInk;
  engine::GameObject* bar = Rect(w, "TimeBar", {0, 50}, {460, 24});
  AddImage(bar, Rgb(60, 64, 80));
  imgTimeProgress = engine::Handle<engine::Image>(AddImage(Rect(bar->transform(), "imgTimeProgress", {0, 0}, {460, 24}), Rgb(255, 210, 80)));
  imgTimeProgress->type = engine::Image::Type::Filled;
  btnFinish = engine::Handle<engine::Button>(AddButton(w, "btnFinish", {-140, -120}, {240, 110}, Rgb(146, 92, 214), 28));
  txtFinish = engine::Handle<engine::Text>(LabelOf(btnFinish.get()));
  txtFinish->rectTransform()->SetAnchoredPosition({0, 22});
  txtFinishCost = engine::Handle<engine::Text>(AddText(btnFinish->transform(), "txtFinishCost", {0, -25}, {240, 40}, 28));
  btnAd = engine::Handle<engine::Button>(AddButton(w, "btnAd", {140, -120}, {240, 110}, Rgb(52, 190, 92), 26));
  txtSkipAd = engine::Handle<engine::Text>(LabelOf(btnAd.get()));
  txtSkipAd->rectTransform()->SetAnchoredPosition({0, 22});
  txtCountAd = engine::Handle<engine::Text>(AddText(btnAd->transform(), "txtCountAd", {0, -25}, {240, 40}, 24));
  notAdNumber = engine::Handle<engine::GameObject>(Rect(btnAd->transform(), "notAdNumber", {0, 0}, {240, 110}));
  AddImage(notAdNumber.get(), {0.2f, 0.2f, 0.2f, 0.6f})->raycastTarget = false;
  notAdNumber->SetActive(false);
  btnClose = engine::Handle<engine::Button>(AddButton(w, "btnClose", {230, 220}, {120, 56}, kBackRed));
  LabelBack(btnClose.get());
  mask->SetActive(false);
  panelRoot->SetActive(false);
}

void BuildingMakePanel::Init() {
  if (isInit) return;
  Build();
  btnFinish->onClick.Add([this] { FinishBtnOnClick(); }, this);
  btnAd->onClick.Add([this] { SkipBtnOnClick(); }, this);
  btnClose->onClick.Add([] { Close("BuildingMakePanel"); }, this);
  mask->SetActive(false);
  panelRoot->SetActive(false);
  isInit = true;
}

void BuildingMakePanel::ShowPanel(const PanelArgs& args) {
  Init();
  shownWith.clear();
  for (const auto& a : args) {
    if (const int* v = std::any_cast<int>(&a)) shownWith.push_back(*v);
  }
  isShow = true;
  mask->SetActive(true);
  panelRoot->SetActive(true);
  PopIn(panelRoot.get());
  auto t = shownWith.empty() ? nullptr : BuildingMakeTime::GetMakeTime(shownWith[0]);
  buildingMake = t;
  if (!t) {
    // The construction ended as the panel was asked for: nothing to show.
    engine::Handle<BuildingMakePanel> self(this);
    Close("BuildingMakePanel");
    return;
  }
  txtTitle->text = t->titleName;
  // UpdateAdsCount does nothing when the count text is unchanged, so clearing it lets a new timer
  // set the cover even if its text equals the last timer's.
  txtCountAd->text.clear();
  OnUpdate();
  refreshLeft_ = 1;
}

void BuildingMakePanel::Update() {
  if (!isShow) return;
  // Adding 1 below, instead of setting 1, carries the overshoot into the next second: 0.01 left
  // and a frame of 0.03 give -0.02, then 0.98.
  refreshLeft_ -= static_cast<float>(engine::Time::deltaTime());
  if (refreshLeft_ > 0) return;
  refreshLeft_ += 1;
  OnUpdate();
}

// The lock keeps the timer alive for the length of the call. Once the timer is gone a shown panel
// closes itself; otherwise the widgets are copied afresh from it.
void BuildingMakePanel::OnUpdate() {
  auto t = buildingMake.lock();
  if (!t) {
    if (isShow) Close("BuildingMakePanel");
    return;
  }
  txtTitle->text = t->titleName;
  txtFinish->text = t->skipAdFinialTip;
  txtFinishCost->text = std::to_string(t->GetDiamondNumber());
  txtSkipAd->text = t->GetSkipAdText();
  txtTime->text = t->showTime;
  imgTimeProgress->SetFillAmount(t->makeProgress);
  UpdateAdsCount();
}

void BuildingMakePanel::UpdateAdsCount() {
  auto t = buildingMake.lock();
  if (!t) return;
  const std::string count = t->GetAdCountText();
  if (count == txtCountAd->text) return;
  txtCountAd->text = count;
  notAdNumber->SetActive(!t->IsHadAdNumber());
}

// A missing text counts as empty but the space stays, so before Build this returns a single space.
std::string BuildingMakePanel::Skip() const {
  return (txtSkipAd ? txtSkipAd->text : std::string()) + " " + (txtCountAd ? txtCountAd->text : std::string());
}

void BuildingMakePanel::FinishBtnOnClick() {
  if (auto t = buildingMake.lock()) t->FinishBtnClick();
}

// Refreshes right after the ad call instead of waiting up to a second for Update.
void BuildingMakePanel::SkipBtnOnClick() {
  if (auto t = buildingMake.lock()) {
    t->AdBtnOnClick();
    OnUpdate();
  }
}

void BuildingMakePanel::HidePanel() {
  isShow = false;
  if (mask) mask->SetActive(false);
  if (panelRoot) panelRoot->SetActive(false);
}

// ================================================================ registration

namespace {
// A popup root, inactive until the stack shows it.
template <class T>
void RegisterPopupPrefab(const char* name) {
  if (engine::PrefabRegistry::Exists(name)) return;
  // The lambda keeps the bare pointer, so callers must pass a name that outlives the registration,
  // such as the literals below.
  engine::PrefabRegistry::Register(name, [name](engine::Transform* parent) {
    auto* root = engine::GameObject::Create(name, true);
    root->transform()->SetParent(parent, false);
    auto* r = root->rectTransform();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    root->SetActive(false);
    root->AddComponent<T>();
    return root;
  });
}
}  // namespace

void RegisterBuildPanels() {
  RegisterPopupPrefab<UpgradePanel>("UpgradePanel");
  RegisterPopupPrefab<BuildingMakePanel>("BuildingMakePanel");
  RegisterPopupPrefab<BuildingUnlockPanel>("BuildingUnlockPanel");
}

}  // namespace driftholm
