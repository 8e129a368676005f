/*
 * Builds the collection panel's whole UI tree in code, from small helpers that each create a node,
 * parent it and return the piece the caller wires up. Box is the base of nearly all of them; Txt,
 * Btn and Bar add one graphic kind to it, and Marker, BookBar and Cell combine those into larger
 * parts and fill the handles of their components. CollectionPanel::RegisterPrefab registers a
 * builder that assembles these parts into the two-tab panel. PlaceInGrid and SetStars work later
 * on finished cells, relying on the anchors and child names set up here, so a renamed node or
 * changed anchor must be followed through to them.
 */
#include "game/progression/collection/CollectionWidgets.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/RewardProgress.h"
#include "game/ui/BtnUnlockInfo.h"
#include "game/ui/LanguageText.h"
#include "game/ui/NaloButton.h"
#include "game/ui/RedDot.h"
#include "game/ui/TableView.h"
#include "game/ui/UIAnimation.h"

namespace driftholm::collection_widgets {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Ties a label to a language key by adding a LanguageText component that looks its text up by
// string id. A null text is skipped, so the result of LabelOf can be passed straight in.
void Keyed(engine::Text* text, const std::string& key) {
  if (!text) return;
  auto* language = text->gameObject()->AddComponent<LanguageText>();
  language->isUseStringId = true;
  language->languageId = key;
}

// Finds a button's caption by the child name "Text", the name Btn gives it. Returns null for a
// null button or one without such a child, so callers outside Btn's own buttons must expect null.
engine::Text* LabelOf(engine::Button* button) {
  engine::Transform* t = button ? button->transform()->Find("Text") : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// Creates a node with its size and position relative to the parent. It gets an Image only if a
// sprite is named or the colour differs from opaque white: an empty sprite with white stays a bare
// layout node, while an empty sprite with Color(0, 0, 0, 0.45f) becomes a plain shade. Code that
// calls GetComponent<Image>() on the result depends on one of those conditions holding.
GameObject* Box(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite, Color color) {
  GameObject* go = GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  go->rectTransform()->SetSizeDelta(size);
  go->rectTransform()->SetAnchoredPosition(pos);
  if (!sprite.empty() || color.a < 1 || color != Color::white()) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    // Off by default so that decoration does not swallow taps meant for a button underneath.
    // Full-screen masks and the panel body must turn it back on themselves.
    image->raycastTarget = false;
  }
  return go;
}

engine::Text* Txt(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, int fontSize, Color color,
                  engine::TextAnchor anchor) {
  auto* text = Box(parent, name, pos, size)->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->color = color;
  text->alignment = anchor;
  // A label lies over its button's image, so it must let taps through to it.
  text->raycastTarget = false;
  return text;
}

// Adds its Image directly instead of passing the sprite to Box, because Box would turn
// raycastTarget off and this image has to receive the taps. With `nalo` the component is a
// NaloButton, returned through its Button base.
engine::Button* Btn(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite, int fontSize,
                    bool nalo) {
  GameObject* go = Box(parent, name, pos, size);
  auto* image = go->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->type = engine::Image::Type::Sliced;
  engine::Button* button = nalo ? go->AddComponent<NaloButton>() : go->AddComponent<engine::Button>();
  // The claim buttons turn yellow when there is something to claim, grey otherwise.
  if (nalo) static_cast<NaloButton*>(button)->isCustomizeColor = true;
  button->targetGraphic = image;
  // The name "Text" is what LabelOf searches for, so the two must change together.
  Txt(go->transform(), "Text", {0, 2}, size, fontSize);
  return button;
}

// Makes a track with a fill inside it and returns the fill, whose fill amount starts at 0. The
// track is handed back through `track`, which may be null if the caller has no use for it. Both
// nodes name a sprite, so Box is sure to give each an Image.
engine::Image* Bar(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, engine::Image** track, Color fill) {
  GameObject* bg = Box(parent, name, pos, size, "bar_bg", Color(1, 1, 1, 1));
  if (track) *track = bg->GetComponent<engine::Image>();
  GameObject* f = Box(bg->transform(), "Fill", {0, 0}, size, "bar_fill", fill);
  auto* image = f->GetComponent<engine::Image>();
  image->type = engine::Image::Type::Filled;
  image->fillMethod = engine::Image::FillMethod::Horizontal;
  image->fillOrigin = 0;
  image->SetFillAmount(0);
  return image;
}

// Builds one milestone marker: a reward frame with the value, a count below it, and status and
// glow nodes laid over the frame. The reward icons, the reached dot, the claimed shade and the
// glow all start hidden, so the marker shows no state until its MunicipalRewardTip is told what to
// display.
GameObject* Marker(engine::Transform* parent, const std::vector<ResourcesType>& rewards) {
  GameObject* root = Box(parent, "RewardTip", {0, 0}, {110, 150});
  auto* tip = root->AddComponent<MunicipalRewardTip>();
  GameObject* node = Box(root->transform(), "Node", {0, 0}, {34, 34}, "badge", Color(0.95f, 0.8f, 0.3f, 1));
  (void)node;
  tip->countText = engine::Handle<engine::TextGraphic>(Txt(root->transform(), "Count", {0, -40}, {110, 30}, 22));
  GameObject* reward = Box(root->transform(), "ResourceTip", {0, 48}, {96, 70}, "cell_frame", Color(1, 1, 1, 0.9f));
  tip->resourceTip = engine::Handle<GameObject>(reward);
  tip->rewardValueText = engine::Handle<engine::TextGraphic>(Txt(reward->transform(), "Value", {0, -22}, {96, 26}, 20));
  // One hidden icon per possible reward type, stacked at the same place, so only the one matching
  // the reward should be switched on. Node and sprite names both come from ToName(type), so each
  // type in the list needs a picture named "icon_" plus that name.
  for (ResourcesType type : rewards) {
    GameObject* icon = Box(reward->transform(), "Icon_" + std::string(ToName(type)), {0, 8}, {42, 42}, "icon_" + std::string(ToName(type)));
    icon->SetActive(false);
    tip->iconSprites.push_back({type, engine::Handle<GameObject>(icon)});
  }
  // Same position and size as the reward frame, so the claimed shade covers it exactly. The tick
  // is a child of the shade and therefore appears and disappears with it.
  GameObject* status = Box(root->transform(), "CompleteStatus", {0, 48}, {96, 70});
  Box(status->transform(), "Reached", {34, 26}, {30, 30}, "red_dot")->SetActive(false);
  GameObject* claimed = Box(status->transform(), "Claimed", {0, 0}, {96, 70}, "", Color(0, 0, 0, 0.45f));
  Box(claimed->transform(), "Tick", {0, 8}, {44, 44}, "collection_tick");
  claimed->SetActive(false);
  tip->completeStatus = engine::Handle<engine::Transform>(status->transform());
  GameObject* fx = Box(root->transform(), "Glow", {0, 48}, {110, 84}, "collection_glow", Color(1, 0.9f, 0.4f, 0.8f));
  fx->SetActive(false);
  tip->uiFx = engine::Handle<GameObject>(fx);
  return root;
}

// Builds a book's milestone bar: a horizontally scrolling track with its marker above, and the two
// claim buttons below. The inner positions are worked out from `width`: at 660 the tip text is
// centred at -660 / 2 + 55 = -275, and the scroll view is 620 wide.
RewardProgress* BookBar(engine::Transform* parent, const std::string& name, Vec2 pos, float width) {
  GameObject* root = Box(parent, name, pos, {width, 240}, "panel_inner", Color(1, 1, 1, 0.95f));
  auto* bar = root->AddComponent<RewardProgress>();
  bar->tipText = engine::Handle<engine::Text>(Txt(root->transform(), "TipText", {-width / 2 + 55, 70}, {90, 40}, 26));
  const float viewWidth = width - 40;
  GameObject* view = Box(root->transform(), "Scroll", {0, 30}, {viewWidth, 170});
  view->AddComponent<engine::RectMask2D>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  GameObject* content = Box(view->transform(), "Content", {0, 0}, {viewWidth, 170});
  // Anchored and pivoted at the left edge, so content made wider than the view extends to the
  // right and position 0 shows the beginning of the bar.
  content->rectTransform()->SetAnchorMin({0, 0.5f});
  content->rectTransform()->SetAnchorMax({0, 0.5f});
  content->rectTransform()->SetPivot({0, 0.5f});
  content->rectTransform()->SetAnchoredPosition({0, 0});
  scroll->content = engine::Handle<engine::RectTransform>(content->rectTransform());
  bar->scrollRect = engine::Handle<engine::ScrollRect>(scroll);
  engine::Image* track = nullptr;
  engine::Image* fill = Bar(content->transform(), "ProgressBg", {0, -10}, {126, 16}, &track);
  // Bar places its nodes around the parent's centre. Re-anchoring track and fill to the left with
  // a left pivot fixes their left ends, so changing their width moves only the right end. The
  // position is set again afterwards because its meaning changes with the anchors.
  track->rectTransform()->SetAnchorMin({0, 0.5f});
  track->rectTransform()->SetAnchorMax({0, 0.5f});
  track->rectTransform()->SetPivot({0, 0.5f});
  track->rectTransform()->SetAnchoredPosition({20, -10});
  fill->rectTransform()->SetAnchorMin({0, 0.5f});
  fill->rectTransform()->SetAnchorMax({0, 0.5f});
  fill->rectTransform()->SetPivot({0, 0.5f});
  fill->rectTransform()->SetAnchoredPosition({0, 0});
  bar->progressBg = engine::Handle<engine::Image>(track);
  bar->progress = engine::Handle<engine::Image>(fill);
  // Start and End are near-point nodes anchored to the track's left and right edges. They follow
  // the track when its width changes, so the distance between them is the track's width, 126 as
  // built here.
  GameObject* startAt = Box(track->transform(), "Start", {0, 0}, {1, 1});
  startAt->rectTransform()->SetAnchorMin({0, 0.5f});
  startAt->rectTransform()->SetAnchorMax({0, 0.5f});
  GameObject* endAt = Box(track->transform(), "End", {0, 0}, {1, 1});
  endAt->rectTransform()->SetAnchorMin({1, 0.5f});
  endAt->rectTransform()->SetAnchorMax({1, 0.5f});
  bar->start = engine::Handle<engine::Transform>(startAt->transform());
  bar->end = engine::Handle<engine::Transform>(endAt->transform());
  // The marker can only show icons for the types in this list; a milestone paying any other type
  // needs it added here. Both books get the same list.
  GameObject* marker = Marker(content->transform(), {ResourcesType::Wood, ResourcesType::Coin, ResourcesType::Diamond, ResourcesType::Gear,
                                                     ResourcesType::Income, ResourcesType::FreeChest, ResourcesType::RareChest,
                                                     ResourcesType::EpicChest, ResourcesType::Ticket, ResourcesType::LegendChest});
  bar->rewardTip = engine::Handle<MunicipalRewardTip>(marker->GetComponent<MunicipalRewardTip>());
  GameObject* preview = Box(root->transform(), "RewardObj", {0, -60}, {1, 1});
  bar->rewardObj = engine::Handle<GameObject>(preview);
  bar->getRewardBtn = Btn(root->transform(), "GetRewardBtn", {-110, -80}, {200, 70}, "btn_yellow", 26, true);
  bar->doubleRewardBtn = Btn(root->transform(), "DoubleRewardBtn", {110, -80}, {200, 70}, "btn_green", 24, true);
  Box(bar->doubleRewardBtn->transform(), "Ad", {-78, 20}, {32, 32}, "ad_video");
  // LabelOf finds the caption by its name; the ad picture is a separate child and does not get in
  // the way.
  bar->DoubleTips = engine::Handle<engine::Text>(LabelOf(bar->doubleRewardBtn.get()));
  bar->getRewardBtnTip = engine::Handle<GameObject>(Box(bar->getRewardBtn->transform(), "ClaimTip", {86, 26}, {22, 22}, "red_dot"));
  // Stands at the claim button's position but is a child of the root, not of the button, so it can
  // stay active while the button is hidden.
  bar->nextRewardBtnTip = engine::Handle<GameObject>(Box(root->transform(), "NextTip", {-110, -80}, {1, 1}));
  return bar;
}

// Builds an entry cell for either book and fills the handles of its CollectionItem. The two kinds
// differ in the background sprite and in the "bg" node, which only a fish cell has and which holds
// its star row and lock.
CollectionItem* Cell(engine::Transform* parent, const std::string& name, bool fish) {
  GameObject* root = Box(parent, name, {0, 0}, {kCellWidth, kCellHeight});
  auto* bg = root->AddComponent<engine::Image>();
  bg->sprite = fish ? "collection_cell_fish" : "collection_cell";
  bg->type = engine::Image::Type::Sliced;
  auto* item = root->AddComponent<CollectionItem>();
  item->maskImg = engine::Handle<engine::Image>(bg);
  item->button = engine::Handle<engine::Button>(root->AddComponent<engine::Button>());
  item->button->targetGraphic = bg;
  GameObject* icon = Box(root->transform(), "Icon", {0, 30}, {104, 104});
  auto* iconImage = icon->AddComponent<engine::Image>();
  iconImage->preserveAspect = true;
  // The icon covers much of the cell, and a tap on it must still reach the cell's button.
  iconImage->raycastTarget = false;
  item->iconImg = engine::Handle<engine::Image>(iconImage);
  item->itemNameText = engine::Handle<engine::Text>(Txt(root->transform(), "Name", {0, -42}, {kCellWidth - 8, 30}, 20));
  item->conditionText = engine::Handle<engine::Text>(Txt(root->transform(), "Condition", {0, -70}, {kCellWidth - 8, 26}, 16));
  // Shares the row at y = -70 with the condition text, so the two overlap if both are shown with
  // content.
  GameObject* starGroup = Box(root->transform(), "StarGroup", {0, -70}, {100, 28});
  item->starIcon = engine::Handle<engine::Image>(Box(starGroup->transform(), "StarIcon", {-22, 0}, {26, 26}, "icon_Star")->GetComponent<engine::Image>());
  item->starConditionText = engine::Handle<engine::Text>(Txt(starGroup->transform(), "StarText", {16, 0}, {60, 26}, 20));
  GameObject* progressGroup = Box(root->transform(), "ProgressGroup", {0, -88}, {kCellWidth - 20, 16});
  engine::Image* track = nullptr;
  item->processImg = engine::Handle<engine::Image>(Bar(progressGroup->transform(), "Slider", {0, 0}, {kCellWidth - 20, 14}, &track));
  item->sliderBgImg = engine::Handle<engine::Image>(track);
  // The fill sits in the progress group's track: the track's parent is the group.
  item->processImg->transform()->SetParent(progressGroup->transform(), false);
  // The fill has a new parent, so it is centred again to lie over the track.
  item->processImg->rectTransform()->SetAnchoredPosition({0, 0});
  item->processValueText = engine::Handle<engine::Text>(Txt(progressGroup->transform(), "Value", {0, 0}, {kCellWidth - 20, 16}, 14));
  if (fish) {
    // SetStars looks this row up by the path "bg/Star", so both names are fixed. Its five stars
    // match the wrap at five there, and they run from x = -52 to 52 in steps of 26.
    GameObject* frame = Box(root->transform(), "bg", {0, 0}, {kCellWidth, kCellHeight});
    GameObject* stars = Box(frame->transform(), "Star", {0, 78}, {130, 24});
    for (int i = 0; i < 5; ++i) Box(stars->transform(), "Star" + std::to_string(i), {-52 + 26.0f * static_cast<float>(i), 0}, {24, 24}, "fishing_star_1");
    GameObject* lock = Box(frame->transform(), "LockImg", {0, 30}, {54, 54}, "icon_Lock");
    item->itemLockImg = engine::Handle<engine::Image>(lock->GetComponent<engine::Image>());
  } else {
    GameObject* lock = Box(root->transform(), "LockImg", {0, 30}, {54, 54}, "icon_Lock");
    item->itemLockImg = engine::Handle<engine::Image>(lock->GetComponent<engine::Image>());
  }
  return item;
}

// Places a cell by its zero-based index, row by row from the top, and makes the grid taller when
// needed. `index` must not be negative. With four columns, for example, index 5 would be column 1,
// row 1.
void PlaceInGrid(CollectionItem* item, int index) {
  if (!item) return;
  const int col = index % kGridColumns, row = index / kGridColumns;
  engine::RectTransform* r = item->gameObject()->rectTransform();
  r->SetAnchorMin({0.5f, 1});
  r->SetAnchorMax({0.5f, 1});
  // Subtracting (kGridColumns - 1) / 2.0f centres the row: four columns would give -1.5, -0.5, 0.5
  // and 1.5 steps. The float divisor matters, as an integer one would shift an even number of
  // columns by half a step. Vertically, half a cell plus 10 leaves a margin of 10 above the first
  // row.
  r->SetAnchoredPosition({(static_cast<float>(col) - (kGridColumns - 1) / 2.0f) * kCellStepX, -kCellHeight / 2 - 10 - kCellStepY * static_cast<float>(row)});
  if (engine::Transform* grid = item->transform()->parent()) {
    engine::RectTransform* g = grid->gameObject()->rectTransform();
    const float needed = kCellStepY * static_cast<float>(row + 1) + 20;
    // The height only grows, so cells may be placed in any order, but placing fewer of them later
    // does not shrink the scroll area. Setting sizeDelta sets the real height because the grid's
    // anchors meet in one point.
    if (g && g->sizeDelta().y < needed) g->SetSizeDelta({g->sizeDelta().x, needed});
  }
}

// Shows a fish's rating on the star row of its cell. Does nothing for a null cell or one without
// "bg/Star", which includes flotsam cells. With `trim` the unused stars are destroyed, not just
// hidden, so a trimmed cell can't show a higher count afterwards.
void SetStars(engine::Transform* cell, int stars, const std::string& sprite, bool trim) {
  engine::Transform* row = cell ? cell->Find("bg/Star") : nullptr;
  if (!row) return;
  const int count = static_cast<int>(row->childCount());
  // Ratings wrap after five: 5 shows five stars, 6 shows one and 7 gives (6 % 5) + 1 = 2. Zero or
  // less shows none. The special case is needed because the formula would turn 0 into a visible
  // star.
  const int shown = stars > 0 ? ((stars - 1) % 5) + 1 : 0;
  std::vector<GameObject*> leading;
  for (int i = 0; i < count; ++i) {
    GameObject* star = row->GetChild(i)->gameObject();
    // The last stars of the row stay on: with five children and two to show, indices 3 and 4.
    const bool on = i >= count - shown;
    star->SetActive(on);
    // An empty sprite name keeps the picture the star already has.
    if (on && !sprite.empty()) {
      if (auto* image = star->GetComponent<engine::Image>()) image->sprite = sprite;
    }
    if (!on) leading.push_back(star);
  }
  if (trim) {
    // Done after the loop, so that removing stars can't disturb the child indices the loop counts
    // on.
    for (GameObject* g : leading) engine::Destroy(g);
  }
}

}  // namespace driftholm::collection_widgets

namespace driftholm {

// Registers the panel's builder under kName once; further calls return at the first line. The
// builder creates the tree under the given parent, stores each part the panel uses in its handles,
// and returns the root still inactive.
void CollectionPanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    using namespace collection_widgets;
    GameObject* root = GameObject::Create(kName, true);
    root->transform()->SetParent(parent, false);
    engine::RectTransform* r = root->rectTransform();
    // Anchors at opposite corners with a zero size delta stretch the node over its whole parent.
    // The mask, the click mask and the fish card use the same setup.
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    root->SetActive(false);
    auto* p = root->AddComponent<CollectionPanel>();
    GameObject* mask = Box(root->transform(), "Mask", {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.6f));
    mask->rectTransform()->SetAnchorMin({0, 0});
    mask->rectTransform()->SetAnchorMax({1, 1});
    // Box switched this off. The dimmed backdrop needs it on to stop taps from reaching whatever
    // is behind the panel.
    mask->GetComponent<engine::Image>()->raycastTarget = true;
    p->mask = engine::Handle<GameObject>(mask);
    GameObject* body = Box(root->transform(), "Panel", {0, -30}, {700, 1160}, "panel_frame");
    body->GetComponent<engine::Image>()->type = engine::Image::Type::Sliced;
    body->GetComponent<engine::Image>()->raycastTarget = true;
    p->panel = engine::Handle<GameObject>(body);
    engine::Transform* b = body->transform();
    Box(b, "TitleBg", {0, 540}, {420, 80}, "panel_title");
    p->title = engine::Handle<engine::Text>(Txt(b, "Title", {0, 542}, {400, 60}, 36));
    p->hideBtn = Btn(b, "CloseBtn", {315, 540}, {72, 72}, "btn_close");
    GameObject* closeAnim = Box(p->hideBtn->transform(), "Anim", {0, 0}, {72, 72});
    closeAnim->AddComponent<UIAnimation>()->SetEnabled(false);

    // The two books' tabs.
    auto* tabs = Box(b, "Tabs", {0, 455}, {660, 80})->AddComponent<TableView>();
    p->tableView = engine::Handle<TableView>(tabs);
    // Both arrays are indexed by tab: 0 is flotsam, 1 is fish. The loops below use the same order,
    // so a new or moved tab has to change in all of them.
    const char* tabKeys[] = {"Collection_ItemLable", "Text_Fishing_FishBook"};
    const RedDotTag tabDots[] = {RedDotTag::ColletionFlotsam, RedDotTag::CollectionFish};
    for (int i = 0; i < 2; ++i) {
      // Puts the tabs at x = -165 and 165; at 300 wide they leave a gap of 30 between them.
      engine::Button* tab = Btn(tabs->transform(), i == 0 ? "ItemTab" : "FishTab", {-165 + 330.0f * static_cast<float>(i), 0}, {300, 78}, "btn_blue", 28);
      auto* tb = tab->gameObject()->AddComponent<TableButton>();
      tb->tabView = engine::Handle<TableView>(tabs);
      // The index also selects the entry in tabPages and missionObjLst, which are filled in the
      // same order further down.
      tb->tabIndex = tb->tagIndex = i;
      tb->buttonShowType = ButtonShowType::type1;
      tb->itemText = engine::Handle<engine::TextGraphic>(LabelOf(tab));
      tb->tabImg = engine::Handle<engine::Image>(tab->gameObject()->GetComponent<engine::Image>());
      tabs->tableButtoms.emplace_back(tb);
      Keyed(LabelOf(tab), tabKeys[i]);
      GameObject* dot = Box(tab->transform(), "RedDot", {130, 28}, {26, 26}, "red_dot");
      dot->AddComponent<RedDot>()->redDotTag = tabDots[i];
      if (i == 1) p->fishPageButton = engine::Handle<GameObject>(tab->gameObject());
    }

    // Each book: its bar, its hint, its all-claimed text and its grid.
    for (int i = 0; i < 2; ++i) {
      // Each pass adds one element to missionObjLst, rewardEndInfoObjLst, getAllRewardText and
      // tabPages, which keeps the four lists aligned by book.
      const bool fish = i == 1;
      GameObject* missions = Box(b, fish ? "FishMission" : "ItemMission", {0, 280}, {660, 250});
      p->missionObjLst.emplace_back(missions);
      RewardProgress* bar = BookBar(missions->transform(), "RewardProgress", {0, 0}, 660);
      (fish ? p->itemFish : p->itemMission) = engine::Handle<RewardProgress>(bar);
      // The hint and the all-claimed text sit at y = -80, where BookBar puts the two claim
      // buttons. Showing one of them means hiding the others, or they overlap.
      engine::Text* hint = Txt(missions->transform(), "RewardEndInfo", {0, -80}, {440, 60}, 22, Color(1, 0.95f, 0.75f, 1));
      Keyed(hint, "Collection_RewardEndText");
      p->rewardEndInfoObjLst.emplace_back(hint->gameObject());
      engine::Text* all = Txt(missions->transform(), "AllRewardText", {0, -80}, {440, 60}, 24, Color(0.6f, 1, 0.6f, 1));
      all->gameObject()->SetActive(false);
      p->getAllRewardText.emplace_back(all);

      GameObject* page = Box(b, fish ? "FishPage" : "ItemPage", {0, -210}, {660, 700});
      // Clips the grid to the page, since PlaceInGrid may make the grid much taller than 700.
      page->AddComponent<engine::RectMask2D>();
      auto* scroll = page->AddComponent<engine::ScrollRect>();
      scroll->horizontal = false;
      GameObject* grid = Box(page->transform(), "Grid", {0, 0}, {660, 700});
      // Hung from the page's top edge with a top pivot, so added height extends downwards and the
      // first row stays in place. PlaceInGrid measures its rows from this edge.
      grid->rectTransform()->SetAnchorMin({0.5f, 1});
      grid->rectTransform()->SetAnchorMax({0.5f, 1});
      grid->rectTransform()->SetPivot({0.5f, 1});
      grid->rectTransform()->SetAnchoredPosition({0, 0});
      scroll->content = engine::Handle<engine::RectTransform>(grid->rectTransform());
      CollectionItem* cell = Cell(grid->transform(), "Template", fish);
      // The template remains a child of the grid, so code walking the grid's children meets it as
      // well as the entries.
      cell->gameObject()->SetActive(false);
      if (fish) {
        p->fishItem = engine::Handle<CollectionItem>(cell);
        p->fishParent = engine::Handle<engine::Transform>(grid->transform());
      } else {
        p->collectionItem = engine::Handle<CollectionItem>(cell);
        p->itemParent = engine::Handle<engine::Transform>(grid->transform());
        // Only the flotsam page's scroll view is kept on the panel; the fish page's is reachable
        // through its page object.
        p->itemScrollRect = engine::Handle<engine::ScrollRect>(scroll);
      }
      tabs->tabPages.emplace_back(page);
      // The bar group is not part of the tab page, so showing a book takes both its tabPages and
      // its missionObjLst entry.
      missions->SetActive(false);
      page->SetActive(false);
    }

    // An almost invisible layer over the whole panel that blocks input while active. The colour is
    // not opaque white, so Box adds the Image that catches the taps.
    GameObject* clickMask = Box(root->transform(), "ClickMask", {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.01f));
    clickMask->rectTransform()->SetAnchorMin({0, 0});
    clickMask->rectTransform()->SetAnchorMax({1, 1});
    clickMask->GetComponent<engine::Image>()->raycastTarget = true;
    clickMask->SetActive(false);
    p->clickMask = engine::Handle<GameObject>(clickMask);

    // The card of a caught fish: a tap anywhere closes it.
    GameObject* card = Box(root->transform(), "ShowFish", {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.7f));
    card->rectTransform()->SetAnchorMin({0, 0});
    card->rectTransform()->SetAnchorMax({1, 1});
    // The card's own image takes the tap for the whole screen. The frame, name and stars on it
    // come from Box and Txt and let taps through, so touching them closes the card too.
    card->GetComponent<engine::Image>()->raycastTarget = true;
    auto* cardButton = card->AddComponent<engine::Button>();
    cardButton->targetGraphic = card->GetComponent<engine::Image>();
    p->showFish = engine::Handle<engine::Button>(cardButton);
    GameObject* frame = Box(card->transform(), "Frame", {0, 60}, {520, 600}, "panel_frame");
    Box(frame->transform(), "FishImage", {0, 60}, {300, 300});
    GameObject* nameBg = Box(frame->transform(), "NameBg", {0, -200}, {360, 70}, "panel_title");
    Txt(nameBg->transform(), "Name", {0, 0}, {340, 60}, 32);
    // This row hangs directly under the card, not under a "bg" node, so SetStars does not find it
    // when given the card.
    GameObject* stars = Box(card->transform(), "Star", {0, -300}, {300, 50});
    for (int i = 0; i < 5; ++i) Box(stars->transform(), "Star" + std::to_string(i), {-120 + 60.0f * static_cast<float>(i), 0}, {48, 48}, "fishing_star_1");
    Txt(card->transform(), "ContinueText", {0, -420}, {500, 50}, 28, Color(1, 1, 1, 0.85f));
    card->SetActive(false);
    return root;
  });
}

}  // namespace driftholm
