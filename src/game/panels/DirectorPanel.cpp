/*
 * Builds and refreshes the director roster: a popup that scrolls through one window per building,
 * each holding a grid of director cards. The template tree is put together in code, and on first
 * use the panel clones its window template, which in turn clones its card template once per
 * director. A refresh runs downwards from panel to window to card, where the director's state and
 * card count decide the look. The panel must be marked active before a refresh, and windows are
 * stacked again after some are hidden or shown, because their positions depend on which are
 * visible.
 */
#include "game/panels/DirectorPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/DirectorOutlets.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/panels/DirectorWidgets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using namespace director_widgets;

namespace {
// Four cards and three gaps make a row of 4 * 150 + 3 * 14 = 642, which fits the window width of
// 710. The head is the strip above the cards that holds the building's name.
constexpr float kCardW = 150, kCardH = 190, kCardGap = 14;
constexpr int kCardsPerRow = 4;
constexpr float kWindowWidth = 710, kWindowHead = 65;

// An empty handle is skipped, so a card or panel may lack some of its parts.
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}

// The result can be null, so callers test it before they ask for a director.
DirectorManager* Registry() { return DirectorManager::Existing(); }

// With no game manager the action is dropped and never runs, so only work that may be skipped
// belongs here.
void Delay(float seconds, std::function<void()> fn) {
  if (GameManager* gm = upgrade_outlets::ExistingGameManager()) gm->DelayAction(seconds, std::move(fn));
}
}  // namespace

// ---------------------------------------------------------------- the card

void DirectorPanelItem::Awake() {
  if (engine::Button* b = ItemBtn.get()) {
    // Id is read at the moment of the press, so this one listener serves whichever director the
    // card shows by then.
    b->onClick.Add([this] { UIManager::Instance()->ShowPopUI("DirectorUpgardePanel", PanelArgs{Id}); }, this);
  }
}

void DirectorPanelItem::SetHead() {
  DirectorManager* m = Registry();
  engine::Image* icon = Icon.get();
  if (!m || !icon || !director) return;
  // The lookup only tells whether the director has an icon; the image itself takes the sprite by
  // name, or an empty name when there is none.
  engine::Sprite* s = m->GetDiretorIconSprite(Id);
  icon->sprite = s ? director->directorData.headIconName : "";
  const auto& at = director->directorData.IconVec2;
  // The extra 30 matches the height at which BuildDirectorCard places the head, so IconVec2 {0, 0}
  // keeps it there. With fewer than two numbers the head stays where it was.
  if (at.size() >= 2) icon->rectTransform()->SetAnchoredPosition({at[0], at[1] + 30});
}

void DirectorPanelItem::ShowCard(int Did, bool NeedStatue, bool Lock, bool IsShop, bool /*IsUpgrade*/) {
  // Director and head are fetched only when the card changes to another id or has no director yet;
  // otherwise the kept pointer is used. An unknown id is logged and leaves the card showing what
  // it showed before.
  if (Did != Id || !director) {
    DirectorManager* m = Registry();
    Director* d = m ? m->GetDiretor(Did) : nullptr;
    if (!d) {
      engine::Log::Error("没有Id为:" + std::to_string(Did) + " 的经理");
      return;
    }
    Id = Did;
    director = d;
    SetHead();
  }
  // A card is redrawn in place, so the press is switched on again first; the shop look and the
  // look without a status row switch it off further down.
  if (engine::Button* b = ItemBtn.get()) b->SetInteractable(true);
  // The question mark is found by position, as the head's first child, so nothing else may be
  // placed before it under Icon.
  engine::GameObject* question = Icon && Icon->transform()->childCount() > 0 ? Icon->transform()->GetChild(0)->gameObject() : nullptr;
  // Lock selects the grey look, while the director's own state selects the bottom row. A caller
  // may therefore ask for the grey look on a director that is past the Lock state.
  if (Lock) {
    shining = false;
    Show(uIShiny, false);
    Show(Top, false);
    Show(ITop, false);
    Show(Bootom, true);
    // With no cards collected the head is covered by the question mark; the first card reveals it,
    // still grey.
    const bool noCards = director->exp <= 0;
    Show(IconQOBj, noCards);
    if (question) question->SetActive(noCards);
    if (auto* icon = Icon.get()) icon->material = UIGray;
    Show(LockTop, true);
    if (auto* bg = BgImage.get()) bg->color = Hex(kLockBg);
    if (auto* s = shadow.get()) s->color = Hex(kLockShadow);
    if (auto* frame = MaskImage.get()) frame->sprite = MaskSprites.empty() ? "" : MaskSprites[0];
    const bool locked = director->directorState == DirectorState::Lock;
    // In the shop look the head is shown even with no cards and the card can't be pressed. A
    // locked director shows its unlock text, any other the shop label.
    if (IsShop) {
      Show(ITop, true);
      Show(IconQOBj, false);
      if (question) question->SetActive(false);
      if (engine::Button* b = ItemBtn.get()) b->SetInteractable(false);
      if (!locked) {
        ShowBottomOne(3);
      } else {
        ShowBottomOne(1);
        if (auto* t = NextLevelNeedText.get()) t->text = director->directorData.GetUnlockStr();
      }
    } else if (locked) {
      ShowBottomOne(1);
      if (auto* t = NextLevelNeedText.get()) t->text = director->directorData.GetUnlockStr();
    } else if (director->exp < director->GetCurLevelNeedCardCount()) {
      Slider();
    } else {
      ShowBottomOne(2);
    }
  } else {
    Show(ITop, false);
    shining = true;
    Show(uIShiny, true);
    Show(Top, NeedStatue);
    Show(Bootom, NeedStatue);
    Show(IconQOBj, false);
    if (question) question->SetActive(false);
    Show(LockTop, false);
    // Takes off the grey material that the locked look put on, since the same card can go from
    // locked to unlocked.
    if (auto* icon = Icon.get()) icon->material.clear();
    if (auto* t = LvText.get()) t->text = std::to_string(director->level);
    const DirectorQuilyColorData colours = GetColorData(director->directorData.quality);
    if (auto* bg = BgImage.get()) bg->color = colours.BgColor;
    if (auto* s = shadow.get()) s->color = colours.ShadowColor;
    if (auto* frame = MaskImage.get()) {
      // The quality's frame number is checked against the list, so a number outside it gives an
      // empty sprite name instead of reading past the end.
      const int i = colours.MaskSpriteName;
      frame->sprite = i >= 0 && i < static_cast<int>(MaskSprites.size()) ? MaskSprites[i] : "";
    }
    // Without the status row the card is only a picture: it ignores presses, and the bar and the
    // guide mark below are left untouched.
    if (!NeedStatue) {
      if (engine::Button* b = ItemBtn.get()) b->SetInteractable(false);
      return;
    }
    // At full level no next card count applies, so the bar is simply full and the count gives way
    // to the "max" text.
    if (director->IsFullLevel()) {
      ShowBottomOne(0);
      if (auto* fill = ExpSlider.get()) fill->SetFillAmount(1);
      if (auto* t = NumberText.get()) t->text = Tr("Button_Max");
    } else {
      Slider();
    }
  }
  GuideFinger();
}

void DirectorPanelItem::Slider() {
  ShowBottomOne(0);
  const int have = director->exp, need = director->GetCurLevelNeedCardCount();
  // A need of zero or less draws a full bar instead of dividing by zero. Surplus cards are clamped
  // in the bar but not in the text: 7 of 5 gives a full bar and "7/5".
  if (auto* fill = ExpSlider.get()) fill->SetFillAmount(need > 0 ? std::clamp(float(have) / float(need), 0.0f, 1.0f) : 1.0f);
  if (auto* t = NumberText.get()) t->text = std::to_string(have) + "/" + std::to_string(need);
}

void DirectorPanelItem::GuideFinger() {
  // The order of the tests matters: the game data must be known to exist before the chosen
  // director's id is read from it.
  if (director_outlets::IsChestGuide() || !G::dc().gd || Id != G::dc().gd->globalBase.GuidanceChooseManager) return;
  if (engine::Transform* finger = transform()->Find("UINoviceFinger")) finger->gameObject()->SetActive(true);
}

// Fetches the director afresh, then updates its state before anything reads it, because both the
// arrow and the locked look passed to ShowCard depend on that state. An unknown id leaves the card
// unchanged.
void DirectorPanelItem::UpdateCard() {
  DirectorManager* m = Registry();
  Director* d = m ? m->GetDiretor(Id) : nullptr;
  if (!d) return;
  director = d;
  d->UpdateCurState();
  SetUpArrowActive(d->IsCanUpGrade() && !d->IsFullLevel());
  ShowCard(Id, true, d->directorState < DirectorState::Unlock, !d->directorData.ChestCanOpen_NoUnlock, false);
}

// Shows one of four bottom rows and hides the others: 0 the card bar, 1 the unlock text, 2 the
// unlock label, 3 the shop label. Any other number hides all four.
void DirectorPanelItem::ShowBottomOne(int i) {
  Show(SliderObj, i == 0);
  if (auto* t = NextLevelNeedText.get()) t->gameObject()->SetActive(i == 1);
  Show(UnlockBtn, i == 2);
  Show(ShopBtn, i == 3);
  // The buttons' labels in the language of the moment.
  auto label = [](const engine::Handle<engine::GameObject>& button, const char* key) {
    engine::Transform* t = button ? button->transform()->Find("Text") : nullptr;
    if (auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr) text->text = Tr(key);
  };
  if (i == 2) label(UnlockBtn, "Button_Unlock");
  if (i == 3) label(ShopBtn, "Text_GetMoreManager");
}

// Reads ShowBottomOne's choice back from the parts themselves, so no separate field has to be kept
// in step. -1 means that none of the four is on.
int DirectorPanelItem::BottomShown() const {
  if (SliderObj && SliderObj->activeSelf()) return 0;
  if (NextLevelNeedText && NextLevelNeedText->gameObject()->activeSelf()) return 1;
  if (UnlockBtn && UnlockBtn->activeSelf()) return 2;
  if (ShopBtn && ShopBtn->activeSelf()) return 3;
  return -1;
}

// The first entry with this quality wins; an unlisted quality gets a default-made entry rather
// than an error.
DirectorQuilyColorData DirectorPanelItem::GetColorData(int quality) const {
  for (const auto& c : colorDatas) {
    if (c.Quily == quality) return c;
  }
  return {};
}

void DirectorPanelItem::SetUpArrowActive(bool active) { Show(UpArrow, active); }

// Draws the card as a plain picture with level and quality colours: no bottom row and no press.
// Unlike ShowCard it sets the head on every call that finds the director.
void DirectorPanelItem::ShowCardUpgrade(int Did) {
  DirectorManager* m = Registry();
  Director* d = m ? m->GetDiretor(Did) : nullptr;
  Id = Did;
  if (!d) {
    engine::Log::Error("没有Id为:" + std::to_string(Did) + " 的经理");
    return;
  }
  director = d;
  SetHead();
  shining = true;
  Show(uIShiny, true);
  Show(Top, true);
  Show(Bootom, false);
  Show(IconQOBj, false);
  Show(LockTop, false);
  if (auto* t = LvText.get()) t->text = std::to_string(d->level);
  const DirectorQuilyColorData colours = GetColorData(d->directorData.quality);
  if (auto* bg = BgImage.get()) bg->color = colours.BgColor;
  if (auto* frame = MaskImage.get()) {
    const int i = colours.MaskSpriteName;
    frame->sprite = i >= 0 && i < static_cast<int>(MaskSprites.size()) ? MaskSprites[i] : "";
  }
  if (engine::Button* b = ItemBtn.get()) b->SetInteractable(false);
}

// Children are added back to front, so the shadow comes first and the head lands on top of its
// shade. Names such as "Text" and "UINoviceFinger" are looked up elsewhere with Find and must stay
// as they are.
DirectorPanelItem* BuildDirectorCard(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = Rect(parent, name, {0, 0}, {kCardW, kCardH});
  engine::Image* shadowImg = Box(root->transform(), "shadow", {4, -4}, {kCardW, kCardH}, Hex(DirectorPanelItem::kLockShadow));
  engine::Image* bg = Box(root->transform(), "BgImage", {0, 0}, {kCardW, kCardH}, Hex(DirectorPanelItem::kLockBg));
  engine::Image* frame = Box(root->transform(), "MaskImage", {0, 0}, {kCardW, kCardH}, {1, 1, 1, 0.15f});
  // Lets a press through to the background, which is the target graphic of the card's button.
  frame->raycastTarget = false;
  engine::GameObject* shine = Box(root->transform(), "uIShiny", {0, 0}, {kCardW, kCardH}, {1, 1, 1, 0.08f})->gameObject();
  // The question-mark object: a shade behind the head of a director nobody has met; the mark
  // itself is the head's first child.
  engine::Image* shade = Box(root->transform(), "IconQOBj", {0, 30}, {116, 116}, {0, 0, 0, 0.35f});
  shade->raycastTarget = false;
  engine::GameObject* question = shade->gameObject();
  engine::Image* icon = Box(root->transform(), "Icon", {0, 30}, {110, 110}, engine::Color::white());
  icon->raycastTarget = false;
  // Has to stay the head's first child, because ShowCard takes child 0 as the question mark.
  Label(icon->transform(), "Question", {0, 0}, {110, 110}, 64)->text = "?";
  engine::Image* lockImage = Box(root->transform(), "LockTop", {55, 80}, {30, 30}, engine::Color::white());
  lockImage->sprite = "Icon_Lock";
  engine::GameObject* lockTop = lockImage->gameObject();
  engine::GameObject* top = Rect(root->transform(), "Top", {0, 78}, {kCardW, 34});
  engine::Text* lv = Label(top->transform(), "LvText", {-40, 0}, {60, 34}, 24);
  engine::Image* itopImage = Box(root->transform(), "ITop", {-55, 80}, {30, 30}, engine::Color::white());
  itopImage->sprite = "Star";
  engine::GameObject* itop = itopImage->gameObject();
  engine::Image* arrowImage = Box(root->transform(), "UpArrow", {55, 50}, {30, 30}, engine::Color::white());
  arrowImage->sprite = "upgrade_up";
  engine::GameObject* arrow = arrowImage->gameObject();
  engine::GameObject* bottom = Rect(root->transform(), "Bootom", {0, -62}, {kCardW, 60});
  engine::GameObject* sliderObj = Box(bottom->transform(), "SliderObj", {0, 0}, {kCardW - 16, 28}, Hex("1A2233"))->gameObject();
  engine::Image* fill = Box(sliderObj->transform(), "ExpSlider", {0, 0}, {kCardW - 20, 24}, Hex("4CB4FF"));
  // The horizontal fill is what lets SetFillAmount shorten the bar without resizing it.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  engine::Text* number = Label(sliderObj->transform(), "NumberText", {0, 0}, {kCardW - 16, 28}, 20);
  engine::Text* need = Label(bottom->transform(), "NextLevelNeedText", {0, 0}, {kCardW - 8, 56}, 17);
  engine::Text* unlockLabel = nullptr;
  engine::Button* unlock = Press(bottom->transform(), "UnlockBtn", {0, 0}, {kCardW - 24, 40}, Hex("3FAE4A"), &unlockLabel);
  // The unlock button serves only as a label here: it takes no press of its own, and the press
  // goes to the whole card's button.
  unlock->SetInteractable(false);
  unlock->targetGraphic->raycastTarget = false;
  unlockLabel->text = Tr("Button_Unlock");
  engine::Text* shopLabel = nullptr;
  engine::Button* shop = Press(bottom->transform(), "ShopBtn", {0, 0}, {kCardW - 24, 40}, Hex("E0A030"), &shopLabel);
  shop->targetGraphic->raycastTarget = false;
  shopLabel->text = Tr("Text_GetMoreManager");
  auto* button = root->AddComponent<engine::Button>();
  button->targetGraphic = bg;
  auto* card = root->AddComponent<DirectorPanelItem>();
  card->LvText = lv;
  card->NumberText = number;
  card->NextLevelNeedText = need;
  card->BgImage = bg;
  card->shadow = shadowImg;
  card->MaskImage = frame;
  card->Icon = icon;
  card->ExpSlider = fill;
  card->IconQOBj = question;
  card->LockTop = lockTop;
  card->Top = top;
  card->Bootom = bottom;
  card->ITop = itop;
  card->UpArrow = arrow;
  card->SliderObj = sliderObj;
  card->UnlockBtn = unlock->gameObject();
  card->ShopBtn = shop->gameObject();
  card->uIShiny = shine;
  card->ItemBtn = button;
  // Quality 1 uses frame 1 and quality 2 frame 2 of the list below. Frame 0 is kept for locked
  // cards, so the order of the two lists has to match.
  card->colorDatas = {{1, Hex("3A6FB5"), Hex("15305A"), 1}, {2, Hex("8A48C8"), Hex("3A1A5A"), 2}};
  card->MaskSprites = {"card_frame_lock", "card_frame_rare", "card_frame_epic"};
  card->SetUpArrowActive(false);
  // The chest guide's mark on the director it introduces (shown by GuideFinger).
  Rect(root->transform(), "UINoviceFinger", {0, 0}, {kCardW, 60})->SetActive(false);
  return card;
}

// ---------------------------------------------------------------- a window of one building

void DirectorPanelWindow::InitWindow(int Id) {
  // Set before ReloadLanguage, which picks the title by this id.
  BuildingId = Id;
  ReloadLanguage();
  DirectorManager* m = Registry();
  if (m) {
    for (Director* d : m->GetDirectorsByBuilding(Id)) {
      engine::GameObject* copy = engine::Instantiate(DirectorItem.get(), ItemGroup->transform(), false);
      copy->SetActive(true);
      auto* card = copy->GetComponent<DirectorPanelItem>();
      // The list size before the card is added is the card's index, which gives its column and row
      // in the grid.
      const int i = static_cast<int>(DirectorItemList.size());
      const float rowWidth = kCardsPerRow * kCardW + (kCardsPerRow - 1) * kCardGap;
      // Columns are 164 apart and rows 204. Card 0 stands at x = -321 + 75 = -246, y = -95; card 5
      // is column 1 of row 1, so x = -82, y = -299.
      copy->rectTransform()->SetAnchoredPosition(
          {-rowWidth / 2 + kCardW / 2 + (i % kCardsPerRow) * (kCardW + kCardGap), -kCardH / 2 - (i / kCardsPerRow) * (kCardH + kCardGap)});
      card->ShowCard(d->Id(), true, d->directorState <= DirectorState::HoldButLock, !d->directorData.ChestCanOpen_NoUnlock,
                     false);
      DirectorItemList.emplace_back(card);
    }
  }
  // Rounds up to whole rows and keeps at least one, so a window without cards still has a card
  // row's height. Nine cards give (9 + 3) / 4 = 3 rows, 598 high with the gaps.
  const int rows = std::max(1, static_cast<int>((DirectorItemList.size() + kCardsPerRow - 1) / kCardsPerRow));
  ItemGroup->SetSizeDelta({kWindowWidth, rows * kCardH + (rows - 1) * kCardGap});
  // Height() reads the card group's size, so the group has to be sized on the line before.
  gameObject()->rectTransform()->SetSizeDelta({kWindowWidth, Height()});
  IsInit = true;
  IsInitSize = true;
}

float DirectorPanelWindow::Height() const { return (ItemGroup ? ItemGroup->sizeDelta().y : 0) + kWindowHead; }

void DirectorPanelWindow::ReloadLanguage() {
  engine::Text* t = BuildNameText.get();
  if (!t) return;
  // -1 stands for directors listed under no building; their window gets the "other" title.
  if (BuildingId == -1) {
    t->text = Tr("Text_Other");
  } else {
    const BuildingModel* b = UpgradeManager::IsNull() ? nullptr : UpgradeManager::Instance()->FindBuildingData(BuildingId);
    t->text = b ? Tr(b->name) : "";
  }
}

void DirectorPanelWindow::UpdateWindow() {
  for (const auto& h : DirectorItemList) {
    if (DirectorPanelItem* card = h.get()) card->UpdateCard();
  }
}

// Relies on the arrows that UpdateCard sets, so the window has to be refreshed first. A hidden
// window counts as having none.
bool DirectorPanelWindow::HaveOneUpgarde() const {
  if (!gameObject()->activeSelf()) return false;
  return std::any_of(DirectorItemList.begin(), DirectorItemList.end(),
                     [](const auto& h) { return h && h->UpArrow && h->UpArrow->activeSelf(); });
}

// ---------------------------------------------------------------- the roster

void DirectorPanel::Awake() {
  if (engine::Button* b = CloseBtn.get()) {
    b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  }
  if (engine::Button* b = GetMoreBtn.get()) {
    // The shop opens on its chests (its product type Chest).
    b->onClick.Add([] { UIManager::Instance()->ShowPopUI("ShopPanel", PanelArgs{std::string("Chest")}); }, this);
  }
  // The windows have to exist before the texts are loaded, as ReloadLanguage also renames each
  // window.
  Init();
  ReloadLanguage();
  if (!LanguageManager::IsInstanceNull()) {
    languageToken_ = LanguageManager::Instance()->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  }
}

void DirectorPanel::OnDestroy() {
  // A zero token means there is no listener to remove, and the language manager may already be
  // gone when the panel is destroyed.
  if (languageToken_ && !LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(languageToken_);
  languageToken_ = 0;
}

// Called from both Awake and ShowPanel; the flag makes sure the windows are cloned once, whichever
// comes first.
void DirectorPanel::Init() {
  if (isInit) return;
  isInit = true;
  DirectorManager* m = Registry();
  engine::GameObject* tpl = Window.get();
  if (!m || !tpl) return;
  auto add = [&](int buildingId) {
    // Copies go beside the template in the scrolling content. The template itself is not put in
    // WindowList, so Layout gives it no room.
    engine::GameObject* copy = engine::Instantiate(tpl, tpl->transform()->parent(), false);
    copy->SetActive(true);
    auto* w = copy->GetComponent<DirectorPanelWindow>();
    w->InitWindow(buildingId);
    WindowList.emplace_back(w);
  };
  if (!UpgradeManager::IsNull()) {
    // Buildings without directors get no window. The list order is also the order on screen, which
    // puts the -1 window last.
    for (const auto& b : UpgradeManager::Instance()->dicBuildingModel()) {
      if (!m->GetDirectorsByBuilding(b->id).empty()) add(b->id);
    }
  }
  if (!m->GetDirectorsByBuilding(-1).empty()) add(-1);
  // Starts hidden at scale zero, so the first ShowPanel grows the body from nothing.
  if (engine::Transform* p = Parent.get()) {
    p->gameObject()->SetActive(false);
    p->SetLocalScale({0, 0, 0});
  }
  Layout();
}

// Stacks the visible windows from the top with 20 between them, and hidden ones leave no hole. Two
// windows of one row are 190 + 65 = 255 high, so they stand at 0 and -275 and the content becomes
// 550 high.
void DirectorPanel::Layout() {
  float y = 0;
  for (const auto& h : WindowList) {
    DirectorPanelWindow* w = h.get();
    if (!w || !w->gameObject()->activeSelf()) continue;
    w->gameObject()->rectTransform()->SetAnchoredPosition({0, -y});
    y += w->Height() + 20;
  }
  if (engine::RectTransform* c = AllManagersCountent.get()) c->SetSizeDelta({kWindowWidth, y});
}

void DirectorPanel::ReloadLanguage() {
  if (auto* t = DirectorTitle.get()) t->text = Tr("Text_Director");
  if (auto* t = GetMoreText.get()) t->text = Tr("Text_GetMoreManager");
  for (const auto& h : WindowList) {
    if (DirectorPanelWindow* w = h.get(); w && w->IsInit) w->ReloadLanguage();
  }
}

void DirectorPanel::ShowPanel() {
  Init();
  // Must be set before UpdateWindow below, which returns at once while the panel is inactive.
  IsActive = true;
  engine::Transform* p = Parent.get();
  if (p) p->gameObject()->SetActive(true);
  Show(Mask, true);
  UpdateWindow();
  if (p) {
    // Stops a closing shrink that may still be running, so it doesn't work against the growth
    // started next.
    engine::Tween::Kill(p);
    engine::Tween::DOScale(p, 1.0f, 0.2f);
  }
  scrollTarget.reset();
  for (const auto& h : WindowList) {
    DirectorPanelWindow* w = h.get();
    if (!w) continue;
    w->ReReward();
    // The first window with an upgrade arrow becomes the scroll target. This holds only after
    // UpdateWindow, which brings the arrows up to date.
    if (!scrollTarget && w->HaveOneUpgarde()) scrollTarget = h;
  }
  Layout();
  // The delayed actions hold a handle instead of this, since the panel may be destroyed or closed
  // before they run; each checks for both.
  engine::Handle<DirectorPanel> self(this);
  Delay(0.1f, [self] {
    if (!self || !self->IsActive) return;
    UIManager::Instance()->ShowPopUI("ResPanel", PanelArgs{ResourcesType::Coin, ResourcesType::Diamond});
  });
  Delay(0.15f, [self] {
    DirectorPanel* panel = self.get();
    engine::RectTransform* content = panel ? panel->AllManagersCountent.get() : nullptr;
    if (!content || !panel->IsActive) return;
    content->SetAnchoredPosition({0, 0});
    if (DirectorPanelWindow* w = panel->scrollTarget.get()) {
      // The window 50 below the view's top, as far as the content reaches.
      float y = -50 - w->gameObject()->rectTransform()->anchoredPosition().y;
      const engine::RectTransform* view = content->parent() ? content->parent()->gameObject()->rectTransform() : nullptr;
      const float room = view ? std::max(0.0f, content->sizeDelta().y - view->rect().height) : 0.0f;
      // Keeps the scroll within the content. With content 1100 high in a view of 940 the room is
      // 160, so a window at -550 asks for 500 and gets 160; a window at 0 asks for -50 and gets 0.
      y = std::clamp(y, 0.0f, room);
      engine::Tween::DOAnchorPosY(content, y, 0.2f);
    }
  });
}

void DirectorPanel::HidePanel() {
  Show(Mask, false);
  // Also makes the actions ShowPanel delayed do nothing if they come due after closing.
  IsActive = false;
  UIManager::Instance()->HideUI("ResPanel");
  if (engine::Transform* p = Parent.get()) {
    engine::Tween::Kill(p);
    engine::Handle<engine::Transform> parent(p);
    // The body is switched off only once the shrink has ended, so the animation can be seen. The
    // handle covers a body destroyed in the meantime.
    engine::Tween::DOScale(p, 0.0f, 0.2f).OnComplete([parent] {
      if (engine::Transform* t = parent.get()) t->gameObject()->SetActive(false);
    });
  }
}

// Searches hidden windows too, so a card can be found while its building is still locked. Returns
// null when no window has the id.
DirectorPanelItem* DirectorPanel::CardOf(int id) const {
  for (const auto& w : WindowList) {
    if (!w) continue;
    for (const auto& c : w->DirectorItemList) {
      if (c && c->Id == id) return c.get();
    }
  }
  return nullptr;
}

// Does nothing while the panel is closed; the next ShowPanel refreshes everything anyway.
void DirectorPanel::UpdateWindow() {
  if (!IsActive) return;
  for (const auto& h : WindowList) {
    DirectorPanelWindow* w = h.get();
    if (!w) continue;
    // The -1 window has no building to unlock, so it is never hidden here. With no upgrade manager
    // every window counts as unlocked.
    const bool locked = w->BuildingId != -1 && !UpgradeManager::IsNull() &&
                        !UpgradeManager::Instance()->IsUnlockBuilding(w->BuildingId);
    w->gameObject()->SetActive(!locked);
    if (!locked) w->UpdateWindow();
  }
  // Windows may just have been hidden or shown, so the stack is closed up again.
  Layout();
}

// A second call finds the name taken and returns. The builder assigns the panel's fields at its
// end, and Awake and Init read them, so a part added to the tree has to be assigned there too.
void DirectorPanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = Stretch(parent, kName);
    root->SetActive(false);
    engine::Image* mask = Box(root->transform(), "Mask", {0, 0}, {0, 0}, {0, 0, 0, 0.6f});
    // Anchored to all four corners with zero size, the mask covers the whole root whatever the
    // screen size.
    mask->rectTransform()->SetAnchorMin({0, 0});
    mask->rectTransform()->SetAnchorMax({1, 1});
    engine::GameObject* body = Box(root->transform(), "Parent", {0, -40}, {740, 1120}, Hex("1B2A3A"))->gameObject();
    engine::Text* title = Label(body->transform(), "DirectorTitle", {0, 520}, {600, 60}, 40);
    engine::Button* close = Press(body->transform(), "CloseBtn", {320, 520}, {64, 64}, Hex("B04040"));
    close->gameObject()->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text = "X";
    engine::GameObject* view = Rect(body->transform(), "Scroll View", {0, -10}, {720, 940});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    view->AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
    // The windows scroll inside the view, not over the title and the shop button.
    view->AddComponent<engine::RectMask2D>();
    engine::GameObject* content = Rect(view->transform(), "AllManagersCountent", {0, 0}, {710, 0});
    // Anchored and pivoted at the top, the content grows downwards when Layout sets its height,
    // and a larger y scrolls further down. The scroll sums in ShowPanel depend on this.
    content->rectTransform()->SetAnchorMin({0.5f, 1});
    content->rectTransform()->SetAnchorMax({0.5f, 1});
    content->rectTransform()->SetPivot({0.5f, 1});
    scroll->content = content->rectTransform();
    scroll->horizontal = false;
    // The window template, and the card template inside it.
    engine::GameObject* window = Box(content->transform(), "Window", {0, 0}, {710, 300}, Hex("24364A"))->gameObject();
    // The same top anchor lets Layout place each window by its distance from the content's top, as
    // a negative y.
    window->rectTransform()->SetAnchorMin({0.5f, 1});
    window->rectTransform()->SetAnchorMax({0.5f, 1});
    window->rectTransform()->SetPivot({0.5f, 1});
    auto* w = window->AddComponent<DirectorPanelWindow>();
    w->BuildNameText = Label(window->transform(), "BuildNameText", {0, 0}, {680, 50}, 30);
    w->BuildNameText->rectTransform()->SetAnchorMin({0.5f, 1});
    w->BuildNameText->rectTransform()->SetAnchorMax({0.5f, 1});
    w->BuildNameText->rectTransform()->SetAnchoredPosition({0, -30});
    engine::GameObject* group = Rect(window->transform(), "ItemGroup", {0, -kWindowHead}, {710, kCardH});
    group->rectTransform()->SetAnchorMin({0.5f, 1});
    group->rectTransform()->SetAnchorMax({0.5f, 1});
    group->rectTransform()->SetPivot({0.5f, 1});
    w->ItemGroup = group->rectTransform();
    DirectorPanelItem* card = BuildDirectorCard(group->transform(), "DirectorItem");
    // The window's cards are placed from the top of its card group.
    card->gameObject()->rectTransform()->SetAnchorMin({0.5f, 1});
    card->gameObject()->rectTransform()->SetAnchorMax({0.5f, 1});
    // Both templates stay inactive; InitWindow and Init switch on the copies they make.
    card->gameObject()->SetActive(false);
    w->DirectorItem = card->gameObject();
    window->SetActive(false);
    engine::Text* moreLabel = nullptr;
    engine::Button* more = Press(body->transform(), "GetMoreBtn", {0, -510}, {360, 76}, Hex("E0A030"), &moreLabel);
    moreLabel->color = Hex("3A2506");  // dark on the orange
    auto* panel = root->AddComponent<DirectorPanel>();
    panel->Mask = mask->gameObject();
    panel->Parent = body->transform();
    panel->Window = window;
    panel->AllManagersCountent = content->rectTransform();
    panel->CloseBtn = close;
    panel->GetMoreBtn = more;
    panel->DirectorTitle = title;
    panel->GetMoreText = moreLabel;
    return root;
  });
}

}  // namespace driftholm
