/*
 * Builds the star-level panel and fills it each time it is shown. RegisterPrefab makes the widgets
 * and stores handles to them; ShowPanel then reads the star manager, the survivors of the current
 * world and the camp, and writes bars, texts and cards. survivorSceneItemList is both the pool of
 * cards and their order on screen: NewCard adds to it when the roster outgrows it, spare cards are
 * hidden rather than destroyed, and Sort rewrites it. While the panel is visible, StatusRefresh
 * updates the card of a character whose status changed and sorts again.
 */
#include "game/progression/missions/StarLevelPanel.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/actors/Character.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/core/Ids.h"
#include "game/buildings/camp/Camp.h"
#include "game/core/CoreLinks.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameManager.h"
#include "game/panels/PanelWidgets.h"
#include "game/panels/SurvivorCard.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using widgets::AddButton;
using widgets::AddText;
using widgets::Rect;

// Null for a null item and also for a card that has no survivor yet; callers treat both alike.
const Survivor* CardOf(const SurvivorItem* item) { return item ? item->survivor.get() : nullptr; }

// Returns the fill, not the track, so the caller can drive it with SetFillAmount. It starts empty,
// and neither image takes raycasts, so the bar does not catch taps.
engine::Image* FillBar(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size, const char* sprite) {
  engine::GameObject* track = Rect(parent, name, pos, size);
  widgets::AddImage(track, engine::Color::white(), "bar_bg")->raycastTarget = false;
  engine::GameObject* fill = Rect(track->transform(), "Fill", {0, 0}, size);
  engine::Image* image = widgets::AddImage(fill, engine::Color::white(), sprite);
  image->type = engine::Image::Type::Filled;
  image->fillMethod = engine::Image::FillMethod::Horizontal;
  image->raycastTarget = false;
  image->SetFillAmount(0);
  return image;
}
}  // namespace

// A card with a survivor goes before one without, and two without count as equal, which keeps the
// strict ordering std::stable_sort requires. Quality 4 with type 7 comes before quality 3 with
// type 1; at equal quality, type 1 comes before type 7.
bool StarComParer::operator()(const SurvivorItem* a, const SurvivorItem* b) const {
  const Survivor* x = CardOf(a);
  const Survivor* y = CardOf(b);
  if (!x || !y) return x != nullptr;
  if (x->quality != y->quality) return static_cast<int>(x->quality) > static_cast<int>(y->quality);
  return static_cast<int>(x->type) < static_cast<int>(y->type);
}

void StarLevelPanel::Init() {
  if (isInit) return;
  if (auto* b = closeBtn.get()) b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  if (auto* b = getMoreBtn.get()) {
    b->onClick.Add(
        [] {
          UIManager::Instance()->HideUI(kName);
          if (SurvivorGameManager::Instance()->isReady) {
            UIManager::Instance()->ShowUI("SurvivorPanel", PanelArgs{1});
          } else {
            UIManager::Instance()->ShowUI("SurvivorTips");
          }
        },
        this);
  }
  // Raised with the character concerned, whether or not the panel is on screen; StatusRefresh does
  // the filtering.
  RaftCharPathManager::StatusRefreshAction.Add([this](Character* c) { StatusRefresh(c); }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { SetTexts(); }, this);
}

// Runs at every show and again when the language reloads, so an open panel changes its words at
// once. The numbers are not touched here; ShowPanel writes those.
void StarLevelPanel::SetTexts() {
  if (auto* t = txtTitle.get()) t->text = LinkText("Star");
  if (auto* t = txtExp.get()) t->text = LinkText("StarEXP");
  if (auto* t = txtSurvivors.get()) t->text = LinkText("Text_YoursSurvivors");
  if (engine::Text* t = getMoreBtn ? widgets::LabelOf(getMoreBtn.get()) : nullptr) t->text = LinkText("ResTips_ShowMore");
}

// Adds one blank card at the end of the list. It has no survivor and no place of its own yet:
// ShowPanel fills it and Sort positions it. The name takes the list's size before the card is
// added, so the first is SurvivorItem_0.
SurvivorItem* StarLevelPanel::NewCard() {
  engine::GameObject* slot = Rect(contentTrans.get(), ("SurvivorItem_" + std::to_string(survivorSceneItemList.size())).c_str(),
                                  {0, 0}, {200, 290});
  // Cards are laid out from the top of the list.
  slot->rectTransform()->SetAnchorMin({0.5f, 1});
  // Sort places cards by negative offsets from the top edge, which this anchor makes independent
  // of the content's height.
  slot->rectTransform()->SetAnchorMax({0.5f, 1});
  // A 200 by 290 card becomes 240 by 348, which fits a cell of 290 by 372 with 50 to spare across
  // and 24 down.
  slot->transform()->SetLocalScale({1.2f, 1.2f, 0});
  auto* item = slot->AddComponent<SurvivorItem>();
  survivorSceneItemList.emplace_back(item);
  // The roster's cards are for looking, not picking: their tick goes once the card has built.
  engine::Handle<SurvivorItem> h(item);
  // The wait is the length of the current frame, so the tick is hidden about one frame later. The
  // handle covers a card destroyed in between.
  const float frame = static_cast<float>(engine::Runtime::Current().deltaTime());
  GameManager::Instance()->DelayAction(frame, [h] {
    if (SurvivorItem* i = h.get()) i->Card()->HideTickEffect();
  });
  return item;
}

void StarLevelPanel::ShowPanel() {
  if (!isInit) Init();
  if (auto* p = panel.get()) p->SetActive(true);
  isActive = true;
  SetTexts();
  // The panel may be closed within the tenth of a second before the resource bar opens. HidePanel
  // would then have run already, and without the isActive test the bar would open with no panel to
  // close it.
  engine::Handle<StarLevelPanel> self(this);
  GameManager::Instance()->DelayAction(0.1f, [self] {
    if (!self || !self->isActive) return;
    UIManager::Instance()->ShowPopUI(
        "ResPanel", PanelArgs{std::vector<ResourcesType>{ResourcesType::Coin, ResourcesType::Diamond, ResourcesType::Wood,
                                                         ResourcesType::Food, ResourcesType::Gear, ResourcesType::Metal},
                              std::string(kName)});
  });
  const auto survivors = SurvivorManager::Instance()->GetSurvivors(CurrentWorldId());
  while (survivorSceneItemList.size() < survivors.size()) NewCard();
  // Cards and survivors are paired by plain index, whatever card held whom before; the final Sort
  // puts them in order.
  for (std::size_t i = 0; i < survivors.size(); ++i) {
    SurvivorItem* item = survivorSceneItemList[i].get();
    if (!item) continue;
    item->gameObject()->SetActive(true);
    item->RefreshSurvivorSecene(survivors[i].survivorId, survivors[i].uniqueId);
  }
  // Cards left over from a larger roster would show someone who left.
  for (std::size_t i = survivors.size(); i < survivorSceneItemList.size(); ++i) {
    if (SurvivorItem* item = survivorSceneItemList[i].get()) item->gameObject()->SetActive(false);
  }
  StarLevelManager* star = StarLevelManager::Instance();
  // A row cost of zero or less arrives here as 1, so the text does not show a zero maximum.
  const int maxExp = star->GetCurMaxExp().GetValueInt();
  const float p = star->GetSceneProgress();
  if (auto* i = starExp1Img.get()) i->SetFillAmount(p);
  if (auto* i = starExp2Img.get()) i->SetFillAmount(p);
  // The first number is worked back from the progress: 0.25 of 200 gives "50/200". At the top
  // level the progress is 1, so it reads "200/200" whatever the wallet holds.
  if (auto* t = starExpValueText.get()) t->text = std::to_string(static_cast<int>(p * static_cast<float>(maxExp))) + "/" + std::to_string(maxExp);
  // The cast gives null when there is no camp to be had, and the count and its bar then keep what
  // they showed before.
  if (auto* camp = dynamic_cast<Camp*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Camp))) {
    if (auto* t = survivorsValueText.get()) t->text = std::to_string(survivors.size()) + "/" + engine::ToText(camp->totalSurvivor);
    if (auto* i = survivorImg.get()) {
      // Six survivors with room for eight fill 0.75 of the bar. The test avoids dividing by a room
      // of zero.
      i->SetFillAmount(camp->totalSurvivor > 0 ? static_cast<float>(survivors.size()) / camp->totalSurvivor : 0);
    }
  }
  if (auto* t = starLevelText.get()) t->text = std::to_string(star->GetStarLevel());
  // Last, because the order depends on the survivors and the active flags set above.
  Sort();
}

// Does nothing unless the panel is visible. Hidden cards are passed over because they may still
// hold the survivor they were last filled with, and the match is on the unique id, which tells
// apart two survivors sharing a survivorId.
void StarLevelPanel::StatusRefresh(Character* character) {
  engine::GameObject* p = panel.get();
  if (!character || !p || !p->activeInHierarchy()) return;
  for (const auto& h : survivorSceneItemList) {
    SurvivorItem* item = h.get();
    const Survivor* card = CardOf(item);
    if (card && item->gameObject()->activeSelf() && card->uniqueId == character->id) item->RefreshWorkStatus(card->survivorId, card->uniqueId);
  }
  Sort();
}

// Gathers the cards that still exist, orders them, then rebuilds the list, the sibling order and
// the positions from that one result. Handles to destroyed cards drop out of the list here.
void StarLevelPanel::Sort() {
  std::vector<SurvivorItem*> cards;
  for (const auto& h : survivorSceneItemList) {
    if (SurvivorItem* i = h.get()) cards.push_back(i);
  }
  // A stable sort keeps cards of equal quality and type in their places, so a status refresh does
  // not make them swap.
  std::stable_sort(cards.begin(), cards.end(), [](SurvivorItem* a, SurvivorItem* b) {
    // Hidden cards go last.
    if (a->gameObject()->activeSelf() != b->gameObject()->activeSelf()) return a->gameObject()->activeSelf();
    return StarComParer{}(a, b);
  });
  survivorSceneItemList.clear();
  int shown = 0;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    survivorSceneItemList.emplace_back(cards[i]);
    cards[i]->transform()->SetSiblingIndex(static_cast<int>(i));
    // Card 5 lands in column 1 of row 2: x is (1 - 0.5) * 290 = 145 and y is -186 - 2 * 372 =
    // -930, the centre of its cell.
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    cards[i]->gameObject()->rectTransform()->SetAnchoredPosition(
        {(static_cast<float>(col) - (kColumns - 1) / 2.0f) * kCellWidth, -kCellHeight / 2 - static_cast<float>(row) * kCellHeight});
    shown += cards[i]->gameObject()->activeSelf() ? 1 : 0;
  }
  if (engine::Transform* content = contentTrans.get()) {
    auto* r = content->gameObject()->rectTransform();
    // Hidden cards do not count, so the list scrolls no further than the visible ones. Five shown
    // cards round up to three rows, 3 * 372 + 20 = 1136; the width stays as it was.
    r->SetSizeDelta({r->sizeDelta().x, kCellHeight * static_cast<float>((shown + kColumns - 1) / kColumns) + 20});
  }
}

// Clearing isActive also calls off a resource bar still waiting to open. If the panel closes that
// early the bar is not up yet, hence the test before hiding it.
void StarLevelPanel::HidePanel() {
  isActive = false;
  if (auto* p = panel.get()) p->SetActive(false);
  if (UIManager::Instance()->IsShowPanel("ResPanel")) UIManager::Instance()->HideUI("ResPanel");
}

// Registers the builder once; a further call finds the name and returns. The builder captures
// nothing and works only from the parent it is given.
void StarLevelPanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = uibuild::PanelRoot(parent, kName, false);
    auto* p = root->AddComponent<StarLevelPanel>();
    engine::GameObject* box = uibuild::Stretch(root->transform(), "panel");
    uibuild::AddImage(box, "", {0, 0, 0, 0.6f}, true);
    // The handle is to the child box, not the root, so showing and hiding leave the root's own
    // active flag alone.
    p->panel = engine::Handle<engine::GameObject>(box);
    engine::GameObject* frame = Rect(box->transform(), "Frame", {0, -40}, {700, 1120});
    widgets::AddImage(frame, engine::Color::white(), "panel_frame")->type = engine::Image::Type::Sliced;
    engine::Transform* f = frame->transform();
    engine::GameObject* title = Rect(f, "Title", {0, 530}, {440, 76});
    widgets::AddImage(title, engine::Color::white(), "panel_title")->type = engine::Image::Type::Sliced;
    p->txtTitle = AddText(title->transform(), "Text", {0, 0}, {420, 60}, 36);
    p->closeBtn = AddButton(f, "closeBtn", {305, 530}, {72, 72}, engine::Color::white(), 1);
    p->closeBtn->gameObject()->GetComponent<engine::Image>()->sprite = "btn_close";
    if (engine::Text* x = widgets::LabelOf(p->closeBtn.get())) x->gameObject()->SetActive(false);

    engine::GameObject* star = Rect(f, "Star", {-230, 400}, {150, 150});
    widgets::AddImage(star, engine::Color::white(), "hud_star")->preserveAspect = true;
    p->starLevelText = AddText(star->transform(), "starLevelText", {0, -4}, {120, 70}, 48);
    p->starLevelText->color = widgets::Hex("#5A3A00");
    p->txtExp = AddText(f, "txtExp", {90, 450}, {420, 40}, 26);
    p->txtExp->color = widgets::Hex("#2B3A4A");
    // Both experience bars share one place, size and sprite, and ShowPanel gives them the same
    // fill.
    p->starExp2Img = FillBar(f, "starExp2Img", {90, 405}, {420, 30}, "hud_exp");
    p->starExp1Img = FillBar(f, "starExp1Img", {90, 405}, {420, 30}, "hud_exp");
    p->starExpValueText = AddText(f, "starExpValueText", {90, 405}, {420, 30}, 22);
    p->txtSurvivors = AddText(f, "txtSurvivors", {90, 355}, {420, 40}, 26);
    p->txtSurvivors->color = widgets::Hex("#2B3A4A");
    p->survivorImg = FillBar(f, "survivorImg", {90, 312}, {420, 30}, "bar_fill");
    p->survivorsValueText = AddText(f, "survivorsValueText", {90, 312}, {420, 30}, 22);

    engine::GameObject* view = Rect(f, "Scroll", {0, -170}, {640, 850});
    widgets::AddImage(view, engine::Color::white(), "panel_inner")->type = engine::Image::Type::Sliced;
    // Clips the cards to the view; the content can be much taller than its 850.
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    engine::GameObject* content = Rect(view->transform(), "contentTrans", {0, 0}, {640, 850});
    // Anchor and pivot sit at the top edge, so when Sort changes the height the content grows
    // downwards and the first row stays where it is.
    auto* cr = content->rectTransform();
    cr->SetAnchorMin({0.5f, 1});
    cr->SetAnchorMax({0.5f, 1});
    cr->SetPivot({0.5f, 1});
    cr->SetAnchoredPosition({0, 0});
    scroll->content = engine::Handle<engine::RectTransform>(cr);
    p->contentTrans = engine::Handle<engine::Transform>(content->transform());
    // A child of the frame rather than of the content, so it does not scroll away with the cards.
    p->getMoreBtn = AddButton(f, "getMoreBtn", {0, -500}, {280, 80}, engine::Color::white(), 28);
    widgets::Style(p->getMoreBtn.get(), widgets::ButtonStyle::GreenShiny);
    return root;
  });
}

}  // namespace driftholm
