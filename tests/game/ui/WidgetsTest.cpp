/*
 * Checks the smaller UI widgets on the fixture's 750x1334 canvas: icon slots, blocked click areas,
 * fitted texts, billboards, the mask cover and the tab view. Widgets are assembled by hand from
 * rectangles and components, then run for a few frames, because much of their work happens at
 * start or during a frame's updates. Several of them read static hooks or lists, such as the text
 * lookup, the machine reward values, the main camera and the blocked areas, which the tests fill
 * in directly. Expected sizes and scales are worked out from the numbers given in the same test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiWidgetFixture.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/ui/AutoText.h"
#include "game/ui/BillboardUI.h"
#include "game/ui/ClickValidator.h"
#include "game/ui/Icons.h"
#include "game/ui/MaskCover.h"
#include "game/ui/TableView.h"
#include "game/ui/UiText.h"

namespace driftholm::testing {
namespace {

using Widgets = UiWidgetTest;

// ---- Icons

class IconsTest : public UiWidgetTest {
 protected:
  Icons* slot = nullptr;
  // Only parented to the slot and not assigned to it, so the slot has to reach it through the
  // hierarchy.
  engine::RichText* caption = nullptr;

  void SetUp() override {
    UiWidgetTest::SetUp();
    engine::GameObject* o = MakeRect(canvas, "RewardIcon", {}, {80, 80});
    slot = o->AddComponent<Icons>();
    // The child's name equals its key, which Child relies on. Gear, Metal and FoodIncome are left
    // out on purpose of the lookup cases: a key can exist without a child to show. TimeMachine1
    // has its own child although ShowIcon uses the WoodMachine one for that kind.
    for (const char* key : {"Wood", "Diamond", "WoodMachine", "FoodMachine", "OfflineTime", "LegendChest", "TimeMachine1"}) {
      slot->icons.push_back({key, MakeRect(o, key)->AddComponent<engine::Image>()});
    }
    caption = MakeRect(o, "Caption", {0, -50}, {120, 30})->AddComponent<engine::RichText>();
    // A marker text: finding it again later proves that a call left the caption alone.
    caption->text = "x1";
    // Echoes the requested field in angle brackets, so a caption reveals which text was looked up
    // without needing real translations.
    UiText::lookup = [](std::string_view, std::string_view field) { return "<" + std::string(field) + ">"; };
  }
  // The key must be one of the names created in SetUp, since the result of Find is used unchecked.
  engine::GameObject* Child(const std::string& key) { return slot->transform()->Find(key)->gameObject(); }
  // Counts the icon entries alone, so the caption, which is also a child, does not disturb the
  // number.
  int ActiveChildren() {
    int n = 0;
    for (auto& e : slot->icons) n += e.imgIcon->gameObject()->activeSelf();
    return n;
  }
};

// Numbered machine kinds fold into one key per family, with time machines sharing WoodMachine,
// while the remaining kinds here keep their own name. The mapping does not depend on a child being
// there: FoodIncome still gets its key.
TEST_F(IconsTest, KeysOfTheResourceKinds) {
  struct Case {
    ResourcesType type;
    const char* key;
  };
  const Case cases[] = {
      {ResourcesType::TimeMachine1, "WoodMachine"}, {ResourcesType::TimeMachine3, "WoodMachine"},
      {ResourcesType::FoodMachine1, "FoodMachine"}, {ResourcesType::FoodMachine3, "FoodMachine"},
      {ResourcesType::LegendChest, "LegendChest"},  {ResourcesType::Wood, "Wood"},
      {ResourcesType::Diamond, "Diamond"},          {ResourcesType::OfflineTime, "OfflineTime"},
      {ResourcesType::FoodIncome, "FoodIncome"},
  };
  for (const Case& c : cases) EXPECT_EQ(Icons::GetIconsKey(c.type), c.key) << static_cast<int>(c.type);
}

TEST_F(IconsTest, ShowsOnlyTheMatchingChild) {
  slot->ShowIcon(ResourcesType::LegendChest);
  EXPECT_EQ(slot->showType, ResourcesType::LegendChest);
  EXPECT_EQ(slot->showKey, "LegendChest");
  EXPECT_TRUE(Child("LegendChest")->activeSelf());
  EXPECT_EQ(ActiveChildren(), 1);
  EXPECT_EQ(caption->text, "x1") << "other keys leave the caption alone";
  // Showing a second kind has to hide the first one again. The missing log line at the end
  // confirms that both calls found a child.
  slot->ShowIcon(ResourcesType::Wood);
  EXPECT_TRUE(Child("Wood")->activeSelf());
  EXPECT_FALSE(Child("LegendChest")->activeSelf());
  EXPECT_FALSE(engine::Log::Contains("没有正确显示icon"));
}

TEST_F(IconsTest, AKeyWithoutAChildHidesEverythingAndLogs) {
  slot->ShowIcon(ResourcesType::Gear);
  // The children start out active, so a count of 0 means the failed call hid them rather than left
  // them as they were.
  EXPECT_EQ(ActiveChildren(), 0);
  EXPECT_TRUE(engine::Log::Contains("RewardIcon 没有正确显示icon Gear"));
}

TEST_F(IconsTest, AGivenSpriteGoesOnTheShownChild) {
  slot->ShowIcon("Diamond", "Atlas/Diamond_big");
  auto* img = Child("Diamond")->GetComponent<engine::Image>();
  EXPECT_EQ(img->sprite, "Atlas/Diamond_big");
  EXPECT_EQ(slot->curShowIcon, img);
  slot->ShowIcon("Wood");
  EXPECT_EQ(slot->curShowIcon, img) << "no sprite given: the last given one stays current";
}

TEST_F(IconsTest, CaptionsOfMachinesAndOfflineTime) {
  slot->ShowIcon(ResourcesType::OfflineTime);
  EXPECT_EQ(caption->text, "<Text_OfflineTime>");

  // Puts the marker back, since the previous call overwrote it and an unchanged caption could not
  // be recognised otherwise.
  caption->text = "x1";
  slot->ShowIcon(ResourcesType::TimeMachine2);
  EXPECT_EQ(caption->text, "x1") << "no such product in the shop: unchanged";

  // Stands in for the shop's values. Kinds without a product return nullopt, which must leave the
  // caption as it is rather than print a zero.
  Icons::machineRewardValue = [](ResourcesType t) -> std::optional<int> {
    if (t == ResourcesType::TimeMachine2) return 120;
    if (t == ResourcesType::FoodMachine1) return 30;
    return std::nullopt;
  };
  slot->ShowIcon(ResourcesType::TimeMachine2);
  EXPECT_TRUE(Child("WoodMachine")->activeSelf());
  // The number is joined with the looked-up unit text, here 120 and Text_Minu.
  EXPECT_EQ(caption->text, "120<Text_Minu>");
  slot->ShowIcon(ResourcesType::FoodMachine1);
  EXPECT_EQ(caption->text, "30<Text_Minu>");
  caption->text = "x1";
  slot->ShowIcon(ResourcesType::FoodMachine3);
  EXPECT_EQ(caption->text, "x1");
}

// GetIcons does not fold kinds the way ShowIcon does. Both children get different sprites so that
// a lookup through WoodMachine would return "machine" and fail. A kind without a child gives an
// empty string.
TEST_F(IconsTest, GetIconsLooksByTheKindsOwnName) {
  Child("TimeMachine1")->GetComponent<engine::Image>()->sprite = "tm1";
  Child("WoodMachine")->GetComponent<engine::Image>()->sprite = "machine";
  EXPECT_EQ(slot->GetIcons(ResourcesType::TimeMachine1), "tm1");
  EXPECT_EQ(slot->GetIcons(ResourcesType::Metal), "");
}

TEST_F(IconsTest, FitsTheIconIntoAWidthRange) {
  engine::Sprites::Register("big", {{200, 100}});
  engine::Sprites::Register("small", {{10, 20}});
  engine::Sprites::Register("mid", {{50, 40}});
  struct Case {
    const char* sprite;
    engine::Vec2 size;
  };
  // The width is held between 30 and 80 and the height follows in proportion. 200x100 shrinks by
  // 80/200 = 0.4 to 80x40, 10x20 grows by 30/10 = 3 to 30x60, and 50x40 is within range and keeps
  // its native size.
  for (Case c : {Case{"big", {80, 40}}, Case{"small", {30, 60}}, Case{"mid", {50, 40}}}) {
    // A sprite has to be passed here, because that is what makes curShowIcon point to the image
    // being measured.
    slot->ShowIcon("Diamond", c.sprite);
    // The upper limit comes first, then the lower one.
    slot->SetIconSizeInWidth(80, 30);
    const engine::Vec2 size = slot->curShowIcon->rectTransform()->sizeDelta();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.sprite;
    EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.sprite;
  }
}

// ---- ClickValidator

TEST_F(Widgets, ClickAreasRefuseTapsInsideTheirRectangle) {
  engine::GameObject* area = MakeRect(canvas, "Area", {0, 0}, {200, 100});  // x 275..475, y 617..717
  ClickValidator::AddInvalidClickAreas(area->rectTransform());
  // Adding the same area twice must leave a single entry, and a null area must be ignored, hence
  // the size of 1 below.
  ClickValidator::AddInvalidClickAreas(area->rectTransform());
  ClickValidator::AddInvalidClickAreas(nullptr);
  EXPECT_EQ(ClickValidator::invalidClickAreas().size(), 1u);
  struct Case {
    engine::Vec2 at;
    bool valid;
  };
  const Case cases[] = {
      {kMiddle, false},    {{275, 617}, false},   // left and bottom edges are inside
      {{475, 667}, true},  {{375, 717}, true},    // right and top edges are outside
      {{474.9f, 716.9f}, false}, {{100, 100}, true},
  };
  // The rectangle is half-open: a point on the left or bottom edge is refused, one on the right or
  // top edge is accepted. Two areas sharing an edge therefore never both claim a point on it.
  for (const Case& c : cases) EXPECT_EQ(ClickValidator::IsClickValid(c.at), c.valid) << c.at.x << "," << c.at.y;
}

TEST_F(Widgets, AnInactiveAreaLetsTheTapThrough) {
  engine::GameObject* holder = MakeRect(canvas, "Holder", {}, {750, 1334});
  engine::GameObject* area = MakeRect(holder, "Area", {0, 0}, {200, 100});
  ClickValidator::AddInvalidClickAreas(area->rectTransform());
  // Only the parent is switched off, so the area's own active flag is still true. The check has to
  // look at the state in the hierarchy. The area stays registered meanwhile and blocks again as
  // soon as the parent returns.
  holder->SetActive(false);
  EXPECT_TRUE(ClickValidator::IsClickValid(kMiddle));
  holder->SetActive(true);
  EXPECT_FALSE(ClickValidator::IsClickValid(kMiddle));
  ClickValidator::RempveInvalidClickAreas(area->rectTransform());
  EXPECT_TRUE(ClickValidator::IsClickValid(kMiddle));
}

TEST_F(Widgets, DestroyedAreasArePurgedByTheNextCheck) {
  engine::GameObject* gone = MakeRect(canvas, "Gone", {0, 0}, {200, 100});
  engine::GameObject* kept = MakeRect(canvas, "Kept", {0, 300}, {200, 100});
  gone->AddComponent<ClickValidatorTag>();
  kept->AddComponent<ClickValidatorTag>();
  EXPECT_EQ(ClickValidator::invalidClickAreas().size(), 0u) << "the tag registers when it starts";
  Frames(1);
  EXPECT_EQ(ClickValidator::invalidClickAreas().size(), 2u);
  engine::DestroyImmediate(gone);
  // Destroying the object does not touch the list, so the count still includes the dead entry.
  // IsClickValid drops it while checking, which is why the size falls to 1 only after the next
  // line.
  EXPECT_EQ(ClickValidator::invalidClickAreas().size(), 2u);
  EXPECT_TRUE(ClickValidator::IsClickValid(kMiddle));
  EXPECT_EQ(ClickValidator::invalidClickAreas().size(), 1u);
  // The kept area is centred 300 above the middle and must survive the purge.
  EXPECT_FALSE(ClickValidator::IsClickValid(kMiddle + engine::Vec2{0, 300}));
  ClickValidator::Clear();
  EXPECT_TRUE(ClickValidator::IsClickValid(kMiddle + engine::Vec2{0, 300}));
}

// ---- fitted texts

TEST_F(Widgets, AWrappingTextTurnsLeftAlignedInTheSameFrame) {
  engine::GameObject* o = MakeRect(canvas, "Label", {}, {200, 100});
  auto* text = o->AddComponent<engine::RichText>();
  text->fontSize = 20;
  text->text = "short";
  o->AddComponent<AutoAlignText>();
  Frames(1);
  EXPECT_EQ(text->alignment, engine::TextAlignmentOptions::Center);
  // Written during the frame's updates, as a panel would.
  struct Writer : engine::Component {
    engine::RichText* target = nullptr;
    std::string next;
    void Update() override {
      // std::exchange empties next as it hands the text over, so each text is written once and
      // later frames leave the label alone.
      if (!next.empty()) target->text = std::exchange(next, {});
    }
  };
  // Added after the aligner, so its write can come late in the updates. One frame must cover both
  // the write and the new alignment; otherwise a wrapped text would be drawn centred for a frame.
  auto* writer = o->AddComponent<Writer>();
  writer->target = text;
  Frames(1);
  writer->next = "a much longer text that cannot fit on one line";
  Frames(1);
  // Stops the test if the text did not wrap, since the left alignment expected next would then
  // mean nothing.
  ASSERT_GE(text->lineCount(), 2);
  EXPECT_EQ(text->alignment, engine::TextAlignmentOptions::Left);
  writer->next = "tiny";
  Frames(1);
  EXPECT_EQ(text->alignment, engine::TextAlignmentOptions::Center);
}

TEST_F(Widgets, ATextBoxGrowsOnlyWhileShorterThanItsLimit) {
  engine::GameObject* o = MakeRect(canvas, "Name", {}, {10, 30});
  auto* text = o->AddComponent<engine::RichText>();
  text->fontSize = 20;
  o->AddComponent<ContentSizeFitter>();
  auto* sizer = o->AddComponent<AutoSizeText>();
  // The limit is exclusive: nine characters still resize the box, ten do not.
  sizer->maxLenght = 10;
  text->text = "abcdefghi";  // 9
  Frames(1);
  const float nine = o->rectTransform()->sizeDelta().x;
  EXPECT_GT(nine, 10) << "the box grew to the text";
  // The layout counts 0.55 of the font size per character: 9 x 0.55 x 20 = 99.
  EXPECT_NEAR(nine, 9 * 0.55f * 20, 0.5f);
  text->text = "abcdefghij";  // 10
  // Ten characters would need 110 units, but the box must hold 99, also through a second frame.
  Frames(2);
  EXPECT_EQ(o->rectTransform()->sizeDelta().x, nine) << "at the limit the box keeps its size";
  text->text = "abc";
  Frames(1);
  EXPECT_LT(o->rectTransform()->sizeDelta().x, nine);
}

// With the horizontal fit off, the width of 100 is an input that forces the text to wrap, and the
// height follows from the resulting lines. The expected height is computed from the actual line
// count, so it does not depend on where the breaks fall.
TEST_F(Widgets, TheFitterCanFitTheHeightToo) {
  engine::GameObject* o = MakeRect(canvas, "Para", {}, {100, 10});
  auto* text = o->AddComponent<engine::RichText>();
  text->fontSize = 20;
  text->text = "word word word word word word";
  auto* fitter = o->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Frames(1);
  const engine::Vec2 size = o->rectTransform()->sizeDelta();
  EXPECT_EQ(size.x, 100);
  EXPECT_NEAR(size.y, engine::TextLayout::Height(text->lineCount(), 20), 1e-3f);
  EXPECT_GE(text->lineCount(), 2);
}

// ---- billboards

class BillboardTest : public UiWidgetTest {
 protected:
  // Read through a lambda whenever the billboard asks for the zoom, so a test changes the zoom by
  // assigning here and running a frame.
  float cameraSize = 5;
  engine::GameObject* cam = nullptr;

  void SetUp() override {
    UiWidgetTest::SetUp();
    cam = engine::GameObject::Create("Camera");
    cam->transform()->SetEulerAngles({30, 45, 0});
    BillboardUI::mainCamera = {[this] { return cameraSize; }, cam->transform()};
  }
  // Returns the label inactive, because enabling it is what starts the pop-in and fish must be set
  // before that. The caller activates it.
  BillboardUI* MakeLabel(bool fish) {
    engine::GameObject* o = engine::GameObject::Create("Label");
    o->SetActive(false);
    auto* b = o->AddComponent<BillboardUI>();
    b->fish = fish;
    return b;
  }
  static float Scale(const BillboardUI* b) { return b->transform()->localScale().x; }
};

TEST_F(BillboardTest, ScalesWithTheZoomUpToItsLimit) {
  BillboardUI* label = MakeLabel(false);
  label->gameObject()->SetActive(true);
  struct Case {
    float size, scale;
  };
  // The scale is the camera size divided by the base size of 5, capped at 1.5: 7 gives 1.4, while
  // 10 would give 2 and is held at 1.5. A size of 0 gives 0.
  for (Case c : {Case{10, 1.5f}, Case{5, 1}, Case{2.5f, 0.5f}, Case{7, 1.4f}, Case{0, 0}}) {
    cameraSize = c.size;
    Frames(1);
    EXPECT_NEAR(Scale(label), c.scale, 1e-5f) << c.size;
  }
  label->baseScale = 2;
  cameraSize = 10;
  Frames(1);
  // baseScale divides before the cap applies: 10 / 5 / 2 = 1. Dividing the capped 1.5 instead
  // would give 0.75.
  EXPECT_NEAR(Scale(label), 1, 1e-5f);
}

// The pop-in multiplies the zoom scale, here the capped 1.5, by a factor rising linearly from 0 to
// 1 in 0.3 s, so 0.1 s gives 0.5 and 0.2 s gives 1.
TEST_F(BillboardTest, PopsInOverAThirdOfASecondWhenShown) {
  cameraSize = 10;
  BillboardUI* label = MakeLabel(true);
  label->gameObject()->SetActive(true);
  EXPECT_TRUE(label->showAnimation);
  // Checked before a frame has run: enabling itself must set the scale to 0, or the label would
  // flash at full size first.
  EXPECT_EQ(Scale(label), 0);
  Frames(1, 0.1);
  EXPECT_NEAR(Scale(label), 1.5f * (0.1f / 0.3f), 1e-4f);
  Frames(1, 0.1);
  EXPECT_NEAR(Scale(label), 1.5f * (0.2f / 0.3f), 1e-4f);
  // Runs to 0.4 s, past the end, so the factor has to stop at 1 rather than go on to 1.33.
  Frames(2, 0.1);
  EXPECT_FALSE(label->showAnimation);
  EXPECT_EQ(label->animationScale, 1);
  EXPECT_NEAR(Scale(label), 1.5f, 1e-5f);
  // Showing it again starts a fresh pop-in.
  label->gameObject()->SetActive(false);
  label->gameObject()->SetActive(true);
  EXPECT_EQ(Scale(label), 0);
}

TEST_F(BillboardTest, WithoutFishEnablingChangesNothing) {
  BillboardUI* label = MakeLabel(false);
  label->gameObject()->SetActive(true);
  EXPECT_FALSE(label->showAnimation);
  Frames(1);
  EXPECT_NEAR(Scale(label), 1, 1e-5f);
}

TEST_F(BillboardTest, KeepsItsOwnTurnUnlessAskedToFaceTheCamera) {
  BillboardUI* label = MakeLabel(false);
  label->transform()->SetEulerAngles({0, 20, 0});
  const engine::Vec3 own = label->transform()->forward();
  label->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_NEAR(label->transform()->forward().x, own.x, 1e-4f) << "it scales, it does not turn";
  EXPECT_NEAR(label->transform()->forward().z, own.z, 1e-4f);
  // Facing the camera means taking over its forward direction, not aiming at its position, so
  // labels in different places stay parallel.
  label->faceCamera = true;
  Frames(1);
  const engine::Vec3 f = label->transform()->forward();
  const engine::Vec3 c = cam->transform()->forward();
  EXPECT_NEAR(f.x, c.x, 1e-4f);
  EXPECT_NEAR(f.y, c.y, 1e-4f);
  EXPECT_NEAR(f.z, c.z, 1e-4f);
  // An assigned camera wins over the main one.
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->transform()->SetEulerAngles({0, 90, 0});
  label->orthoCamera = {[] { return 2.5f; }, other->transform()};
  Frames(1);
  // The assigned camera supplies the zoom as well as the direction: 2.5 / 5 = 0.5, where the main
  // camera at size 5 would give 1.
  EXPECT_NEAR(Scale(label), 0.5f, 1e-5f);
  EXPECT_NEAR(label->transform()->forward().x, other->transform()->forward().x, 1e-4f);
}

TEST_F(BillboardTest, WithoutACameraTheZoomScaleIsOne) {
  BillboardUI::mainCamera = {};
  BillboardUI* label = MakeLabel(false);
  label->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(Scale(label), 1);
  label->baseOrthoSize = 0;
  // A size function with an empty transform is enough here, because faceCamera is off and only the
  // zoom is read.
  BillboardUI::mainCamera = {[] { return 5.0f; }, {}};
  Frames(1);
  EXPECT_EQ(Scale(label), 1) << "a zero base size must not divide by zero";
}

// ---- mask cover

TEST_F(Widgets, AMaskCoverSpansAMultipleOfTheScreen) {
  // The cover is sized from the screen and not from its parent: 1000x2000 times the default rate
  // of 1.1 gives 1100x2200, and a rate of 2 gives 2000 in width. An object without an Image keeps
  // its 10 units.
  engine::Input::SetScreenSize(1000, 2000);
  engine::GameObject* bg = MakeRect(canvas, "Bg", {}, {10, 10});
  bg->AddComponent<engine::Image>();
  bg->AddComponent<MaskCover>();
  engine::GameObject* other = MakeRect(canvas, "Backdrop", {}, {10, 10});
  other->AddComponent<engine::Image>();
  other->AddComponent<MaskCover>()->coverRate = 2;
  engine::GameObject* empty = MakeRect(canvas, "NoImage", {}, {10, 10});
  empty->AddComponent<MaskCover>();
  Frames(1);
  EXPECT_NEAR(bg->rectTransform()->sizeDelta().x, 1100, 1e-2f);
  EXPECT_NEAR(bg->rectTransform()->sizeDelta().y, 2200, 1e-2f);
  EXPECT_NEAR(other->rectTransform()->sizeDelta().x, 2000, 1e-2f);
  EXPECT_EQ(empty->rectTransform()->sizeDelta().x, 10);
  // The log line ends in the screen height and the rate, so the pattern below with rate 2 would
  // match the second cover if it logged.
  EXPECT_TRUE(engine::Log::Contains("_2000_1.1"));
  EXPECT_FALSE(engine::Log::Contains("_2000_2")) << "only the object named Bg logs";
}

// ---- tab view

class TableViewTest : public UiWidgetTest {
 protected:
  TableView* view = nullptr;
  std::vector<TableButton*> buttons;
  std::vector<engine::GameObject*> pages;
  // Collects the arguments of OnTabSelect in order, so a test can tell a missing event from a
  // repeated one.
  std::vector<int> raised;

  // Call it once per test, since it appends to the member vectors. Button and page counts may
  // differ. Everything is attached before the single frame at the end, in which the view numbers
  // its buttons and they read their starting sprite.
  void Build(int buttonCount, int pageCount, ButtonShowType type = ButtonShowType::none) {
    engine::GameObject* o = MakeRect(canvas, "Tabs", {0, 500}, {750, 100});
    view = o->AddComponent<TableView>();
    for (int i = 0; i < buttonCount; ++i) {
      engine::GameObject* b = MakeRect(o, "Tab" + std::to_string(i), {-200.0f + 200.0f * static_cast<float>(i), 0}, {150, 78});
      auto* img = b->AddComponent<engine::Image>();
      img->sprite = "tab_normal";
      b->AddComponent<engine::Button>()->targetGraphic = img;
      auto* tb = b->AddComponent<TableButton>();
      tb->buttonShowType = type;
      tb->activeImg = "tab_active";
      tb->itemText = MakeRect(b, "Label", {}, {150, 40})->AddComponent<engine::RichText>();
      tb->icon = MakeRect(b, "Icon", {}, {30, 30})->AddComponent<engine::Image>();
      buttons.push_back(tb);
      view->tableButtoms.emplace_back(tb);
    }
    for (int i = 0; i < pageCount; ++i) {
      pages.push_back(MakeRect(canvas, "Page" + std::to_string(i), {}, {750, 800}));
      view->tabPages.emplace_back(pages.back());
    }
    view->OnTabSelect.Add([this](int i) { raised.push_back(i); });
    Frames(1);
  }
};

// Build sets neither the indices nor tabView, so finding them filled in shows that the view wired
// its own buttons. With -1 as the starting index, selecting tab 0 first still counts as a change.
TEST_F(TableViewTest, StartsWithNoTabAndNumbersItsButtons) {
  Build(3, 3);
  EXPECT_EQ(view->index, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->tabIndex, i);
    EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->tagIndex, i);
    EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->tabView, view);
  }
}

TEST_F(TableViewTest, SelectingShowsOnePageAndRaisesTheEventOnce) {
  Build(3, 3);
  view->SelectTab(1);
  EXPECT_EQ(view->index, 1);
  EXPECT_EQ(raised, std::vector<int>{1});
  EXPECT_FALSE(pages[0]->activeSelf());
  EXPECT_TRUE(pages[1]->activeSelf());
  EXPECT_FALSE(pages[2]->activeSelf());
  EXPECT_TRUE(buttons[1]->selected);
  EXPECT_FALSE(buttons[0]->selected);
  view->SelectTab(1);
  EXPECT_EQ(raised, std::vector<int>{1}) << "the selected tab again raises nothing";
}

TEST_F(TableViewTest, AButtonBeyondThePagesSelectsNoPage) {
  Build(3, 2);
  view->SelectTab(0);
  // Index 2 has a button but no page. The old page must still be hidden and the event raised, so a
  // tab may open something that is not in tabPages.
  view->SelectTab(2);
  EXPECT_FALSE(pages[0]->activeSelf());
  EXPECT_FALSE(pages[1]->activeSelf());
  EXPECT_TRUE(buttons[2]->selected);
  EXPECT_EQ(raised, (std::vector<int>{0, 2}));
}

TEST_F(TableViewTest, SelectingWithoutActionRunsTheCallbackInstead) {
  Build(2, 2);
  int calls = 0;
  view->SelectTabNoAction(1, [&] {
    ++calls;
    EXPECT_TRUE(pages[1]->activeSelf()) << "the callback runs after the tabs are updated";
  });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(raised.empty());
  // The tab is already selected, so the callback does not run either; code that waits for it must
  // not count on a call in that case.
  view->SelectTabNoAction(1, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST_F(TableViewTest, TappingATabSelectsIt) {
  Build(3, 3);
  // Goes through simulated input and a hierarchy path, so it covers the link from a button tap to
  // the view, which the direct SelectTab calls skip.
  engine::UIDriver ui(*rt);
  ASSERT_TRUE(ui.Tap("Canvas/Tabs/Tab2"));
  EXPECT_EQ(view->index, 2);
  EXPECT_EQ(raised, std::vector<int>{2});
}

// Colours switch within SelectTab, so they are read before time moves. The height is tweened from
// 78 to 92 and is read once on the way and once after 0.55 s, when it must have arrived.
TEST_F(TableViewTest, TypeOneTintsAndGrowsTheSelectedTab) {
  Build(2, 2, ButtonShowType::type1);
  view->SelectTab(0);
  auto* img0 = buttons[0]->tabImg.get();
  auto* img1 = buttons[1]->tabImg.get();
  EXPECT_EQ(img0->color, engine::Color(223 / 255.0f, 237 / 255.0f, 240 / 255.0f, 1));
  EXPECT_EQ(img1->color, engine::Color(99 / 255.0f, 151 / 255.0f, 199 / 255.0f, 1));
  EXPECT_EQ(buttons[0]->itemText->color, engine::Color(67 / 255.0f, 5 / 255.0f, 128 / 255.0f, 1));
  EXPECT_EQ(buttons[1]->icon->color, engine::Color::white());
  Seconds(0.25);
  const float halfway = buttons[0]->gameObject()->rectTransform()->sizeDelta().y;
  EXPECT_GT(halfway, 78);
  EXPECT_LT(halfway, 92);
  Seconds(0.3);
  EXPECT_NEAR(buttons[0]->gameObject()->rectTransform()->sizeDelta().y, 92, 1e-3f);
  EXPECT_NEAR(buttons[1]->gameObject()->rectTransform()->sizeDelta().y, 78, 1e-3f);
  EXPECT_EQ(buttons[0]->gameObject()->rectTransform()->sizeDelta().x, 150) << "the width stays";
  // Switching back halfway leaves one tween per tab, ending at the new height.
  view->SelectTab(1);
  Seconds(0.1);
  view->SelectTab(0);
  // Long enough for a leftover tween from the interrupted switch to finish too; it would pull the
  // first tab back towards 78.
  Seconds(0.6);
  EXPECT_NEAR(buttons[0]->gameObject()->rectTransform()->sizeDelta().y, 92, 1e-3f);
  EXPECT_NEAR(buttons[1]->gameObject()->rectTransform()->sizeDelta().y, 78, 1e-3f);
}

TEST_F(TableViewTest, TypeTwoSwapsTheSpriteAtNativeSize) {
  // The native sizes must be registered before a tab takes its size from the sprite. The two
  // differ, so the 160x96 expected below can only come from the active one.
  engine::Sprites::Register("tab_active", {{160, 96}});
  engine::Sprites::Register("tab_normal", {{150, 78}});
  Build(2, 2, ButtonShowType::type2);
  EXPECT_EQ(buttons[0]->normalImg, "tab_normal") << "taken from its image at start";
  view->SelectTab(1);
  EXPECT_EQ(buttons[1]->tabImg->sprite, "tab_active");
  EXPECT_EQ(buttons[0]->tabImg->sprite, "tab_normal");
  EXPECT_EQ(buttons[1]->gameObject()->rectTransform()->sizeDelta(), engine::Vec2(160, 96));
}

TEST_F(TableViewTest, TypeNoneChangesNothingButTheFlag) {
  Build(2, 2, ButtonShowType::none);
  view->SelectTab(0);
  EXPECT_TRUE(buttons[0]->selected);
  EXPECT_EQ(buttons[0]->tabImg->color, engine::Color::white());
  EXPECT_EQ(buttons[0]->tabImg->sprite, "tab_normal");
}

}  // namespace
}  // namespace driftholm::testing
