// The fishing panel's asset: its three views, the upgrade rows, the results window, the level-up
// display, the tips and the two offer pop-ups, with the element names the panel finds them by.
#include "engine/AssetsPrefabs.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/ui/RedDot.h"
#include "game/ui/UiBuild.h"

namespace driftholm::MInigame_Fishing {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace uibuild;

// Shared palette: ink for text on light ground, cream for windows, ice for inset value strips, and
// deep for the bar shown during a cast.
const Color kInk(0.2f, 0.15f, 0.1f, 1);
const Color kCream(0.96f, 0.93f, 0.85f, 1);
const Color kIce(0.86f, 0.94f, 1.0f, 1);
const Color kDeep(0.06f, 0.18f, 0.3f, 1);

// The caller decides whether the image takes taps: windows and the scroll area pass true, while
// decoration passes false so that it does not catch a tap meant for a button under it.
engine::Image* Sliced(GameObject* o, const std::string& sprite, Color color, bool raycast) {
  engine::Image* image = AddImage(o, sprite, color, raycast);
  image->type = engine::Image::Type::Sliced;
  return image;
}

// AddButton hands back only the button, so the image is fetched from the object afterwards to
// switch it to sliced drawing. If the object has no image, the button is returned unchanged.
engine::Button* SlicedButton(GameObject* o, const std::string& sprite, Color color = Color::white()) {
  engine::Button* b = AddButton(o, sprite, color);
  if (auto* image = o->GetComponent<engine::Image>()) image->type = engine::Image::Type::Sliced;
  return b;
}

// The text starts empty and sits on a child of its own, so the name given here is part of the path
// by which the panel can reach it. Wording with a fixed key goes through KeyLabel instead.
engine::Text* Txt(engine::Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
                  Color color = kInk, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  return AddText(At(parent, name, anchor, pos, size), "", fontSize, align, color);
}

// Icons do not take taps, because many of them lie on buttons and would otherwise cover part of
// the touch area.
engine::Image* Icon(engine::Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& sprite) {
  return AddImage(At(parent, name, anchor, pos, size), sprite, Color::white(), false);
}

// A bar: a sliced track with two fill images (0 and 1) and its text (2).
GameObject* Bar(engine::Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  // The children are named after their index, so name and position must stay in step: 0 and 1 are
  // the fills, 2 is the text. The track image goes on the bar object itself and takes no index.
  GameObject* bar = At(parent, name, anchor, pos, size);
  Sliced(bar, "bar_bg", Color::white(), false);
  // Both fills are horizontal and start at amount 0, so a fresh bar looks empty until the panel
  // sets its progress.
  for (const char* fill : {"0", "1"}) {
    engine::Image* f = AddImage(Stretch(bar->transform(), fill), "bar_fill", Color(0.45f, 0.82f, 0.98f, 1), false);
    f->type = engine::Image::Type::Filled;
    f->fillMethod = engine::Image::FillMethod::Horizontal;
    f->SetFillAmount(0);
  }
  // GetChild(1) is the second fill, which the loop has just made; a child added before the loop
  // would shift the index and tint the wrong object. Its quarter-opacity white sets it apart from
  // the solid blue of fill 0.
  bar->transform()->GetChild(1)->gameObject()->GetComponent<engine::Image>()->color = Color(1, 1, 1, 0.25f);
  // The font follows the bar's height and is cut to a whole number: a bar 38 high gets size 23
  // (23.56), one 44 high gets 27 (27.28).
  AddText(Stretch(bar->transform(), "2"), "", static_cast<int>(size.y * 0.62f), engine::TextAnchor::MiddleCenter, kInk);
  return bar;
}

// The dot sits just inside the parent's top right corner. It is built visible and only given its
// tag here; nothing in this builder decides when it shows.
GameObject* Dot(engine::Transform* parent, RedDotTag tag) {
  GameObject* dot = At(parent, "RedDot", {1, 1}, {-10, -10}, {26, 26});
  AddImage(dot, "red_dot", Color(0.95f, 0.2f, 0.2f, 1), false);
  dot->AddComponent<RedDot>()->redDotTag = tag;
  return dot;
}

// What differs between upgrade rows. The name becomes the row object's name, so it is also the
// start of the path to the row's texts and cost.
struct RowSpec {
  FishingUpgradeType type;
  const char* name;
  const char* icon;
  RedDotTag dot;
};

// One upgrade row: the title, level, value and tip on the left, the cost state on the right.
engine::Button* UpgradeRow(engine::Transform* parent, const RowSpec& spec, float y) {
  // Rows hang from the top edge of their parent, so y is negative and grows downwards.
  GameObject* row = At(parent, spec.name, {0.5f, 1}, {0, y}, {690, 96});
  engine::Button* button = SlicedButton(row, "panel_inner", Color(1, 1, 1, 0.96f));
  // The row is split by fixed numbers: with positions taken as centres, this frame covers 5 to 425
  // of the 690 units and the cost block 455 to 675, which leaves 30 between them. Widening one
  // side means moving the other.
  GameObject* frame = At(row->transform(), "FrameImage", {0, 0.5f}, {215, 0}, {420, 96});
  Icon(frame->transform(), "Icon", {0, 0.5f}, {44, 0}, {64, 64}, spec.icon);
  Txt(frame->transform(), "Text", {0, 1}, {190, -26}, {220, 36}, 24, kInk, engine::TextAnchor::MiddleLeft);
  Txt(frame->transform(), "Level", {0, 0}, {130, 26}, {100, 32}, 22, Color(0.35f, 0.5f, 0.65f, 1), engine::TextAnchor::MiddleLeft);
  Txt(frame->transform(), "Value", {0, 0}, {250, 26}, {140, 32}, 24, kInk, engine::TextAnchor::MiddleLeft);
  // A button inside the row's own button, so asking for the tip is a separate tap from buying the
  // upgrade. UpgradeRow returns only the row button, so this one has to be looked up under
  // FrameImage.
  GameObject* tip = At(frame->transform(), "TipsButton", {1, 0.5f}, {-28, 14}, {44, 44});
  AddButton(tip, "fishing_tip", Color::white());
  // Holds four alternative states stacked in the same place: a price, a free upgrade by ad, the
  // maximum reached, and an unmet need. CostShown reports the visible one by these child names, so
  // renaming a child changes that answer.
  GameObject* cost = At(row->transform(), "Cost", {1, 0.5f}, {-125, 0}, {220, 76});
  engine::Text* value = Txt(cost->transform(), "Value", {0.5f, 0.5f}, {22, 0}, {150, 60}, 26);
  // The currency icon is a child of the price text, so it appears and disappears together with the
  // price.
  Icon(value->transform(), "Icon", {0, 0.5f}, {-26, 0}, {42, 42}, "FishingExp");
  GameObject* ad = At(cost->transform(), "Ad", {0.5f, 0.5f}, {0, 0}, {200, 66});
  // Only a picture of a button: it takes no taps, and the row's own button stays the one to press
  // in this state too.
  Sliced(ad, "button_yellow", Color::white(), false);
  Icon(ad->transform(), "Icon", {0, 0.5f}, {34, 0}, {44, 44}, "fishing_ad");
  KeyLabel(At(ad->transform(), "Label", {0.5f, 0.5f}, {26, 0}, {130, 56}), "Text", "Button_Free", 26, kInk);
  KeyLabel(At(cost->transform(), "MaxText", {0.5f, 0.5f}, {0, 0}, {200, 60}), "Text", "Button_Max", 28, kInk);
  Txt(cost->transform(), "NeedText", {0.5f, 0.5f}, {0, 0}, {210, 70}, 20, Color(0.75f, 0.25f, 0.2f, 1));
  // Hides the four states so that a new row shows no cost until the panel picks one. The loop
  // covers only children that exist by now, so a further state has to be created above it or it
  // would start out visible.
  for (engine::Transform* c : cost->transform()->children()) c->gameObject()->SetActive(false);
  Dot(row->transform(), spec.dot);
  return button;
}

// A pop-up: a backdrop that closes it, a window with its title and a framed text.
GameObject* Popup(engine::Transform* parent, const std::string& name, engine::Button** backdrop, Vec2 size) {
  // Two results come back: the window as the return value and the backdrop's button through the
  // pointer, which must not be null. The root is not returned; callers reach it as the window's
  // parent. No click handler is attached here.
  GameObject* root = Stretch(parent, name);
  GameObject* bg = Backdrop(root->transform(), "Bg");
  *backdrop = bg->AddComponent<engine::Button>();
  GameObject* body = At(root->transform(), "Panel", {0.5f, 0.5f}, {0, 0}, size);
  // The window takes taps itself, so a tap on its empty area does not reach the backdrop behind it
  // and close the pop-up.
  Sliced(body, "panel_frame", kCream, true);
  // The title is kept 120 narrower than the window, which leaves 60 free on either side, for
  // instance for the close button in the corner of the tips.
  Txt(body->transform(), "TopText", {0.5f, 1}, {0, -52}, {size.x - 120, 60}, 36);
  GameObject* frame = At(body->transform(), "OutlineFrameBg", {0.5f, 1}, {0, -150}, {size.x - 80, 110});
  Sliced(frame, "panel_inner", Color::white(), false);
  Txt(frame->transform(), "Text", {0.5f, 0.5f}, {0, 0}, {size.x - 110, 100}, 24);
  // Pop-ups start closed. The root is switched off rather than the window, so the backdrop goes
  // with it.
  root->SetActive(false);
  return body;
}
}  // namespace

void FishingPanel::RegisterPrefab() {
  // Makes repeated calls harmless: once the name is registered, later calls return without
  // touching the registry.
  if (engine::PrefabRegistry::Exists(kName)) return;
  // The builder captures nothing, so it does not depend on anything local to this call when the
  // registry runs it later. It creates the whole tree under the given parent and returns its root.
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    GameObject* root = PanelRoot(parent, kName, false);
    engine::Transform* r = root->transform();
    // Carries the start, cast and result views. The level-up display and the pop-ups hang from the
    // root instead, so switching Plane or one of its views off does not hide them.
    GameObject* plane = Stretch(r, "Plane");

    // ---- the start view: a sheet over the lower part of the screen, the hole above it; the view
    // is the sheet, its close and handbook buttons stand above it at the top of the screen
    GameObject* start = At(plane->transform(), "GameStart", {0.5f, 0}, {0, 356}, {740, 692});
    Sliced(start, "panel_frame", kCream, true);
    engine::Transform* s = start->transform();
    // The offset is measured from the sheet's top edge: the sheet is centred at 356 and 692 high,
    // so its top is at 702 and the button's centre at 1172 above the bottom. As a child of the
    // sheet, the button is hidden along with the start view.
    GameObject* close = At(s, "CloseButton", {0, 1}, {57, 470}, {84, 84});
    engine::Button* closeButton = AddButton(close, "button_close", Color::white());
    GameObject* book = At(s, "HandBookButton", {1, 1}, {-67, 466}, {104, 104});
    engine::Button* bookButton = AddButton(book, "fishing_handbook", Color::white());
    KeyLabel(At(book->transform(), "Label", {0.5f, 0}, {0, -6}, {150, 34}), "Text", "Collection_Title", 20, Color::white());

    GameObject* level = At(s, "Level", {0.5f, 1}, {0, -62}, {690, 84});
    GameObject* countBg = Stretch(level->transform(), "CountBg");
    Sliced(countBg, "panel_inner", kIce, false);
    Txt(countBg->transform(), "Skill", {0, 0.5f}, {78, 0}, {130, 50}, 26);
    Txt(countBg->transform(), "Level", {0, 0.5f}, {198, 0}, {110, 50}, 28, Color(0.25f, 0.45f, 0.7f, 1));
    // Has the same name as the bar of the level-up display, so a search for ProgressBg must begin
    // at the right parent.
    Bar(countBg->transform(), "ProgressBg", {1, 0.5f}, {-200, 0}, {370, 38});

    GameObject* tries = At(s, "Tries", {0, 1}, {180, -148}, {330, 64});
    Sliced(tries, "panel_inner", Color::white(), false);
    // Moved 26 to the left to clear the add button: the text covers 14 to 264 of the box's 330
    // units, and the button begins at 274.
    engine::Text* triesText = Txt(tries->transform(), "Text", {0.5f, 0.5f}, {-26, 0}, {250, 56}, 26);
    GameObject* add = At(tries->transform(), "AddCountButton", {1, 0.5f}, {-30, 0}, {52, 52});
    engine::Button* addButton = AddButton(add, "fishing_add", Color::white());
    Dot(tries->transform(), RedDotTag::FishingGame_FishCount2);

    GameObject* exp = At(s, "Exp", {1, 1}, {-180, -148}, {330, 64});
    Sliced(exp, "panel_inner", Color::white(), false);
    Icon(exp->transform(), "Icon", {0, 0.5f}, {36, 0}, {48, 48}, "FishingExp");
    engine::Text* expText = Txt(exp->transform(), "Text", {0.5f, 0.5f}, {6, 0}, {200, 56}, 28);
    GameObject* second = At(exp->transform(), "SecondExpAdPanelButton", {1, 0.5f}, {-30, 0}, {52, 52});
    engine::Button* secondButton = AddButton(second, "fishing_add", Color::white());

    // Sized for three rows: at 96 high with a step of 108 they reach down to 314 of the 330 units.
    GameObject* rows = At(s, "UpgradeParent", {0.5f, 1}, {0, -377}, {700, 330});
    // The order matters twice: the first three entries are the rows on view, and the panel's
    // button handles are filled further down by index. Moving an entry without changing those
    // lines would tie a handle to the wrong upgrade.
    const RowSpec specs[] = {
        {FishingUpgradeType::depth, "DepthUpgradeButton", "fishing_up_depth", RedDotTag::FishingGame_DepthUpgrade},
        {FishingUpgradeType::fishCount, "FishCountUpgradeButton", "fishing_up_count", RedDotTag::FishingGame_FishCountUpgrade},
        {FishingUpgradeType::protectDepth, "ProtectUpgradeButton", "fishing_up_protect", RedDotTag::FishingGame_ProjectUpgrade},
        {FishingUpgradeType::expBonus, "ExpBonusUpgradeButton", "FishingExp", RedDotTag::FishingGame_ExpBonusUpgrade},
        {FishingUpgradeType::upSpeedSlow, "UpSpeedSlowUpgradeButton", "fishing_up_count", RedDotTag::FishingGame_UpSpeedSlowUpgrade},
        {FishingUpgradeType::fishRareRatio, "FishRareRatioUpgradeButton", "fishing_glow", RedDotTag::FishingGame_FishRareRatioUpgrade},
    };
    engine::Button* rowButtons[6];
    for (int i = 0; i < 6; ++i) {
      // The remainder folds six rows into three places: i = 0, 1, 2 gives -50, -158, -266, and i =
      // 3, 4, 5 gives the same again. The second three therefore lie exactly on the first, and
      // showing one of them needs a new position or its counterpart hidden.
      rowButtons[i] = UpgradeRow(rows->transform(), specs[i], -50 - 108.0f * static_cast<float>(i % 3));
      // The layout shows the depth, capacity and shield rows; the other three stay wired but hidden.
      if (i >= 3) rowButtons[i]->gameObject()->SetActive(false);
    }
    // One pair of effects serves the whole list instead of one per row. The holder has a row's
    // size, 690 by 96, so the effect fits a row when placed over it.
    GameObject* fxHolder = At(rows->transform(), "Fx", {0.5f, 0.5f}, {0, 0}, {690, 96});
    GameObject* wave = Stretch(fxHolder->transform(), "UpgradeFxWave");
    engine::Image* waveImage = AddImage(wave, "fishing_shine", Color::white(), false);
    // Filled horizontally, so the shine can be swept across the row by changing the fill amount.
    waveImage->type = engine::Image::Type::Filled;
    waveImage->fillMethod = engine::Image::FillMethod::Horizontal;
    wave->SetActive(false);
    GameObject* frameFx = Stretch(fxHolder->transform(), "UpgradeFxFrame");
    Sliced(frameFx, "fishing_row_glow", Color::white(), false);
    frameFx->SetActive(false);

    GameObject* expAd = At(s, "ExpAdPanelButton", {0, 0}, {130, 76}, {200, 100});
    engine::Button* expAdButton = SlicedButton(expAd, "button_blue");
    KeyLabel(At(expAd->transform(), "Label", {0.5f, 1}, {0, -28}, {190, 36}), "Text", "Text_Fishing_ExpAd_TopOuntLine", 18, Color::white());
    // Only places the offer's changing text under the fixed caption; despite its name, it gets no
    // picture here.
    GameObject* expAdImage = At(expAd->transform(), "Image", {0.5f, 0}, {0, 28}, {180, 36});
    AddText(Stretch(expAdImage->transform(), "Text"), "", 22, engine::TextAnchor::MiddleCenter, Color::white());

    // Set 70 to the right of the middle to make room for the bonus offer: that button ends at 230
    // and this one begins at 250 of the sheet's 740 units.
    GameObject* startObj = At(s, "StartButton", {0.5f, 0}, {70, 76}, {380, 112});
    engine::Button* startButton = SlicedButton(startObj, "button_green");
    KeyLabel(startObj, "Text", "Button_FishingStart", 38, Color::white());

    // ---- the cast view
    GameObject* gaming = Stretch(plane->transform(), "GamingParent");
    // Three pairs of icon and text for depth, catch and shield depth. Only the texts are handed to
    // the panel below, as they alone change during a cast; the strip itself takes no taps.
    GameObject* hud = At(gaming->transform(), "Hud", {0.5f, 0}, {0, 84}, {740, 150});
    Sliced(hud, "panel_inner", kDeep, false);
    Icon(hud->transform(), "DepthIcon", {0, 0.5f}, {40, 0}, {48, 48}, "fishing_up_depth");
    engine::Text* depth = Txt(hud->transform(), "DepthText", {0, 0.5f}, {165, 0}, {190, 60}, 30, Color::white());
    Icon(hud->transform(), "FishIcon", {0.5f, 0.5f}, {-40, 0}, {48, 48}, "fishing_up_count");
    engine::Text* count = Txt(hud->transform(), "FishCountText", {0.5f, 0.5f}, {40, 0}, {110, 60}, 30, Color::white());
    Icon(hud->transform(), "ProtectIcon", {1, 0.5f}, {-190, 0}, {48, 48}, "fishing_up_protect");
    engine::Text* protect = Txt(hud->transform(), "ProtectText", {1, 0.5f}, {-95, 0}, {140, 60}, 30, Color::white());

    // ---- the results
    GameObject* end = Stretch(plane->transform(), "GameEnd");
    // Darkens the scene behind the results. Unlike the backdrops of the pop-ups it is given no
    // button, which leaves claiming and doubling as the choices offered here. The clipping of the
    // fish list is done by FishParentMask, not by this object.
    Backdrop(end->transform(), "Mask", 0.45f);
    GameObject* you = At(end->transform(), "YouGet", {0.5f, 0.5f}, {0, -20}, {660, 900});
    Sliced(you, "panel_frame", kCream, true);
    engine::Transform* y = you->transform();
    Txt(y, "YouGotText", {0.5f, 1}, {0, -55}, {540, 64}, 42);
    Txt(y, "DepthText", {0.5f, 1}, {0, -115}, {540, 44}, 26, Color(0.12f, 0.3f, 0.5f, 1));
    GameObject* maskObj = At(y, "FishParentMask", {0.5f, 1}, {0, -355}, {600, 400});
    // The list's window must take touches, since the scroll component sits on this same object and
    // needs them to notice a drag. Its image also gives the mask the shape to clip to.
    Sliced(maskObj, "panel_inner", kIce, true);
    maskObj->AddComponent<engine::Mask>();
    // The scrolled content starts as large as its window, so there is nothing to scroll until it
    // is made taller. At 150 by 190, four cells fit across the 600 units and two rows fit into the
    // 400.
    GameObject* grid = At(maskObj->transform(), "FishParent", {0.5f, 0.5f}, {0, 0}, {600, 400});
    auto* scroll = maskObj->AddComponent<engine::ScrollRect>();
    scroll->content = engine::Handle<engine::RectTransform>(grid->rectTransform());
    // Leaves only vertical scrolling, so a sideways drag does not shift the columns.
    scroll->horizontal = false;
    // A single cell with its picture, stars, count and new mark, switched off once built so that
    // the unfilled cell does not appear among the results.
    GameObject* item = At(grid->transform(), "Item", {0.5f, 0.5f}, {0, 0}, {150, 190});
    Sliced(item, "cell_frame", Color::white(), false);
    // Box and picture share one name, so the picture is at FishImage/FishImage and the outer
    // object carries no image. The inner one keeps its proportions, so a long or tall fish is
    // fitted into 126 by 100 without being stretched.
    GameObject* fishBox = At(item->transform(), "FishImage", {0.5f, 0.5f}, {0, 18}, {126, 100});
    AddImage(At(fishBox->transform(), "FishImage", {0.5f, 0.5f}, {0, 0}, {126, 100}), "", Color::white(), false)->preserveAspect = true;
    GameObject* stars = At(item->transform(), "Star", {0.5f, 0}, {0, 44}, {140, 26});
    // Five stars, Star0 to Star4, at x = -52, -26, 0, 26 and 52. They are numbered from 0, which
    // matters to code that builds the names from a rarity.
    for (int i = 0; i < 5; ++i) Icon(stars->transform(), "Star" + std::to_string(i), {0.5f, 0.5f}, {-52 + 26.0f * static_cast<float>(i), 0}, {24, 24}, "fishing_star_1");
    GameObject* countBg2 = At(item->transform(), "CountBg", {0.5f, 0}, {0, 16}, {90, 30});
    Sliced(countBg2, "toast_bg", Color(0, 0, 0, 0.7f), false);
    AddText(Stretch(countBg2->transform(), "CountText"), "", 22, engine::TextAnchor::MiddleCenter, Color::white());
    GameObject* isNew = At(item->transform(), "New", {1, 1}, {-28, -18}, {64, 30});
    Sliced(isNew, "button_red", Color::white(), false);
    AddText(Stretch(isNew->transform(), "Text"), "", 18, engine::TextAnchor::MiddleCenter, Color::white());
    item->SetActive(false);
    // First of three reward boxes, spaced 200 apart and 170 wide, each with an icon and a Count
    // text. It shares its name with the picture in a fish cell, so it has to be looked up directly
    // under YouGet.
    GameObject* food = At(y, "FishImage", {0.5f, 0}, {-200, 250}, {170, 70});
    Icon(food->transform(), "Icon", {0, 0.5f}, {30, 0}, {56, 56}, "Food");
    Txt(food->transform(), "Count", {1, 0.5f}, {-55, 0}, {110, 56}, 30);
    GameObject* gear = At(y, "GearImage", {0.5f, 0}, {0, 250}, {170, 70});
    Icon(gear->transform(), "Icon", {0, 0.5f}, {30, 0}, {56, 56}, "Gear");
    Txt(gear->transform(), "Count", {1, 0.5f}, {-55, 0}, {110, 56}, 30);
    GameObject* expRow = At(y, "EXP", {0.5f, 0}, {200, 250}, {170, 70});
    Icon(expRow->transform(), "Icon", {0, 0.5f}, {30, 0}, {56, 56}, "FishingExp");
    Txt(expRow->transform(), "Count", {1, 0.5f}, {-55, 0}, {110, 56}, 30);
    GameObject* claim = At(y, "ClaimButton", {0.5f, 0}, {-150, 100}, {250, 100});
    engine::Button* claimButton = SlicedButton(claim, "button_green");
    KeyLabel(claim, "Text", "Button_Claim", 34, Color::white());
    GameObject* dbl = At(y, "DoubleButton", {0.5f, 0}, {150, 100}, {250, 100});
    engine::Button* doubleButton = SlicedButton(dbl, "button_yellow");
    Icon(dbl->transform(), "Ad", {0, 0.5f}, {40, 0}, {44, 44}, "fishing_ad");
    KeyLabel(At(dbl->transform(), "Label", {0.5f, 0.5f}, {22, 0}, {180, 90}), "Text", "Button_Double", 34, kInk);

    // Only the start view is left on, so a new panel opens there and the panel switches the other
    // two on when needed.
    gaming->SetActive(false);
    end->SetActive(false);

    // ---- the level-up display: one full-screen tap target
    GameObject* levelUp = Stretch(r, "SkillLevel");
    // The image is needed for more than the dark tint: it takes the taps for the button added
    // next, which makes the whole screen the target.
    AddImage(levelUp, "", Color(0.02f, 0.08f, 0.16f, 0.9f), true);
    engine::Button* levelButton = levelUp->AddComponent<engine::Button>();
    engine::Transform* l = levelUp->transform();
    Txt(l, "Top", {0.5f, 0.5f}, {0, 260}, {600, 60}, 36, Color::white());
    Icon(l, "Badge", {0.5f, 0.5f}, {0, 120}, {180, 180}, "fishing_skill");
    Txt(l, "LevelUP", {0.5f, 0.5f}, {0, -20}, {600, 80}, 54, Color(1, 0.85f, 0.3f, 1));
    Txt(l, "Level", {0.5f, 0.5f}, {0, -95}, {600, 56}, 36, Color::white());
    GameObject* frameBg = At(l, "FrameBg", {0.5f, 0.5f}, {0, -170}, {520, 60});
    // Built by the same helper as the bar of the start view, so both have fills 0 and 1 and text 2
    // and can be driven in the same way.
    Bar(frameBg->transform(), "ProgressBg", {0.5f, 0.5f}, {0, 0}, {500, 44});
    Txt(l, "TaptoContine", {0.5f, 0.5f}, {0, -300}, {600, 50}, 28, Color(1, 1, 1, 0.8f));
    levelUp->SetActive(false);

    // ---- the tips
    engine::Button* tipsBg = nullptr;
    GameObject* tipsBody = Popup(r, "TipsPanel", &tipsBg, {600, 560});
    // One picture element serves the different tips; its sprite is swapped for one of the names
    // set at the end of the builder, and its proportions are kept.
    AddImage(At(tipsBody->transform(), "TipsImage", {0.5f, 0}, {0, 170}, {240, 180}), "", Color::white(), false)->preserveAspect = true;
    GameObject* tipsClose = At(tipsBody->transform(), "CloseButton", {1, 1}, {-38, -38}, {68, 68});
    engine::Button* tipsCloseButton = AddButton(tipsClose, "button_close", Color::white());

    // ---- bonus experience
    engine::Button* expBg = nullptr;
    GameObject* expBody = Popup(r, "ExpAdPanel", &expBg, {600, 620});
    GameObject* expValue = At(expBody->transform(), "ExpFrameBg", {0.5f, 0.5f}, {0, 10}, {320, 80});
    Sliced(expValue, "panel_inner", kIce, false);
    Icon(expValue->transform(), "Icon", {0, 0.5f}, {40, 0}, {54, 54}, "FishingExp");
    Txt(expValue->transform(), "Value", {0.5f, 0.5f}, {24, 0}, {220, 70}, 34);
    // AdButton and NoAdButton occupy the same spot at the same size as two states of one control.
    // Both are built active, so the panel has to choose which of them shows.
    GameObject* watch = At(expBody->transform(), "AdButton", {0.5f, 0}, {0, 160}, {300, 96});
    engine::Button* expAdbutton = SlicedButton(watch, "button_yellow");
    Icon(watch->transform(), "Icon", {0, 0.5f}, {44, 0}, {48, 48}, "fishing_ad");
    KeyLabel(At(watch->transform(), "Label", {0.5f, 0.5f}, {24, 10}, {200, 50}), "Text", "Button_Video", 30, kInk);
    Txt(watch->transform(), "CountText", {0.5f, 0}, {24, 16}, {200, 28}, 20);
    GameObject* noAd = At(expBody->transform(), "NoAdButton", {0.5f, 0}, {0, 160}, {300, 96});
    engine::Button* expNoAdbutton = SlicedButton(noAd, "button_plain");
    GameObject* noAdAd = At(noAd->transform(), "Ad", {0.5f, 0.5f}, {0, 0}, {280, 80});
    KeyLabel(At(noAdAd->transform(), "Label", {0.5f, 1}, {0, -22}, {260, 36}), "Text", "Text_ComeBackLater", 22, kInk);
    // Has a fixed caption above it, so this text only needs the part that changes.
    AddText(At(noAdAd->transform(), "TimeText", {0.5f, 0}, {0, 20}, {260, 32}), "", 24, engine::TextAnchor::MiddleCenter, kInk);
    GameObject* thanks = At(expBody->transform(), "NoThanks", {0.5f, 0}, {0, 58}, {240, 60});
    // A fully transparent button, so only its label is seen while the whole 240 by 60 area still
    // responds.
    engine::Button* expNoThanks = AddButton(thanks, "", Color(0, 0, 0, 0));
    KeyLabel(thanks, "Text", "Button_NoThanks", 24, Color(0.4f, 0.35f, 0.3f, 1));

    // ---- extra tries
    engine::Button* countBgButton = nullptr;
    GameObject* countBody = Popup(r, "FishCountAdPanel", &countBgButton, {620, 640});
    GameObject* countValue = At(countBody->transform(), "ExpFrameBg", {0.5f, 0.5f}, {0, 20}, {340, 80});
    Sliced(countValue, "panel_inner", kIce, false);
    Icon(countValue->transform(), "Icon", {0, 0.5f}, {40, 0}, {54, 54}, "fishing_up_count");
    Txt(countValue->transform(), "Value", {0.5f, 0.5f}, {24, 0}, {240, 70}, 32);
    // The spelling of this name is part of the path to the four buttons below and must match
    // wherever they are looked up.
    GameObject* bottom = At(countBody->transform(), "Buttom", {0.5f, 0}, {0, 120}, {580, 130});
    // The four buttons share two places: ad and no-ad on the left at -140, diamond and no-diamond
    // on the right at 140. The pairs are separate, so one way of getting tries can be used up
    // while the other is still on offer.
    GameObject* adObj = At(bottom->transform(), "ADButton", {0.5f, 0.5f}, {-140, 0}, {260, 110});
    engine::Button* fishCountAdButton = SlicedButton(adObj, "button_yellow");
    Icon(adObj->transform(), "Icon", {0, 0.5f}, {40, 10}, {44, 44}, "fishing_ad");
    KeyLabel(At(adObj->transform(), "Label", {0.5f, 0.5f}, {22, 14}, {180, 50}), "Text", "Button_Video", 28, kInk);
    Txt(adObj->transform(), "CountText", {0.5f, 0}, {0, 20}, {230, 28}, 20);
    GameObject* noAdObj = At(bottom->transform(), "NoADButton", {0.5f, 0.5f}, {-140, 0}, {260, 110});
    engine::Button* fishCountNoButton = SlicedButton(noAdObj, "button_plain");
    KeyLabel(At(noAdObj->transform(), "Label", {0.5f, 1}, {0, -30}, {240, 36}), "Text", "Text_ComeBackLater", 20, kInk);
    Txt(noAdObj->transform(), "CountText", {0.5f, 0}, {0, 28}, {240, 32}, 24);
    GameObject* diaObj = At(bottom->transform(), "DiamondButton", {0.5f, 0.5f}, {140, 0}, {260, 110});
    engine::Button* fishCountDiamondButton = SlicedButton(diaObj, "button_blue");
    Icon(diaObj->transform(), "Icon", {0, 0.5f}, {50, 10}, {44, 44}, "Diamond");
    Txt(diaObj->transform(), "Text", {0.5f, 0.5f}, {24, 14}, {150, 50}, 32, Color::white());
    // Stands apart from the price in Text above it, so the price and the count line can be updated
    // separately.
    Txt(diaObj->transform(), "CountText", {0.5f, 0}, {0, 20}, {230, 28}, 20, Color::white());
    GameObject* noDiaObj = At(bottom->transform(), "NoDiamondButton", {0.5f, 0.5f}, {140, 0}, {260, 110});
    engine::Button* fishCountNoDiamondButton = SlicedButton(noDiaObj, "button_plain");
    KeyLabel(At(noDiaObj->transform(), "Label", {0.5f, 1}, {0, -30}, {240, 36}), "Text", "Text_ComeBackLater", 20, kInk);
    Txt(noDiaObj->transform(), "Text", {0.5f, 0}, {0, 28}, {240, 32}, 24);

    // The component is added once the tree is complete, but its fields are filled only afterwards.
    // Anything that runs inside AddComponent would still find these handles empty.
    auto* p = root->AddComponent<FishingPanel>();
    auto button = [](engine::Button* b) { return engine::Handle<engine::Button>(b); };
    auto object = [](GameObject* o) { return engine::Handle<GameObject>(o); };
    // Fields such as gameStart, gamingParent, gameEndParent and fishItem are not set in this
    // block, so they depend on the object names used above.
    p->startButton = button(startButton);
    p->closeButton = button(closeButton);
    p->handBookButton = button(bookButton);
    p->addCountButton = button(addButton);
    p->expAdPanelButton = button(expAdButton);
    p->secondExpAdPanelButton = button(secondButton);
    // The indices follow the order of the specs table: 0 depth, 1 catch, 2 shield, then the three
    // hidden rows, which get their handles as well.
    p->depthUpgradeButton = button(rowButtons[0]);
    p->fishCountUpgradeButton = button(rowButtons[1]);
    p->protectUpgradeButton = button(rowButtons[2]);
    p->expBonusUpgradeButton = button(rowButtons[3]);
    p->upSpeedSlowUpgradeButton = button(rowButtons[4]);
    p->fishRareRatioUpgradeButton = button(rowButtons[5]);
    // Popup returned the window, so its parent is taken here: the handle must point to the root,
    // or closing the pop-up would leave the backdrop on screen and blocking taps. The other two
    // pop-ups are handled likewise.
    p->expAdPanel = object(expBody->transform()->parent()->gameObject());
    p->expAdbutton = button(expAdbutton);
    p->expNoAdbutton = button(expNoAdbutton);
    p->expNoThanks = button(expNoThanks);
    // The backdrops are kept as buttons of their own, apart from the close and refusal buttons, so
    // that a tap beside the window can be wired as well.
    p->expCountBg = button(expBg);
    p->fishCountAdPanel = object(countBody->transform()->parent()->gameObject());
    p->fishCountAdButton = button(fishCountAdButton);
    p->fishCountNoButton = button(fishCountNoButton);
    p->fishCountDiamondButton = button(fishCountDiamondButton);
    p->fishCountNoDiamondButton = button(fishCountNoDiamondButton);
    p->fishCountBg = button(countBgButton);
    p->tipsPanel = object(tipsBody->transform()->parent()->gameObject());
    p->tipsCloseButton = button(tipsCloseButton);
    p->tipsBgCloseButton = button(tipsBg);
    // Sprite names for the tips of the three visible rows; the three hidden rows have none set
    // here.
    p->depthTipsSprite = "fishing_tip_depth";
    p->fishCountTipsSprite = "fishing_tip_count";
    p->protectDepthTipsSprite = "fishing_tip_protect";
    p->claimButton = button(claimButton);
    p->doubleButton = button(doubleButton);
    // This button sits on the root of the level-up display, so its game object is also the one to
    // switch on or off to show or hide the display.
    p->skillLevel = button(levelButton);
    p->iceFishingCountText = engine::Handle<engine::Text>(triesText);
    p->iceFishingExpText = engine::Handle<engine::Text>(expText);
    p->depthText = engine::Handle<engine::Text>(depth);
    p->fishCountText = engine::Handle<engine::Text>(count);
    p->protectText = engine::Handle<engine::Text>(protect);
    p->UpgradeParent = object(rows);
    p->levelParent = object(level);
    p->upgradeFxWave = object(wave);
    p->upgradeFxFrame = object(frameFx);
    return root;
  });
}

}  // namespace driftholm::MInigame_Fishing
