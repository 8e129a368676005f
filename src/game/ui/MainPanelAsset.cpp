// The HUD asset "MainPanel": its named elements, their authored lock flags and slide edges, and
// the visibility table. Layout is in canvas units of the 750 x 1334 reference screen.
#include "game/ui/MainPanelAsset.h"

#include "game/core/ResourcesType.h"
#include "game/ui/ButtonTips.h"
#include "game/ui/MainUI.h"
#include "game/ui/RedDot.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {

using namespace uibuild;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kPanelTint(0.08f, 0.2f, 0.32f, 0.85f);
const Color kButtonTint(0.17f, 0.45f, 0.62f, 1);
const Color kAddTint(0.3f, 0.75f, 0.3f, 1);

// Makes an object addressable by the HUD. MainUI::Index files the tag under the object's name, so
// that name is the key for texts, clicks and unlocks, and renaming the object breaks the lookup.
// For a plain element, `unlocked` decides whether MainUI::Init shows it. A slide group is skipped
// there and goes through the slide calls.
MainUITag* Element(GameObject* o, bool unlocked, bool isPanel = false,
                   MainUIAnimationType edge = MainUIAnimationType::Top) {
  auto* tag = o->AddComponent<MainUITag>();
  tag->IsUnlock = unlocked;
  tag->IsPanel = isPanel;
  tag->animationType = edge;
  return tag;
}

// A slide group hanging from the top of the screen at `anchorX` (0 left, 1 right).
GameObject* Group(engine::Transform* parent, const std::string& name, float anchorX, Vec2 pos, Vec2 size,
                  MainUIAnimationType edge) {
  GameObject* o = Rect(parent, name, {anchorX, 1}, {anchorX, 1}, pos, size);
  // With the pivot on the top edge, the position written next places that edge: y = -180 puts the
  // top of the group 180 units below the top of its parent.
  o->rectTransform()->SetPivot({anchorX, 1});
  o->rectTransform()->SetAnchoredPosition(pos);
  Element(o, true, true, edge);
  return o;
}

// A feature button: an element with a button and a translated caption.
GameObject* FeatureButton(engine::Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                          const std::string& key, bool unlocked) {
  GameObject* o = At(parent, name, anchor, pos, size);
  AddButton(o, "hud_button", kButtonTint);
  // An empty key leaves the caption out. StarPackageButton and DoubleAdBtn use this because they
  // bring their own texts.
  if (!key.empty()) KeyLabel(o, "Label", key, 22);
  Element(o, unlocked);
  return o;
}

// Builds one resource cell whose child names are a contract with MainUI. For Wood, WireCounters
// finds "WoodCell" by path, UpdateUI writes "WoodText", and WireButtons attaches the shop to
// "WoodAddButton". The cell itself carries no tag, so unlocking never touches it.
void Counter(engine::Transform* bar, ResourcesType type, float x) {
  const std::string name(ToName(type));
  GameObject* cell = At(bar, name + "Cell", {0, 1}, {x, -48}, {118, 70});
  // The cell answers a tap (the HUD wires it to its add button or names the resource).
  AddButton(cell, "hud_cell", Color(0, 0, 0, 0.25f));
  AddImage(At(cell->transform(), "Icon", {0, 0.5f}, {20, 0}, {34, 34}), "icon_" + name, Color::white(), false);
  // The amount between the icon and the add button, on one line, smaller when it grows long.
  GameObject* text = At(cell->transform(), name + "Text", {0, 0.5f}, {66, 0}, {60, 30});
  engine::Text* amount = AddText(text, "0", 24);
  // Best fit picks a size between 14 and 24, so a long amount shrinks to stay inside the 60 unit
  // box.
  amount->resizeTextForBestFit = true;
  amount->resizeTextMinSize = 14;
  amount->resizeTextMaxSize = 24;
  Element(text, true);
  GameObject* add = At(cell->transform(), name + "AddButton", {1, 0.5f}, {-12, 0}, {22, 22});
  AddButton(add, "hud_add", kAddTint);
  Label(add, "Plus", "+", 22);
  // The add button starts locked, so MainUI::Init hides it. Until it is unlocked, a tap on the
  // cell shows a toast with the amount.
  Element(add, false);
}

// A boost button of the ad controller: hidden until the controller shows it, with its icon and a
// ring that drains while it is on display.
GameObject* AdBoostButton(engine::Transform* parent, const std::string& name, Vec2 pos, int dataId, const char* tag,
                          const char* sprite) {
  GameObject* o = At(parent, name, {0.5f, 1}, pos, {104, 104});
  AddButton(o, "hud_button", kButtonTint);
  // IsAds makes MainUI::Init leave the button inactive whatever its unlock flag says.
  Element(o, false)->IsAds = true;
  // The ring drains under the icon.
  GameObject* ringRoot = Stretch(o->transform(), "RingRoot");
  engine::Image* ring = AddImage(At(ringRoot->transform(), "Ring", {0.5f, 0.5f}, {0, 0}, {96, 96}), "ads_ring",
                                 Color(0.45f, 0.9f, 0.4f, 0.45f), false);
  AddImage(At(o->transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {60, 60}), sprite, Color::white(), false);
  ring->type = engine::Image::Type::Filled;
  ring->fillMethod = engine::Image::FillMethod::Radial360;
  // The root is switched off rather than the ring, so the Image handle given to Progress below
  // stays the same while the ring is hidden.
  ringRoot->SetActive(false);
  auto* item = o->AddComponent<AdsTagbutton>();
  // The id and tag are the same pair that AdEffectTime receives for the cooking and sleeping
  // boosts, so a button and its running time refer to one boost. Keep both calls in step when
  // changing either.
  item->dataId = dataId;
  item->aDSTag = tag;
  item->Progress = engine::Handle<engine::Image>(ring);
  item->buttonShow = engine::Handle<engine::Button>(o->GetComponent<engine::Button>());
  return o;
}

// The effect time of a boost: its icon and the time left, shown while the effect runs.
void AdEffectTime(engine::Transform* parent, const std::string& name, Vec2 pos, int dataId, const char* tag,
                  const char* sprite) {
  GameObject* holder = At(parent, name, {0.5f, 1}, pos, {130, 44});
  // The timer's visuals sit in an inner object. Hiding them leaves the holder, which carries the
  // AdsEffectTime component, active.
  GameObject* shown = Stretch(holder->transform(), "Timer");
  AddImage(shown, "hud_cell", Color(0, 0, 0, 0.45f), false);
  AddImage(At(shown->transform(), "Icon", {0, 0.5f}, {20, 0}, {32, 32}), sprite, Color::white(), false);
  engine::Text* time = AddText(At(shown->transform(), "Time", {0, 0.5f}, {82, 0}, {90, 36}), "", 20);
  shown->SetActive(false);
  auto* effect = holder->AddComponent<AdsEffectTime>();
  effect->dataId = dataId;
  effect->aDSTag = tag;
  effect->UI_EffectTimerObj = engine::Handle<GameObject>(shown);
  effect->UI_EffectTimer = engine::Handle<engine::Text>(time);
}

// Makes one line of the visibility table. The group names have to equal the names given to Group,
// because MainUI::ShowPanelAndUpdateUI skips a name it cannot find among the slide groups.
MainPanelShowData Row(const std::string& panel, std::initializer_list<std::pair<const char*, bool>> groups) {
  MainPanelShowData row;
  row.PanelName = panel;
  for (const auto& [group, shown] : groups) row.BoolDatas.push_back({group, shown});
  return row;
}

}  // namespace

// Builds the whole tree first and attaches the table and the MainUI component last. Few elements
// are handed over as handles: the safe area, the settings button, the collection point and the
// finger. MainUI finds the others by name or by component, so object names are part of the
// interface. Within one parent, the order of creation is also the sibling order, which decides
// what is drawn on top.
GameObject* BuildMainPanel(engine::Transform* parent) {
  GameObject* root = PanelRoot(parent, "MainPanel", true);
  GameObject* safe = Stretch(root->transform(), "SafeArea");
  engine::Transform* s = safe->transform();

  // The resource bar with the star level under it.
  GameObject* res = Group(s, "ResPlane", 0.5f, {0, 0}, {750, 180}, MainUIAnimationType::Top);
  AddImage(res, "hud_bar", kPanelTint, false);
  const ResourcesType counters[] = {ResourcesType::Wood, ResourcesType::Food, ResourcesType::Metal,
                                    ResourcesType::Gear, ResourcesType::Coin, ResourcesType::Diamond};
  // Cells are 118 wide and 123 apart, which leaves 5 units between them: x runs 66, 189, 312 and
  // so on up to 681. The literal 6 must match the length of `counters`.
  for (int i = 0; i < 6; ++i) Counter(res->transform(), counters[i], 66 + 123.0f * static_cast<float>(i));
  GameObject* star = At(res->transform(), "Star", {0, 1}, {90, -132}, {150, 64});
  AddButton(star, "hud_star", Color(0.95f, 0.75f, 0.2f, 1));
  Element(star, true);
  // Dark on the gold of the star button.
  engine::Text* starText = AddText(At(star->transform(), "StarText", {0, 0.5f}, {28, 0}, {48, 56}), "0", 30);
  starText->color = Color(0.16f, 0.1f, 0.04f, 1);
  Element(starText->gameObject(), true);
  // MainUI::UpdateStar walks the children of this element in order and treats child 0 of each slot
  // as its lit star. Adding another child here, or putting something before "Star" in a slot,
  // would shift that mapping.
  GameObject* stars = At(star->transform(), "StarIcon", {1, 0.5f}, {-45, 0}, {90, 24});
  Element(stars, true);
  for (int i = 0; i < 5; ++i) {
    // The slots are 16 wide at steps of 17, so their x values are 9, 26, 43, 60 and 77 inside the
    // 90 unit strip.
    GameObject* slot = At(stars->transform(), "Slot" + std::to_string(i), {0, 0.5f}, {9 + 17.0f * static_cast<float>(i), 0}, {16, 16});
    AddImage(slot, "star_slot", Color(1, 1, 1, 0.3f), false);
    GameObject* on = Stretch(slot->transform(), "Star");
    AddImage(on, "star_on", Color(1, 0.85f, 0.2f, 1), false);
    // The lit stars start off until UpdateStar switches on as many as the level calls for.
    on->SetActive(false);
  }
  GameObject* exp = At(res->transform(), "StarExp", {0, 1}, {370, -132}, {380, 30});
  engine::Image* bar = AddImage(exp, "hud_exp", Color(0.4f, 0.85f, 1, 1), false);
  bar->type = engine::Image::Type::Filled;
  bar->fillMethod = engine::Image::FillMethod::Horizontal;
  // The bar starts empty, so the first animation grows from 0 to the current progress.
  bar->SetFillAmount(0);
  // MainUI::Init takes the bar image and its text from the tags "StarExp" and "StarExpText", so
  // both need to stay elements.
  Element(exp, true);
  Element(AddText(At(exp->transform(), "StarExpText", {0.5f, 0.5f}, {0, 0}, {380, 30}), "0/0", 22)->gameObject(), true);
  // This button has no tag. MainUI reaches it through the setBtn handle assigned at the end, so
  // the unlock rules do not apply and it cannot be hidden by name.
  GameObject* settings = At(res->transform(), "SetBtn", {1, 1}, {-50, -132}, {70, 60});
  AddButton(settings, "hud_settings", kButtonTint);
  AddPressPulse(settings);

  // The task list under the resource bar, on the left.
  GameObject* task = Group(s, "TaskPanel", 0, {0, -180}, {750, 235}, MainUIAnimationType::Left);
  // Has to remain the first child of TaskPanel: MainUI::UpdateTaskPanelSize sets the height of the
  // group and of its child 0 together.
  GameObject* list = Rect(task->transform(), "TaskList", {0, 1}, {1, 1}, {0, 0}, {0, 235});
  // With the pivot at the top, a change of height from 235 to 84 moves the lower edge and keeps
  // the list attached under the resource bar.
  list->rectTransform()->SetPivot({0.5f, 1});
  list->rectTransform()->SetAnchoredPosition({0, 0});
  AddImage(list, "hud_task", kPanelTint, false);
  KeyLabel(At(list->transform(), "Title", {0.5f, 1}, {0, -30}, {300, 50}), "Text", "task_messageTitle", 26);
  KeyLabel(At(list->transform(), "Progress", {0.5f, 1}, {0, -90}, {300, 40}), "Text", "task_progressTitle", 22);
  // MainUI::Index searches the children for this component, so the list needs no handle.
  list->AddComponent<TasksPanel>();

  // Feature buttons down the left side, and the ad-boost status under them.
  GameObject* left = Group(s, "LeftFunctionPanel", 0, {0, -415}, {130, 480}, MainUIAnimationType::Left);
  // The captions are language keys, and the names are the ones MainUI::WireButtons routes. These
  // buttons start locked and stay hidden until UnlockMainUI is called with their name.
  const struct {
    const char* name;
    const char* key;
    bool unlocked;
  } leftButtons[] = {{"collectionBtn", "Collection_Title", false},
                     {"DailyLoginButton", "Text_DailyLogin_TopText", false},
                     {"MunicipalBtn", "Municipal_Reward", false},
                     {"MapButton", "MapPanelNewMap", false},
                     {"SurvivorButton", "Survivors_Text", false}};
  // One column with steps of 96: y is -48 for the first button and -432 for the fifth, within the
  // group's height of 480.
  for (int i = 0; i < 5; ++i) {
    GameObject* b = FeatureButton(left->transform(), leftButtons[i].name, {0.5f, 1}, {0, -48 - 96.0f * static_cast<float>(i)},
                                  {116, 84}, leftButtons[i].key, leftButtons[i].unlocked);
    // A claim waits on the municipal track, or today's login reward.
    const std::string name(leftButtons[i].name);
    if (name == "MunicipalBtn" || name == "DailyLoginButton") {
      GameObject* dot = At(b->transform(), "RedDot", {1, 1}, {-8, -8}, {22, 22});
      AddImage(dot, "red_dot", Color(0.95f, 0.2f, 0.2f, 1), false);
      // Two buttons share this branch, so the tag is chosen by name: MunicipalReward for
      // MunicipalBtn, and DailyLoginRedDot for the other one.
      dot->AddComponent<RedDot>()->redDotTag = name == "MunicipalBtn" ? RedDotTag::MunicipalReward : RedDotTag::DailyLoginRedDot;
    }
  }
  // The scene boosts share one place: the one whose bag floats shows, with its ring.
  GameObject* status = Group(s, "LeftStatusBar", 0, {0, -895}, {130, 110}, MainUIAnimationType::Left);
  const struct {
    const char* name;
    int dataId;
    const char* tag;
    const char* sprite;
  } sceneAds[] = {{"AdsWoodButton", 14, "Ads_SceneMoney", "icon_Wood"},
                  {"AdsCoinButton", 15, "Ads_SceneCoin", "icon_Coin"},
                  {"AdsDiamondButton", 16, "Ads_SceneDiamond", "icon_Diamond"},
                  {"AdsFoodButton", 17, "Ads_SceneFood", "icon_Food"}};
  // The four buttons get the same position, so showing two at once would stack them.
  for (const auto& a : sceneAds) AdBoostButton(status->transform(), a.name, {0, -52}, a.dataId, a.tag, a.sprite);

  // Features and offers down the right side, the ad boost under them.
  GameObject* right = Group(s, "FunctionalPanel", 1, {0, -415}, {250, 400}, MainUIAnimationType::Right);
  // The empty key of StarPackageButton is deliberate: its three texts are created in the loop and
  // filled by MainUIMaterialBundle.
  const struct {
    const char* name;
    const char* key;
  } rightButtons[] = {{"ExplorBtn", "Explore_Title"},         {"FishingBtn", "Button_FishingStart"},
                      {"NoviceGiftButton", "Text_New"},       {"AdvancedPackButton", "ShopPanel_StarPackage"},
                      {"AllinOneButton", "Text_Free"},        {"StarPackageButton", ""},
                      {"WeeklyPackageButton", "Text_Chest"}};
  for (int i = 0; i < 7; ++i) {
    // Two columns filled from the right: even indices go to x = 188, odd ones to x = 64, and the
    // integer division i / 2 gives the row. Index 3 lands at (64, -144) and index 6, alone in the
    // last row, at (188, -336).
    const float x = i % 2 == 0 ? 188.0f : 64.0f;
    const float y = -48 - 96.0f * static_cast<float>(i / 2);
    GameObject* b = FeatureButton(right->transform(), rightButtons[i].name, {0, 1}, {x, y}, {116, 84}, rightButtons[i].key, false);
    if (std::string(rightButtons[i].name) == "StarPackageButton") {
      // The component sits on the button itself, next to the tag. Its SetShown looks for a
      // MainUITag on its own object and would fall back to plain activation without one.
      auto* bundle = b->AddComponent<MainUIMaterialBundle>();
      bundle->TileText = engine::Handle<engine::TextGraphic>(
          AddText(At(b->transform(), "Title", {0.5f, 1}, {0, -20}, {116, 30}), "", 18));
      bundle->OFFText = engine::Handle<engine::TextGraphic>(
          AddText(At(b->transform(), "Off", {0.5f, 0.5f}, {0, 0}, {116, 26}), "", 18));
      bundle->TimeText = engine::Handle<engine::TextGraphic>(
          AddText(At(b->transform(), "Time", {0.5f, 0}, {0, 16}, {116, 26}), "", 16));
    }
    if (std::string(rightButtons[i].name) == "AllinOneButton") {
      GameObject* dot = At(b->transform(), "RedDot", {1, 1}, {-8, -8}, {22, 22});
      AddImage(dot, "red_dot", Color(0.95f, 0.2f, 0.2f, 1), false);
      dot->AddComponent<RedDot>()->redDotTag = RedDotTag::AllinOneRedDot;
    }
    // The voyage's progress, its event marker and its badge.
    if (std::string(rightButtons[i].name) == "ExplorBtn") {
      GameObject* bar = At(b->transform(), "ExploreProgress", {0.5f, 0}, {0, 2}, {110, 26});
      AddImage(bar, "bar_bg", Color::white(), false);
      GameObject* fill = Stretch(bar->transform(), "Fill");
      engine::Image* fillImage = AddImage(fill, "bar_fill", Color::white(), false);
      // Filled and horizontal, so progress is shown through the fill amount and the object's size
      // does not change.
      fillImage->type = engine::Image::Type::Filled;
      fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
      AddText(Stretch(bar->transform(), "Time"), "", 16);
      // The bar and the event marker below start hidden, while the red dot object is left active
      // and handed to its RedDot component.
      bar->SetActive(false);
      GameObject* event = At(b->transform(), "Event", {0, 1}, {14, -14}, {34, 34});
      AddImage(event, "explore_event", Color::white(), false);
      event->SetActive(false);
      GameObject* dot = At(b->transform(), "RedDot", {1, 1}, {-8, -8}, {22, 22});
      AddImage(dot, "red_dot", Color(0.95f, 0.2f, 0.2f, 1), false);
      dot->AddComponent<RedDot>()->redDotTag = RedDotTag::Explore;
    }
    // Tries left in the fishing game.
    if (std::string(rightButtons[i].name) == "FishingBtn") {
      GameObject* dot = At(b->transform(), "RedDot", {1, 1}, {-8, -8}, {22, 22});
      AddImage(dot, "red_dot", Color(0.95f, 0.2f, 0.2f, 1), false);
      dot->AddComponent<RedDot>()->redDotTag = RedDotTag::FishingGame_FishCount;
    }
  }
  // The double boost, and under it the two places of the cooking and sleeping boosts.
  GameObject* ads = Group(s, "RightAdsPanel", 1, {0, -815}, {130, 330}, MainUIAnimationType::Right);
  GameObject* dbl = FeatureButton(ads->transform(), "DoubleAdBtn", {0.5f, 1}, {0, -52}, {116, 90}, "", false);
  // The caption is made by hand because the one in FeatureButton uses size 22, and this text has
  // to fit a low strip at the bottom edge.
  KeyLabel(At(dbl->transform(), "Caption", {0.5f, 0}, {0, 14}, {112, 24}), "Label", "AdsDouble_Boost_Text", 16);
  // FeatureButton has already added the tag, so the flag is set afterwards. MainUI::Init then
  // keeps the button inactive even if it is unlocked.
  dbl->GetComponent<MainUITag>()->IsAds = true;
  auto* dblItem = dbl->AddComponent<AdsTagbutton>();
  dblItem->dataId = 4;
  dblItem->aDSTag = "Ads_Double";
  dblItem->buttonShow = engine::Handle<engine::Button>(dbl->GetComponent<engine::Button>());
  AddImage(At(dbl->transform(), "Icon", {0.5f, 0.5f}, {0, 12}, {44, 44}), "ads_double", Color::white(), false);
  // The ring and its time show while the boost runs ("UsingMask"); the idle look with its hint
  // while it does not ("NotMask").
  GameObject* ringRoot = Stretch(dbl->transform(), "DoubleRing");
  engine::Image* ring = AddImage(At(ringRoot->transform(), "Ring", {0.5f, 0.5f}, {0, 0}, {104, 84}), "ads_ring",
                                 Color(1, 0.85f, 0.2f, 1), false);
  ring->type = engine::Image::Type::Filled;
  ring->fillMethod = engine::Image::FillMethod::Radial360;
  // Unlocked, so MainUI::Init switches the text itself on, yet it stays invisible as long as the
  // ring root above it is off.
  Element(AddText(At(ringRoot->transform(), "DoubleAdBtnText", {0.5f, 1}, {0, -12}, {112, 20}), "", 14)->gameObject(), true);
  ringRoot->SetActive(false);
  GameObject* using_ = At(dbl->transform(), "UsingMask", {1, 1}, {-14, -14}, {26, 26});
  AddImage(using_, "ads_double", Color(1, 0.85f, 0.2f, 1), false);
  using_->SetActive(false);
  GameObject* notMask = Stretch(dbl->transform(), "NotMask");
  GameObject* hint = At(notMask->transform(), "Girl_Guide", {0, 0.5f}, {-70, 0}, {120, 60});
  AddImage(hint, "hud_bubble", Color(1, 0.95f, 0.7f, 1), false);
  KeyLabel(hint, "Text", "AdsDouble_Boost_Text", 16)->color = Color(0.2f, 0.14f, 0.05f, 1);
  hint->SetActive(false);
  // Set here because the ring is created after the component. Without it the component would have
  // no image for its progress.
  dblItem->Progress = engine::Handle<engine::Image>(ring);
  AdBoostButton(ads->transform(), "CookSpeedAdsBtn", {0, -162}, 1, "Ads_SpeedCook", "ads_cook");
  AdBoostButton(ads->transform(), "SleepSpeedAdsBtn", {0, -272}, 2, "Ads_SpeedSleep", "ads_sleep");
  // The running times reuse the y of their buttons and lie 118 units to the left, so each stands
  // beside the boost it belongs to.
  AdEffectTime(ads->transform(), "CookEffectTime", {-118, -162}, 1, "Ads_SpeedCook", "ads_cook");
  AdEffectTime(ads->transform(), "SleepEffectTime", {-118, -272}, 2, "Ads_SpeedSleep", "ads_sleep");

  // The bottom bar: its backdrop shows with the first of its buttons.
  GameObject* bottom = At(s, "BottomBar", {0.5f, 0}, {0, 75}, {750, 150});
  // Created before the buttons so that it is drawn behind them. The bar has no group tag, so the
  // sliding of the HUD groups leaves it in place.
  GameObject* mask = Stretch(bottom->transform(), "BottomMask");
  AddImage(mask, "hud_bottom", kPanelTint, false);
  Element(mask, true);
  FeatureButton(bottom->transform(), "ShopBtn", {0.5f, 0.5f}, {-240, 0}, {150, 110}, "Text_Shop", false);
  GameObject* starLevel =
      FeatureButton(bottom->transform(), "StarLevelBtnBg", {0.5f, 0.5f}, {0, 0}, {150, 110}, "Star", true);
  // The caption moves up by 22 and the level number below it sits 22 under the centre, so both fit
  // on the one button.
  starLevel->transform()->Find("Label")->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 22});
  Element(AddText(At(starLevel->transform(), "StarBtnText", {0.5f, 0.5f}, {0, -22}, {120, 44}), "0", 30)->gameObject(), true);
  FeatureButton(bottom->transform(), "DirectorBtn", {0.5f, 0.5f}, {240, 0}, {150, 110}, "Text_Director", false);

  // Hint bubbles over the HUD, with the gate element of each kind.
  GameObject* tips = At(s, "ButtonTips", {1, 0.5f}, {-80, 120}, {150, 360});
  Element(tips, true);
  tips->AddComponent<ButtonTipsManager>();
  // The three bubbles are created hidden at the same spot. The kind's name is used twice: with the
  // prefix "Bubble_" for the visible bubble, and bare for its gate element.
  for (TipsType kind : {TipsType::CollectionTips, TipsType::MilestoneTips, TipsType::BreedTips}) {
    const std::string name(ToName(kind));
    GameObject* bubble = At(tips->transform(), "Bubble_" + name, {0.5f, 1}, {0, -60}, {140, 110});
    AddButton(bubble, "hud_bubble", Color(1, 0.95f, 0.7f, 1));
    bubble->AddComponent<ButtonTips>()->tipsType = kind;
    bubble->SetActive(false);
    // A 1 x 1 object without an image, placed 100 units outside the bottom left corner of its
    // parent. It holds the unlock state for the kind, which MainUI::IsUnlock can answer by name,
    // and it starts unlocked.
    Element(At(s, name, {0, 0}, {-100, -100}, {1, 1}), true);
  }
  // An empty point of size zero at the centre. MainUI gets its transform as collectionTrans.
  GameObject* collection = At(s, "CollectionHints", {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* finger = At(s, "Finger", {0.5f, 0.5f}, {0, 0}, {80, 80});
  // Placed by its fingertip, so the tip touches what it points at.
  finger->rectTransform()->SetPivot({0.48f, 0.95f});
  AddImage(finger, "finger", Color::white(), false);
  finger->SetActive(false);

  auto* table = root->AddComponent<MainPanelShow>();
  // FishingPanel has an empty row, so opening it moves no group. The effect equals having no row
  // at all, because groups that a row leaves out keep their state.
  table->mainPanelShowDatas = {
      Row("UpgradePanel", {{"ResPlane", true}, {"RightAdsPanel", true}}),
      Row("FishingPanel", {}),
      Row("ShopPanel", {{"ResPlane", true}, {"TaskPanel", false}, {"FunctionalPanel", false},
                        {"LeftFunctionPanel", false}, {"LeftStatusBar", false}, {"RightAdsPanel", false}}),
      Row("SettingsUI", {{"TaskPanel", false}, {"RightAdsPanel", false}}),
      Row("RepairPanel", {{"ResPlane", true}, {"TaskPanel", false}}),
  };
  // Added after the elements exist, since MainUI::Awake indexes the tags below this object and
  // would miss those created later.
  auto* hud = root->AddComponent<MainUI>();
  hud->safeArea = engine::Handle<GameObject>(safe);
  hud->setBtn = engine::Handle<engine::Button>(settings->GetComponent<engine::Button>());
  hud->collectionTrans = engine::Handle<engine::Transform>(collection->transform());
  hud->finger = engine::Handle<GameObject>(finger);
  return root;
}

}  // namespace driftholm
