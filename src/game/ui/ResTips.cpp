/*
 * Decides whether a shortage of Wood or Gear deserves a pop-up, fills that pop-up with ways to get
 * more, and builds its object tree. A request enters through ShowPanel with arguments, which must
 * pass a chain of tests before it starts the key's cooldown, opens the dialog and picks the Wood
 * or Gear section. Update runs the cooldowns down while the tip is closed and keeps the ad wood
 * entry current while that section is visible. The buttons act through HudOutlets callbacks, which
 * are tested before each call because they may be unset. A separate loading prompt sits near the
 * end.
 */
#include "game/ui/ResTips.h"

#include <any>
#include <algorithm>

#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/NaloButton.h"
#include "game/ui/Toast.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {

UIManager* Ui() { return UIManager::Instance(); }
HudOutlets& Out() { return HudOutlets::Get(); }

MainUI* Hud() {
  GameManager* gm = ExistingGameManager();
  return gm ? gm->mainUI : nullptr;
}

// Without a game manager or a HUD the feature counts as locked, so callers need no null test of
// their own.
bool HudUnlocked(const std::string& name) {
  MainUI* hud = Hud();
  return hud && hud->IsUnlock(name);
}

// A button on `o`, added when missing, with its old handlers gone.
engine::Button* FreshButton(engine::GameObject* o) {
  auto* b = o->GetComponent<engine::Button>();
  if (!b) {
    // An object with no graphic gets a fully transparent image before the button, which leaves its
    // look unchanged.
    if (!o->GetComponent<engine::Graphic>()) o->AddComponent<engine::Image>()->color = engine::Color::clear();
    b = o->AddComponent<engine::Button>();
  }
  // The Wood section is wired again at each showing; without the clear, handlers would pile up and
  // one tap would run the action several times.
  b->onClick.Clear();
  return b;
}

void CloseAndLeaveUpgrade() {
  Ui()->HideUI("ResTips");
  if (Out().hideUpgradePanel) Out().hideUpgradePanel();
}

}  // namespace

// Handles copied from the source still refer to the source's objects, so each is mapped to its
// counterpart in the clone. A new handle field has to be added to one of these lists.
void ResTips::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  for (auto* h : {&tipsObj, &maskObj, &furnitureTips, &woodTips}) *h = map.Remap(*h);
  for (auto* h : {&closeBtn, &goBtn, &fishBtn}) *h = map.Remap(*h);
  for (auto* h : {&title, &goShop, &explain}) *h = map.Remap(*h);
  for (auto& h : snow) h = map.Remap(h);
  // The handlers in Setup are registered for one particular object. A copied true would make Setup
  // return at once and leave the clone's buttons without their own handlers.
  setUp_ = false;
}

// Reached from Awake and from both ShowPanel overloads. The flag keeps handlers from being added
// twice, and it also keeps an Awake that comes after the first showing from hiding the dialog that
// was just opened.
void ResTips::Setup() {
  if (setUp_) return;
  setUp_ = true;
  if (engine::GameObject* o = tipsObj.get()) o->SetActive(false);
  if (engine::GameObject* o = maskObj.get()) o->SetActive(false);
  for (engine::Button* b : {goBtn.get(), closeBtn.get()}) {
    // Both buttons do the same thing, and a button the asset lacks is skipped.
    if (b) b->onClick.Add([] { Ui()->HideUI("ResTips"); }, this);
  }
  if (engine::Button* b = fishBtn.get()) b->onClick.Add([this] { GotoFishing(); }, this);
  ReloadLanguage();
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
}

void ResTips::ReloadLanguage() {
  if (engine::TextGraphic* t = goShop.get()) t->text = Translate(G::dc().Ltext.TextData.ResTips_ShowMore);
}

// Runs at the first request that arrives while isUnlock is set, and falls back to default-built
// values when no game data is loaded. Setting init also lets Update start its work. The tipsTime
// values are in the unit of deltaTime, because Update subtracts one from the other.
void ResTips::ReadConfig() {
  init = true;
  const GlobalBaseData defaults;
  const GlobalBaseData& base = G::dc().gd ? G::dc().gd->globalBase : defaults;
  tipsOpenLevel = base.resourceNotEnoughTipsLevel;
  tipsTime[ResourcesType::Wood] = static_cast<float>(base.resourceNotEnoughTipsWoodTime);
  tipsTime[ResourcesType::Gear] = static_cast<float>(base.resourceNotEnoughTipsGearTime);
}

// Used when a showing has nothing to offer. The delayed call captures nothing, so it does not
// depend on this object still existing when it runs.
void ResTips::CloseSoon() {
  if (GameManager* gm = ExistingGameManager()) {
    gm->DelayAction(0.1f, [] { Ui()->HideUI("ResTips"); });
  } else {
    Ui()->HideUI("ResTips");
  }
}

void ResTips::ShowPanel(const PanelArgs& paramArray) {
  Setup();
  // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a missing
  // or wrongly typed argument just fails the test below. The match is exact: a key passed as a
  // bare string literal would be stored as const char* and refused.
  const auto* type = paramArray.size() > 0 ? std::any_cast<ResourcesType>(&paramArray[0]) : nullptr;
  const auto* cost = paramArray.size() > 1 ? std::any_cast<Currency>(&paramArray[1]) : nullptr;
  const auto* key = paramArray.size() > 2 ? std::any_cast<std::string>(&paramArray[2]) : nullptr;
  bool fill = isUnlock;
  if (fill && !init) ReadConfig();
  // This test has to stay ahead of the lines that dereference the three pointers; once fill is
  // false, && skips the rest of each later line.
  fill = fill && type && cost && key;
  // A key still present here is cooling down, so the same request stays quiet until Update erases
  // it.
  fill = fill && !keyTipsTime.contains(*key);
  fill = fill && (*type == ResourcesType::Wood || *type == ResourcesType::Gear);
  fill = fill && HudStarLevel() >= tipsOpenLevel;
  fill = fill && !G::dc().HasEnoughItems(std::string(ToName(*type)), *cost);
  if (!fill) {
    CloseSoon();
    return;
  }
  // The key goes into both containers: the map holds the time left and the list gives Update its
  // walking order. The test above refuses keys already in the map, so a key is not listed twice.
  keyTipsTime[*key] = tipsTime[*type];
  lstKeys.push_back(*key);
  ShowPanel();
  if (GameManager* gm = ExistingGameManager()) {
    std::vector<engine::GameObject*> objects;
    // Handles whose object is gone are dropped, so the call below receives live objects or an
    // empty list.
    for (const auto& h : snow) {
      if (engine::GameObject* o = h.get()) objects.push_back(o);
    }
    gm->BaseSceneShowOrHideObj(objects);
  }
  ShowProduct(*type, *cost);
  SetTitle(*type);
}

void ResTips::ShowPanel() {
  Setup();
  if (engine::GameObject* o = maskObj.get()) o->SetActive(true);
  if (engine::GameObject* o = tipsObj.get()) {
    // An unfinished pop-in from an earlier showing would go on writing the scale, so it is killed
    // before the scale is reset. The zero scale comes before activation so that the dialog does
    // not appear at full size first.
    engine::Tween::Kill(o->transform());
    o->transform()->SetLocalScale({0, 0, 0});
    o->SetActive(true);
    engine::Tween::DOScale(o->transform(), 1.0f, 0.2f);
  }
  // While this is true, Update leaves the cooldowns alone; HidePanel lets them run again.
  show = true;
}

void ResTips::HidePanel() {
  if (engine::GameObject* o = tipsObj.get()) o->SetActive(false);
  if (engine::GameObject* o = maskObj.get()) o->SetActive(false);
  show = false;
}

// A type other than Wood or Gear blanks both texts, though the tests in ShowPanel let no other
// type come this far.
void ResTips::SetTitle(ResourcesType type) {
  std::string head, body;
  if (type == ResourcesType::Wood) {
    head = Translate(G::dc().Ltext.ToastData.Toast_NO_WOOD);
    body = Translate(G::dc().Ltext.TextData.ResWoodTips_Explain);
  } else if (type == ResourcesType::Gear) {
    head = Translate(G::dc().Ltext.ToastData.Toast_NO_GEAR);
    body = Translate(G::dc().Ltext.TextData.ResTips_Explain);
  }
  if (engine::TextGraphic* t = title.get()) t->text = head;
  if (engine::TextGraphic* t = explain.get()) t->text = body;
}

// The lookup goes by the child names given in BuildResTips. Renaming a child there makes this
// return null, and the matching entry is then skipped without an error.
engine::GameObject* ResTips::WoodChild(const char* name) const {
  engine::GameObject* wood = woodTips.get();
  engine::Transform* t = wood ? wood->transform()->Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

void ResTips::GotoFishing() {
  // Both panels close before the unlock test, so they close even when the fishing entry is locked.
  Ui()->HideUI("ResTips");
  Ui()->HideUI("UpgradePanel");
  if (HudUnlocked("FishingBtn") && Out().inFishingGame) Out().inFishingGame();
}

// Both sections are switched off first because the same dialog serves both types and may still
// show the previous one. Gear has a single entry; Wood has up to three, each with its own
// condition.
void ResTips::ShowProduct(ResourcesType type, const Currency& cost) {
  if (engine::GameObject* o = furnitureTips.get()) o->SetActive(false);
  if (engine::GameObject* o = woodTips.get()) o->SetActive(false);
  if (type == ResourcesType::Gear) {
    if (engine::GameObject* o = furnitureTips.get()) o->SetActive(true);
    return;
  }
  if (type != ResourcesType::Wood) return;
  if (engine::GameObject* o = woodTips.get()) o->SetActive(true);
  const bool adsOffered = UpdateAdsWoodStatus();
  const bool shopUnlocked = HudUnlocked("ShopBtn");
  if (engine::GameObject* machine = WoodChild("WoodTimeMachine")) {
    machine->SetActive(shopUnlocked);
    if (shopUnlocked && Out().timeMachineRewards) {
      const Currency lack = Currency::GetDistanceValue(G::dc().GetItems("Wood"), cost);
      const std::vector<Currency> rewards = Out().timeMachineRewards();
      // An empty list has to be skipped, since size() - 1 would wrap around to a huge index.
      if (!rewards.empty()) {
        std::size_t pick = rewards.size() - 1;
        for (std::size_t i = 0; i < rewards.size(); ++i) {
          // The first reward strictly above the shortage wins, otherwise the last one stays
          // picked. With rewards 100, 500 and 2000, a lack of 300 picks index 1, a lack of 500
          // picks index 2, and a lack of 5000 also ends at index 2. The first match is the
          // smallest sufficient reward only if the list is ascending.
          if (rewards[i] > lack) {
            pick = i;
            break;
          }
        }
        if (Out().showTimeMachine) Out().showTimeMachine(static_cast<int>(pick), machine);
      }
    }
  }
  const bool unlockPanelShown = Ui()->IsShowPanel("BuildingUnlockPanel");
  if (engine::GameObject* explore = WoodChild("ExploreWood")) {
    explore->SetActive(!unlockPanelShown);
    const auto go = [] {
      CloseAndLeaveUpgrade();
      if (Out().goExplore) Out().goExplore();
    };
    // The inner button and the whole row get the same action, so a tap on either one starts the
    // exploration.
    if (engine::Transform* btnGo = explore->transform()->Find("btnGo")) FreshButton(btnGo->gameObject())->onClick.Add(go, this);
    FreshButton(explore)->onClick.Add(go, this);
  }
  // With the shop locked, the exploration row hidden and no ad entry, the Wood section would have
  // nothing to offer, so the tip closes again.
  if (!shopUnlocked && unlockPanelShown && !adsOffered) CloseSoon();
}

// The result says whether the entry is on display, not whether ad wood is ready: an unlocked entry
// without ad wood still returns true and shows a "later" button.
bool ResTips::UpdateAdsWoodStatus() {
  engine::GameObject* adWood = WoodChild("AdWood");
  if (!adWood) return false;
  if (!HudUnlocked("AdsWoodButton")) {
    adWood->SetActive(false);
    return false;
  }
  adWood->SetActive(true);
  engine::Transform* btnAdsT = adWood->transform()->Find("btnAds");
  if (!btnAdsT) return true;
  engine::Button* btnAds = FreshButton(btnAdsT->gameObject());
  NaloButton* style = NaloButton::T(btnAds);
  auto* label = btnAdsT->gameObject()->GetComponentInChildren<engine::TextGraphic>();
  // Remembered so that Update can compare it with the current state and rebuild the button only on
  // a change.
  isHasAdsWood = Out().hasSceneAdsWood && Out().hasSceneAdsWood();
  if (!isHasAdsWood) {
    if (style) style->UpdateDifferentColor(ButtonColorType::ShopGray);
    if (label) {
      label->text = Translate(G::dc().Ltext.ButtonData.Button_Later);
      // The float divisor matters, as integer division would give 0 for each channel. 0x27 is 39,
      // and 39 / 255 is about 0.153.
      label->color = engine::Color(0x27 / 255.0f, 0x25 / 255.0f, 0x3D / 255.0f, 1);
    }
    btnAds->onClick.Add([] { ToastManager::Show(Translate(G::dc().Ltext.TextData.Text_ComeBackLater), 1); }, this);
  } else {
    if (style) style->UpdateDifferentColor(ButtonColorType::ShopGreen);
    if (label) {
      label->text = Translate(G::dc().Ltext.ButtonData.Button_GO);
      label->color = engine::Color::white();
    }
    btnAds->onClick.Add(
        [] {
          CloseAndLeaveUpgrade();
          if (Out().tapSceneAdsWood) Out().tapSceneAdsWood();
        },
        this);
  }
  // A tap on the row runs whatever handler the inner button has at that moment, so both react
  // alike in either state. The handle yields null if the button has been destroyed by then.
  engine::Handle<engine::Button> forward(btnAds);
  FreshButton(adWood)->onClick.Add(
      [forward] {
        if (engine::Button* b = forward.get()) b->onClick.Invoke();
      },
      this);
  return true;
}

void ResTips::Update() {
  if (!init) return;
  if (engine::GameObject* wood = woodTips.get(); wood && wood->activeInHierarchy()) {
    const bool present = Out().hasSceneAdsWood && Out().hasSceneAdsWood();
    if (present != isHasAdsWood) UpdateAdsWoodStatus();
  }
  // Cooldowns stand still while the tip is open, so a key's wait is counted from the closing.
  if (show) return;
  const float dt = static_cast<float>(engine::Runtime::Current().deltaTime());
  for (auto it = lstKeys.begin(); it != lstKeys.end();) {
    float& left = keyTipsTime[*it];
    left -= dt;
    // With 0.01 left and a frame of 0.016 the rest is -0.006 and the key is released; exactly 0
    // waits one more frame. The map entry goes first because *it is no longer that key once the
    // list has erased it, and left must not be used after that.
    if (left < 0) {
      keyTipsTime.erase(*it);
      it = lstKeys.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- the loading prompt

void ResourceLoadingUI::OnCloned(const engine::CloneMap& map) {
  panel = map.Remap(panel);
  loading = map.Remap(loading);
  noButton = map.Remap(noButton);
  yesbutton = map.Remap(yesbutton);
  topText = map.Remap(topText);
  briefText = map.Remap(briefText);
}

void ResourceLoadingUI::ReloadLanguage() {
  const auto& t = G::dc().Ltext.TextData;
  const auto set = [](engine::TextGraphic* text, const std::string& key) {
    if (text) text->text = Translate(key);
  };
  if (engine::Button* b = noButton.get()) set(b->gameObject()->GetComponentInChildren<engine::TextGraphic>(), t.Return_No);
  if (engine::Button* b = yesbutton.get()) set(b->gameObject()->GetComponentInChildren<engine::TextGraphic>(), t.Return_Yes);
  set(topText.get(), t.Return_Title);
  set(briefText.get(), t.Resource_Load_Tips_Content);
}

void ResourceLoadingUI::Show() {
  engine::GameObject* p = panel.get();
  if (!show && p) {
    engine::Handle<engine::GameObject> ref(p);
    // The panel is switched on when the tween completes, about 0.83 after the call: 0.5 of delay
    // plus 0.33 of scaling. A second Show in the meantime starts no new tween, because show is
    // already true.
    engine::Tween::DOScale(p->transform(), 1.0f, 0.33f).SetDelay(0.5f).OnComplete([ref] {
      if (engine::GameObject* o = ref.get()) o->SetActive(true);
    });
  }
  show = true;
}

void ResourceLoadingUI::Hide() {
  if (engine::GameObject* p = panel.get()) {
    // The tween is stopped before the panel is hidden, so that its completion does not switch the
    // panel back on.
    engine::Tween::Kill(p->transform());
    p->SetActive(false);
  }
  show = false;
}

// ---------------------------------------------------------------- the asset

engine::GameObject* BuildResTips(engine::Transform* parent) {
  using namespace uibuild;
  const engine::Color ink(0.2f, 0.15f, 0.1f, 1);
  auto* root = PanelRoot(parent, "ResTips", false);
  auto* mask = Backdrop(root->transform(), "Mask");
  auto* dialog = At(root->transform(), "Tips", {0.5f, 0.5f}, {0, 0}, {640, 760});
  AddImage(dialog, "panel_frame", engine::Color(0.95f, 0.92f, 0.84f, 1), true);
  // The texts start empty: SetTitle writes the title and explanation at each showing, and
  // ReloadLanguage writes the shop line.
  auto* title = AddText(At(dialog->transform(), "Title", {0.5f, 1}, {0, -50}, {560, 70}), "", 40,
                        engine::TextAnchor::MiddleCenter, ink);
  auto* explain = AddText(At(dialog->transform(), "Explain", {0.5f, 1}, {0, -125}, {560, 70}), "", 26,
                          engine::TextAnchor::MiddleCenter, ink);
  auto* goShop = AddText(At(dialog->transform(), "GoShop", {0.5f, 1}, {0, -185}, {560, 40}), "", 26,
                         engine::TextAnchor::MiddleCenter, ink);
  // The Gear section: the way to the fishing game.
  auto* gear = At(dialog->transform(), "FurnitureTips", {0.5f, 0.5f}, {0, -40}, {560, 300});
  auto* fishObj = At(gear->transform(), "btnFish", {0.5f, 0.5f}, {0, 0}, {280, 96});
  auto* fish = AddButton(fishObj, "button_green", engine::Color(0.3f, 0.75f, 0.3f, 1));
  Label(fishObj, "Text", "", 30);
  gear->SetActive(false);
  // The Wood section: a time machine, the exploration and the ad wood.
  auto* wood = At(dialog->transform(), "WoodTips", {0.5f, 0.5f}, {0, -60}, {560, 440});
  auto* machine = At(wood->transform(), "WoodTimeMachine", {0.5f, 1}, {0, -70}, {540, 130});
  AddImage(machine, "cell_frame", engine::Color(1, 1, 1, 0.6f), false);
  auto* explore = At(wood->transform(), "ExploreWood", {0.5f, 0.5f}, {0, 0}, {540, 130});
  AddImage(explore, "cell_frame", engine::Color(1, 1, 1, 0.6f), true);
  auto* goObj = At(explore->transform(), "btnGo", {1, 0.5f}, {-90, 0}, {150, 80});
  AddButton(goObj, "button_green", engine::Color(0.3f, 0.75f, 0.3f, 1));
  Label(goObj, "Text", "GO", 28);
  auto* ad = At(wood->transform(), "AdWood", {0.5f, 0}, {0, 70}, {540, 130});
  AddImage(ad, "cell_frame", engine::Color(1, 1, 1, 0.6f), true);
  auto* adsObj = At(ad->transform(), "btnAds", {1, 0.5f}, {-90, 0}, {150, 80});
  // Unlike btnGo this is a NaloButton, because UpdateAdsWoodStatus switches it between the gray
  // and green styles. That method also fills the empty label.
  auto* ads = adsObj->AddComponent<NaloButton>();
  ads->isCustomizeColor = true;
  ads->isStartReset = false;
  ads->targetGraphic = engine::Handle<engine::Graphic>(AddImage(adsObj, "button_green", engine::Color::white(), true));
  Label(adsObj, "Text", "", 28);
  wood->SetActive(false);
  auto* closeObj = At(dialog->transform(), "Close", {1, 1}, {-36, -36}, {64, 64});
  auto* close = AddButton(closeObj, "button_close", engine::Color(0.85f, 0.3f, 0.3f, 1));
  Label(closeObj, "X", "X", 34);
  auto* tips = root->AddComponent<ResTips>();
  tips->tipsObj = engine::Handle<engine::GameObject>(dialog);
  tips->maskObj = engine::Handle<engine::GameObject>(mask);
  tips->furnitureTips = engine::Handle<engine::GameObject>(gear);
  tips->woodTips = engine::Handle<engine::GameObject>(wood);
  tips->closeBtn = engine::Handle<engine::Button>(close);
  // This asset has no such button, and Setup skips the empty handle.
  tips->goBtn = {};
  tips->fishBtn = engine::Handle<engine::Button>(fish);
  tips->title = engine::Handle<engine::TextGraphic>(title);
  tips->explain = engine::Handle<engine::TextGraphic>(explain);
  tips->goShop = engine::Handle<engine::TextGraphic>(goShop);
  return root;
}

}  // namespace driftholm
