/*
 * Runs the reveal of a chest's rewards: the chest slides down and opens, cards fly into a grid and
 * turn over in order, and a banner introduces a director that is new. ShowPanel fills the cards, a
 * tap runs StartOpenChest, and tweens lead on to ShowItemAnimation and then the FlipSequence
 * coroutine. Cards and coroutine talk through flags on ChestPlane: IsOpenCard while a card turns,
 * ShowNewEnd once the banner is dismissed, SpeedUpOpenChestItem after the player skips ahead.
 * HidePanel stops the tweens and the coroutine and resets flags and widgets for the next chest.
 */
#include "game/panels/ChestPlane.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorWidgets.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using namespace director_widgets;

namespace {
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}
bool Shown(const engine::Handle<engine::GameObject>& o) { return o && o->activeSelf(); }
void Delay(float seconds, std::function<void()> fn) {
  if (GameManager* gm = upgrade_outlets::ExistingGameManager()) gm->DelayAction(seconds, std::move(fn));
}
constexpr float kSlideSeconds = 0.5f;
constexpr float kFlyStagger = 0.25f;
}  // namespace

// ---------------------------------------------------------------- the chest model

void ChestBox::OpenChest(int type, bool NeedRest) {
  // With NeedRest false the other boxes stay as they are. The match becomes NowBox, which both
  // opening methods work on, so this has to come before them; with no match NowBox keeps its
  // earlier value.
  if (NeedRest) {
    for (auto& m : chestModels) Show(m.Box, false);
  }
  for (auto& m : chestModels) {
    if (static_cast<int>(m.type) != type) continue;
    Show(m.Box, true);
    NowBox = m.Box;
  }
  if (engine::GameObject* box = NowBox.get()) {
    if (auto* a = box->GetComponentInChildren<engine::Animator>()) a->Play("Idle", 0);
  }
  played.push_back("Idle");
}

void ChestBox::OpenNowBoxChest() {
  if (engine::GameObject* box = NowBox.get()) {
    if (auto* a = box->GetComponentInChildren<engine::Animator>()) a->SetTrigger("Open");
  }
  played.push_back("Open");
}

void ChestBox::OpenNowBoxChestSpeedUp() {
  if (engine::GameObject* box = NowBox.get()) {
    if (auto* a = box->GetComponentInChildren<engine::Animator>()) a->Play("Open", 1);
  }
  played.push_back("Open end");
}

// ---------------------------------------------------------------- one reveal card

void ChestCoachItem::Init(int Id, bool isNew, int number) {
  // Cards are reused, so what an earlier reward left is set again here. Bg holds the card's face
  // and stays off until the turn; ShowMoveScale makes the card itself active later.
  Show(m_Director, true);
  Show(m_Res, false);
  for (auto* fx : {&FX_Star1, &FX_Star2, &FX_Star3}) Show(*fx, false);
  Show(Bg, false);
  IsNew = isNew;
  RewardId = Id;
  if (DirectorPanelItem* card = directorCard.get()) card->ShowCard(Id, false, false, false, false);
  DirectorManager* m = DirectorManager::Existing();
  Quality = m ? m->GetDirectorQuality(Id) : 0;
  if (auto* t = Number.get()) t->text = "X" + std::to_string(number);
}

void ChestCoachItem::Init(int resType, const Currency& number) {
  Show(m_Res, true);
  Show(m_Director, false);
  for (auto* fx : {&FX_Star1, &FX_Star2, &FX_Star3}) Show(*fx, false);
  Show(Bg, false);
  if (auto* i = resIcon.get()) i->sprite = "icon_" + std::string(ToName(static_cast<ResourcesType>(resType)));
  // These resets keep a resource card from showing the star or banner of a director that used the
  // same card earlier.
  IsNew = false;
  Quality = 0;
  RewardId = 0;
  if (auto* t = Number.get()) t->text = "X" + number.GetValueNumber();
}

// The card starts at (0, 250) in full size, and position and scale share one delay so they move
// together. For the tenth card, index 9, the flight starts after 2.25 seconds and ends at 2.75,
// when done runs.
void ChestCoachItem::ShowMoveScale(int index, engine::Vec2 to, float scale, std::function<void()> done) {
  gameObject()->SetActive(true);
  engine::RectTransform* r = gameObject()->rectTransform();
  r->SetAnchoredPosition({0, 250});
  transform()->SetLocalScale({1, 1, 1});
  const float delay = kFlyStagger * static_cast<float>(index);
  MoveTween = engine::Tween::DOAnchorPos(r, to, 0.5f).SetDelay(delay);
  if (done) MoveTween.OnComplete(std::move(done));
  ScaleTween = engine::Tween::DOScale(transform(), scale, 0.5f).SetDelay(delay);
}

void ChestCoachItem::KillMoveScale() {
  MoveTween.Kill();
  ScaleTween.Kill();
}

// The card turns edge-on at 90 degrees, where switching Bg on doesn't show, then turns back, one
// second in all. IsOpenCard stays true until the end, and FlipSequence waits on it. The callbacks
// hold a handle because the card may be gone by then.
void ChestCoachItem::OpenCard() {
  if (chestPlane) chestPlane->IsOpenCard = true;
  engine::Handle<ChestCoachItem> self(this);
  engine::Sequence seq = engine::Tween::NewSequence(transform());
  seq.Append(engine::Tween::DOLocalRotate(transform(), {0, 90, 0}, 0.5f));
  seq.AppendCallback([self] {
    if (self) Show(self->Bg, true);
  });
  seq.Append(engine::Tween::DOLocalRotate(transform(), {0, 0, 0}, 0.5f));
  seq.OnComplete([self] {
    ChestCoachItem* c = self.get();
    if (!c) return;
    c->FXStarPlay();
    c->EndJudgeIsNew(0.5f);
    if (c->chestPlane) c->chestPlane->IsOpenCard = false;
  });
  OpenTween = seq;
}

// Replaces the running turn with a quick one. If the face is already up, only the turn back is
// left, 0.05 seconds; otherwise both halves take 0.1. The ending belonged to the killed sequence,
// so the star, the banner and the clearing of IsOpenCard are repeated here.
void ChestCoachItem::ClickEndOpenCard() {
  OpenTween.Kill();
  engine::Handle<ChestCoachItem> self(this);
  engine::Sequence seq = engine::Tween::NewSequence(transform());
  if (!Shown(Bg)) {
    seq.Append(engine::Tween::DOLocalRotate(transform(), {0, 90, 0}, 0.05f));
    seq.AppendCallback([self] {
      if (self) Show(self->Bg, true);
    });
  }
  seq.Append(engine::Tween::DOLocalRotate(transform(), {0, 0, 0}, 0.05f));
  seq.OnComplete([self] {
    ChestCoachItem* c = self.get();
    if (!c) return;
    c->FXStarPlay();
    c->EndJudgeIsNew(0.1f);
    if (c->chestPlane) c->chestPlane->IsOpenCard = false;
  });
  OpenTween = seq;
}

void ChestCoachItem::FXStarPlay() {
  if (Quality == 2) Show(FX_Star3, true);
  if (Quality == 1) Show(FX_Star2, true);
}

// Returns whether the reward counts as new. The id is copied now, since HidePanel sets RewardId
// back to 0 and the card may be refilled before the delay is over.
bool ChestCoachItem::EndJudgeIsNew(float time) {
  if (!IsNew) return false;
  engine::Handle<ChestCoachItem> self(this);
  const int id = RewardId;
  Delay(time, [self, id] {
    if (ChestCoachItem* c = self.get(); c && c->chestPlane) c->chestPlane->ShowWhitePlane(id);
  });
  return true;
}

// ---------------------------------------------------------------- the panel

void ChestPlane::Awake() {
  if (auto* b = IdleWaitClickBtn.get()) b->onClick.Add([this] { StartOpenChest(); }, this);
  if (auto* b = SpeedUpBtn.get()) b->onClick.Add([this] { SpeedUpStartOpenChest(); }, this);
  if (auto* b = NewCoachNextBtn.get()) b->onClick.Add([this] { NewCoachNext(); }, this);
  if (auto* b = NewCoachEndBtn.get()) b->onClick.Add([this] { NewCoachAnimationEnd(); }, this);
  if (auto* b = CloseUI.get()) b->onClick.Add([this] { ResetPanel(); }, this);
  // Without this link a card can't report IsOpenCard or ask for the banner. EnsureCards sets it
  // for the clones.
  for (const auto& h : ItemList) {
    if (ChestCoachItem* c = h.get()) c->chestPlane = this;
  }
  ReloadTexts();
}

void ChestPlane::ReloadTexts() {
  const std::string tap = Tr("task_TapToContinue"), got = Tr("ChestPanel_YouGet");
  for (const auto& t : {WaitClickBtnText, NewCoachNextText, CloseUIText}) {
    if (t) t->text = tap;
  }
  for (const auto& t : {CoachYouGetText, NewCoachYouGetText}) {
    if (t) t->text = got;
  }
}

// The values centre a row on x = 0: two cards stand at -130 and 130, four at -255, -85, 85 and
// 255. A count of five or more takes the default, from -295 to 295 in steps of 147.5. From four
// cards on they shrink to 0.6.
void ChestPlane::GetCardSizeAndPos(int Count, float& size, float& start, float& step) {
  switch (Count) {
    case 1: size = 1, start = 0, step = 0; break;
    case 2: size = 1, start = -130, step = 260; break;
    case 3: size = 1, start = -245, step = 245; break;
    case 4: size = 0.6f, start = -255, step = 170; break;
    default: size = 0.6f, start = -295, step = 147.5f; break;
  }
}

// Rows hold five cards and lie 220 apart. Of ten cards, index 7 is column 2 of row 1, so x = -295
// + 2 * 147.5 = 0 and y = 250 - 220 = 30.
engine::Vec2 ChestPlane::GridPosition(int index, int count) {
  float size = 1, start = 0, step = 0;
  GetCardSizeAndPos(count, size, start, step);
  return {start + step * static_cast<float>(index % 5), 250.0f - 220.0f * static_cast<float>(index / 5)};
}

// Rounds up to whole rows and leaves out the first: 5 cards give 0, 6 give 1, 11 give 2. The
// result is held between 0 and 2, which covers an empty chest and limits how far the layout
// shifts.
int ChestPlane::ExtraRows(int count) {
  const int rows = (count + 4) / 5;
  return std::min(std::max(rows - 1, 0), 2);
}

// Dead handles go first so that the front card is one that can be cloned. With no card left there
// is nothing to clone, and ShowPanel then cuts NowShowCount to the list's size.
void ChestPlane::EnsureCards(int count) {
  std::erase_if(ItemList, [](const auto& h) { return !h; });
  if (ItemList.empty()) return;
  while (static_cast<int>(ItemList.size()) < count) {
    engine::GameObject* first = ItemList.front()->gameObject();
    engine::GameObject* copy = engine::Instantiate(first, first->transform()->parent(), false);
    copy->SetName("Item_" + std::to_string(ItemList.size()));
    auto* c = copy->GetComponent<ChestCoachItem>();
    c->chestPlane = this;
    copy->SetActive(false);
    ItemList.emplace_back(c);
  }
}

void ChestPlane::ShowPanel(const PanelArgs& paramArray) {
  ReloadTexts();
  std::vector<ChestDirectorCard> cards;
  std::vector<ResData> resources;
  if (paramArray.size() > 0) {
    // any_cast matches the exact type: argument 0 must be a vector of ChestDirectorCard and
    // argument 1 a vector of ResData. Anything else counts as an empty list.
    if (const auto* v = std::any_cast<std::vector<ChestDirectorCard>>(&paramArray[0])) cards = *v;
  }
  if (paramArray.size() > 1) {
    if (const auto* v = std::any_cast<std::vector<ResData>>(&paramArray[1])) resources = *v;
  }
  Show(Main, true);
  NowShowCount = static_cast<int>(resources.size() + cards.size());
  EnsureCards(NowShowCount);
  // Keeps the count within ItemList, which the later loops index without a bounds check.
  NowShowCount = std::min<int>(NowShowCount, static_cast<int>(ItemList.size()));
  int i = 0;
  for (const ResData& r : resources) {
    if (i >= NowShowCount) break;
    ItemList[i++]->Init(static_cast<int>(r.eType), r.GetCurrency());
  }
  for (const ChestDirectorCard& c : cards) {
    if (i >= NowShowCount) break;
    ItemList[i++]->Init(c.id, c.isNew, c.count);
  }
}

void ChestPlane::StartOpenChest() {
  const int k = ExtraRows(NowShowCount);
  if (engine::RectTransform* chest = ChestImage.get()) {
    engine::Handle<ChestPlane> self(this);
    // The chest slides for 0.5 seconds and opens, OpenChestItemAnimator shows 0.5 later and the
    // cards set off 1.0 after that, 2 seconds from the tap. Tween and sequence are both stored so
    // that the speed-up and HidePanel can cut the run off at either stage.
    ChestImageTween = engine::Tween::DOAnchorPos(chest, {0, -248.0f - 45.0f * k}, kSlideSeconds).OnComplete([self] {
      ChestPlane* p = self.get();
      if (!p) return;
      if (ChestBox* box = p->chestBox.get()) box->OpenNowBoxChest();
      engine::Sequence seq = engine::Tween::NewSequence(p);
      seq.AppendInterval(0.5f);
      seq.AppendCallback([self] {
        if (ChestPlane* q = self.get()) Show(q->OpenChestItemAnimator, true);
      });
      seq.AppendInterval(1.0f);
      seq.AppendCallback([self] {
        if (ChestPlane* q = self.get()) q->ShowItemAnimation();
      });
      p->ChestImageSeq = seq;
    });
  }
  // The grid rises by 90 for each extra row while the chest sinks by 45: ten cards give k = 1, so
  // the grid goes to 90 and the chest to -293.
  if (engine::RectTransform* grid = CoachItemMgr.get()) grid->SetAnchoredPosition({0, 90.0f * k});
  if (auto* b = IdleWaitClickBtn.get()) b->gameObject()->SetActive(false);
  if (auto* b = SpeedUpBtn.get()) b->gameObject()->SetActive(true);
}

void ChestPlane::ShowItemAnimation() {
  Show(ItemYouGetText, true);
  float scale = 1, start = 0, step = 0;
  GetCardSizeAndPos(NowShowCount, scale, start, step);
  engine::Handle<ChestPlane> self(this);
  for (int i = 0; i < NowShowCount; ++i) {
    std::function<void()> done;
    // The last card has the longest delay and lands last, so its completion starts the flips. With
    // no cards nothing lands, hence the direct call below.
    if (i == NowShowCount - 1) done = [self] {
      if (ChestPlane* p = self.get()) p->StartFlips();
    };
    ItemList[i]->ShowMoveScale(i, GridPosition(i, NowShowCount), scale, std::move(done));
  }
  if (NowShowCount == 0) StartFlips();
}

// Reached both from the last landing and from the speed-up; the flag lets one coroutine start per
// showing, until HidePanel clears it.
void ChestPlane::StartFlips() {
  if (flipsStarted_) return;
  flipsStarted_ = true;
  StartCoroutine(FlipSequence(this));
}

engine::Routine FlipSequence(ChestPlane* self) {
  self->IsOnShowAllItem = true;
  for (int i = 0; i < self->NowShowCount; ++i) {
    engine::Handle<ChestCoachItem> card(self->ItemList[i].get());
    if (!card) continue;
    bool isNew = card->IsNew;
    if (!self->SpeedUpOpenChestItem) {
      card->OpenCard();
      // Checks the speed-up flag frame by frame, so a tap in mid-turn finishes this card quickly.
      // Either way the loop goes on only when IsOpenCard is false.
      while (true) {
        if (self->SpeedUpOpenChestItem) {
          if (ChestCoachItem* c = card.get()) c->ClickEndOpenCard();
          engine::WaitUntil flipped{[self] { return !self->IsOpenCard; }};
          co_await flipped;
          break;
        }
        if (!self->IsOpenCard) break;
        co_await engine::NextFrame{};
      }
    } else {
      // Once sped up, the loop doesn't wait for the quick turn, so the cards up to the next new
      // director turn together.
      card->ClickEndOpenCard();
    }
    if (isNew) {
      // Lowered before the wait, as the banner comes a moment later through the card's
      // EndJudgeIsNew; NewCoachNext raises it again. A new director therefore halts the reveal
      // even when it is sped up.
      self->ShowNewEnd = false;
      engine::WaitUntil dismissed{[self] { return self->ShowNewEnd; }};
      co_await dismissed;
    }
  }
  self->IsOnShowAllItem = false;
  if (auto* b = self->SpeedUpBtn.get()) b->gameObject()->SetActive(false);
  co_await engine::WaitForSeconds{0.5f};
  if (auto* b = self->CloseUI.get()) b->gameObject()->SetActive(true);
}

// The banner is switched on before the director is looked up, so even with an unknown id the
// player can dismiss it and release FlipSequence.
void ChestPlane::ShowWhitePlane(int id) {
  Show(NewCoach, true);
  bannersShown.push_back(id);
  DirectorManager* m = DirectorManager::Existing();
  Director* d = m ? m->GetDiretor(id) : nullptr;
  if (!d) return;
  if (auto* icon = NewCoachIcon.get()) {
    icon->sprite = m->GetDiretorIconSprite(id) ? d->directorData.headIconName : "";
    const auto& at = d->directorData.UpgradeIconVec2;
    // The data is an offset from the icon's built place at y 60: {10, 20} becomes (10, 80). A list
    // with fewer than two values leaves the position alone.
    if (at.size() >= 2) icon->rectTransform()->SetAnchoredPosition({at[0], at[1] + 60});
  }
  if (auto* t = NewCoachName.get()) t->text = d->GetDirectorNameText();
  for (const CoachQColorData& c : coachQColorDatas) {
    if (c.Quilty != d->directorData.quality) continue;
    if (auto* bg = ShowBg.get()) bg->color = c.gradientColor;
    if (auto* t = NewCoachRarity.get()) {
      t->text = Tr(c.LanguageId);
      t->color = c.TextColor;
    }
    break;
  }
}

void ChestPlane::NewCoachAnimationEnd() {
  // The banner's opening jumps to its end; it has no other state to finish here.
}

void ChestPlane::NewCoachNext() {
  ShowNewEnd = true;
  Show(NewCoach, false);
}

// Jumps to the layout in which the normal run would end, using the same ExtraRows and GridPosition
// values. Further taps do nothing until HidePanel clears the flag.
void ChestPlane::SpeedUpStartOpenChest() {
  if (SpeedUpOpenChestItem) return;
  // Both have to go, or the slide would keep moving the chest and the sequence would still call
  // ShowItemAnimation and send the placed cards flying again.
  ChestImageTween.Kill();
  ChestImageSeq.Kill();
  const int k = ExtraRows(NowShowCount);
  if (engine::RectTransform* chest = ChestImage.get()) chest->SetAnchoredPosition({0, -248.0f - 45.0f * k});
  if (engine::RectTransform* grid = CoachItemMgr.get()) grid->SetAnchoredPosition({0, 90.0f * k});
  if (ChestBox* box = chestBox.get()) box->OpenNowBoxChestSpeedUp();
  Show(ItemYouGetText, true);
  float scale = 1, start = 0, step = 0;
  GetCardSizeAndPos(NowShowCount, scale, start, step);
  for (int i = 0; i < NowShowCount; ++i) {
    ChestCoachItem* c = ItemList[i].get();
    c->gameObject()->SetActive(true);
    c->KillMoveScale();
    c->gameObject()->rectTransform()->SetAnchoredPosition(GridPosition(i, NowShowCount));
    c->transform()->SetLocalScale({scale, scale, scale});
  }
  // Set before StartFlips so that a new coroutine uses the quick turn from the first card; one
  // already running sees it at its next check.
  SpeedUpOpenChestItem = true;
  StartFlips();
  if (AudioManager::instance) AudioManager::instance->PlaySfx(AudioManager::instance->unlock, 0, 1);
}

void ChestPlane::ResetPanel() { UIManager::Instance()->HideUI(kName); }

void ChestPlane::HidePanel() {
  Show(Main, false);
  // Without this a waiting FlipSequence would go on once ShowNewEnd turns true below, and would
  // turn cards of a closed panel.
  StopAllCoroutines();
  flipsStarted_ = false;
  ChestImageTween.Kill();
  ChestImageSeq.Kill();
  if (engine::RectTransform* chest = ChestImage.get()) chest->SetAnchoredPosition({0, 0});
  if (auto* b = IdleWaitClickBtn.get()) b->gameObject()->SetActive(true);
  if (auto* b = SpeedUpBtn.get()) b->gameObject()->SetActive(false);
  for (const auto& h : ItemList) {
    if (ChestCoachItem* c = h.get()) {
      c->KillMoveScale();
      c->OpenTween.Kill();
      // A turn cut short leaves the card at an angle, so the rotation is put back for its next
      // use.
      c->transform()->SetLocalEulerAngles({0, 0, 0});
      c->gameObject()->SetActive(false);
      c->RewardId = 0;
    }
  }
  Show(ItemYouGetText, false);
  Show(OpenChestItemAnimator, false);
  Show(NewCoach, false);
  if (auto* b = CloseUI.get()) b->gameObject()->SetActive(false);
  IsOnShowAllItem = false;
  SpeedUpOpenChestItem = false;
  IsOpenCard = false;
  ShowNewEnd = true;
  if (revealEnded) revealEnded();
  if (chestGuideStep2) chestGuideStep2();
}

void ChestPlane::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = Stretch(parent, kName);
    root->SetActive(false);
    auto* p = root->AddComponent<ChestPlane>();
    engine::GameObject* main = Stretch(root->transform(), "Main");
    main->AddComponent<engine::Image>()->color = {0.02f, 0.05f, 0.1f, 0.85f};
    p->Main = main;
    p->ChestImage = Box(main->transform(), "ChestImage", {0, 0}, {260, 220}, Hex("8A5A2A"))->rectTransform();
    engine::Text* wait = nullptr;
    p->IdleWaitClickBtn = Press(main->transform(), "IdleWaitClickBtn", {0, -400}, {420, 80}, Hex("2B6E9A"), &wait);
    p->WaitClickBtnText = wait;
    engine::Text* speed = nullptr;
    p->SpeedUpBtn = Press(main->transform(), "SpeedUpBtn", {260, -560}, {180, 70}, Hex("5A5F6E"), &speed);
    speed->text = Tr("Text_SpeedUp");
    p->SpeedUpBtn->gameObject()->SetActive(false);
    engine::Text* close = nullptr;
    p->CloseUI = Press(main->transform(), "CloseUI", {0, -560}, {420, 80}, Hex("3FAE4A"), &close);
    p->CloseUIText = close;
    p->CloseUI->gameObject()->SetActive(false);
    p->OpenChestItemAnimator = Box(main->transform(), "OpenChestItemAnimator", {0, 120}, {520, 520}, {1, 0.9f, 0.5f, 0.25f})->gameObject();
    p->OpenChestItemAnimator->SetActive(false);
    engine::Text* got = Label(main->transform(), "ItemYouGetText", {0, 470}, {600, 60}, 40);
    p->ItemYouGetText = got->gameObject();
    p->CoachYouGetText = got;
    got->gameObject()->SetActive(false);
    engine::GameObject* grid = Rect(main->transform(), "CoachItemMgr", {0, 0}, {750, 900});
    p->CoachItemMgr = grid->rectTransform();
    for (int i = 0; i < 10; ++i) {
      engine::GameObject* item = Rect(grid->transform(), "Item_" + std::to_string(i), {0, 250}, {220, 280});
      auto* c = item->AddComponent<ChestCoachItem>();
      // The director card, the resource icon and the count hang under Bg, so hiding Bg blanks the
      // face. The stars hang on the item itself and are switched separately.
      c->Bg = Box(item->transform(), "Bg", {0, 0}, {220, 280}, Hex("2B3446"))->gameObject();
      engine::GameObject* director = Rect(c->Bg->transform(), "m_Director", {0, 20}, {150, 190});
      c->directorCard = BuildDirectorCard(director->transform(), "Card");
      c->m_Director = director;
      engine::GameObject* res = Rect(c->Bg->transform(), "m_Res", {0, 20}, {150, 150});
      c->resIcon = Box(res->transform(), "resIcon", {0, 0}, {120, 120}, engine::Color::white());
      c->m_Res = res;
      c->Number = Label(c->Bg->transform(), "Number", {0, -110}, {200, 44}, 30);
      c->FX_Star1 = Box(item->transform(), "FX_Star1", {0, 150}, {40, 40}, Hex("FFFFFF"))->gameObject();
      c->FX_Star2 = Box(item->transform(), "FX_Star2", {0, 150}, {60, 40}, Hex("7FC4FF"))->gameObject();
      c->FX_Star3 = Box(item->transform(), "FX_Star3", {0, 150}, {80, 40}, Hex("E0A0FF"))->gameObject();
      item->SetActive(false);
      p->ItemList.emplace_back(c);
    }
    // The new-director banner.
    engine::GameObject* banner = Stretch(main->transform(), "NewCoach");
    p->ShowBg = banner->AddComponent<engine::Image>();
    p->ShowBg->color = Hex("25467A");
    p->NewCoach = banner;
    p->NewCoachYouGetText = Label(banner->transform(), "NewCoachYouGetText", {0, 420}, {600, 60}, 40);
    Label(banner->transform(), "Title", {0, 340}, {600, 60}, 44)->text = Tr("Text_NewDirector");
    p->NewCoachIcon = Box(banner->transform(), "NewCoachIcon", {0, 60}, {300, 300}, engine::Color::white());
    p->NewCoachName = Label(banner->transform(), "NewCoachName", {0, -150}, {600, 60}, 44);
    p->NewCoachRarity = Label(banner->transform(), "NewCoachRarity", {0, -220}, {400, 50}, 32);
    engine::Text* next = nullptr;
    p->NewCoachNextBtn = Press(banner->transform(), "NewCoachNextBtn", {0, -420}, {420, 80}, Hex("3FAE4A"), &next);
    p->NewCoachNextText = next;
    p->NewCoachEndBtn = Press(banner->transform(), "NewCoachEndBtn", {0, 0}, {300, 300}, {0, 0, 0, 0});
    banner->SetActive(false);
    p->coachQColorDatas = {{1, Hex("25467A"), "Coach_Rare", Hex("7FC4FF")}, {2, Hex("4B2A6E"), "Coach_Epic", Hex("E0A0FF")}};
    return root;
  });
}

}  // namespace driftholm
