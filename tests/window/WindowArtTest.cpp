// Our art on screen: the manifest, the SVG rasteriser, the sprite cache, the label layout, the
// world's pieces, the look of buttons, and the check that holds drawn texts to the language pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "PackTexts.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterCanvas.h"
#include "game/buildings/camp/Camp.h"
#include "game/ui/SceneCanvas.h"
#include "support/GameFixture.h"
#include "window/FramePainter.h"
#include "window/LabelLayout.h"
#include "window/SpriteBook.h"
#include "window/SpriteCoverage.h"
#include "window/SvgRaster.h"
#include "window/TapPoint.h"

namespace driftholm::window {
using namespace engine;
namespace {

// The left half is opaque red and the right half is blue at half opacity, so one small picture
// covers both solid and translucent pixels. The coverage test below also writes it to disk as its
// one loadable file.
constexpr const char* kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x="0" y="0" width="5" height="10" fill="#ff0000"/>)"
    R"(<rect x="5" y="0" width="5" height="10" fill="#0000ff" fill-opacity="0.5"/></svg>)";

TEST(SvgDocumentTest, RendersStraightAlphaAtAnySize) {
  std::string why;
  auto doc = SvgDocument::Parse(kRedSquare, &why);
  ASSERT_TRUE(doc) << why;
  EXPECT_FLOAT_EQ(doc->width(), 10);
  std::vector<std::uint8_t> px;
  // The target is 20 by 4 for a picture of 10 by 10, so the proportions differ. A picture fitted
  // without stretching would be 4 by 4 and could not cover both columns sampled below, 2 and 17.
  ASSERT_TRUE(doc->Render(20, 4, px));
  ASSERT_EQ(px.size(), 20u * 4u * 4u);
  // Pixel index is row times width plus column, times four bytes: row 1, column 2 starts at byte
  // 88. At 20 pixels wide the red half ends at column 10, so columns 2 and 17 both stay clear of
  // the blended seam.
  const std::uint8_t* left = &px[(1 * 20 + 2) * 4];
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[3], 255);
  // Half covered blue keeps its full colour with half alpha, not a darkened premultiplied blue.
  const std::uint8_t* right = &px[(1 * 20 + 17) * 4];
  EXPECT_EQ(right[2], 255);
  EXPECT_NEAR(right[3], 128, 2);
  // Bad input is reported through the return value: an empty target size, cut-off markup and a
  // file that is not there each give false or no document, and a failed parse also leaves its
  // reason in why.
  EXPECT_FALSE(doc->Render(0, 4, px));
  EXPECT_FALSE(SvgDocument::Parse("<svg", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(SvgDocument::Load("/no/such/file.svg", &why));
}

TEST(SpriteBookTest, ReadsEntriesAndSkipsWhatItCannotUse) {
  SpriteBook book;
  std::vector<std::string> problems;
  // Parse still succeeds with six unusable entries among the eight. A bad entry costs only its own
  // key and adds a line to problems, so one typing error in the manifest does not take the other
  // pictures away.
  ASSERT_TRUE(book.Parse(R"({"sprites": {
      "plain": "Art/a.svg",
      "frame": {"file": "Art/f.svg", "size": [128, 64], "border": [10, 11, 12, 13]},
      "climbs": "../secret.svg",
      "absolute": "/etc/passwd",
      "nofile": {"size": [1, 1]},
      "badsize": {"file": "Art/b.svg", "size": [0, 5]},
      "textsize": {"file": "Art/b.svg", "size": ["wide", 5]},
      "shortborder": {"file": "Art/b.svg", "border": [1, 2, 3]}
    }})", &problems));
  ASSERT_NE(book.Find("plain"), nullptr);
  EXPECT_EQ(book.Find("plain")->file, "Art/a.svg");
  EXPECT_FALSE(book.Find("plain")->sliced());
  const SpriteEntry* f = book.Find("frame");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->sliced());
  EXPECT_FLOAT_EQ(f->size.x, 128);
  // The four border numbers land in x, y, z, w in the order written, so w is the last one, 13.
  // Checking the last also shows that all four were read.
  EXPECT_FLOAT_EQ(f->border.w, 13);
  // A size or border of the wrong type is a problem too, not a silent default.
  for (const char* gone : {"climbs", "absolute", "nofile", "badsize", "textsize", "shortborder"}) {
    EXPECT_EQ(book.Find(gone), nullptr) << gone;
  }
  // One problem for each of the six keys in the loop above; the two good entries add none.
  EXPECT_EQ(problems.size(), 6u);
  // A manifest whose top level is not an object fails as a whole. The same book is used on
  // purpose: the two entries it held from the first Parse must be gone, not left over beside the
  // failure.
  EXPECT_FALSE(book.Parse("[1, 2]", &problems));
  EXPECT_TRUE(book.entries().empty());
}

TEST(SpriteBookTest, TheShippedManifestHasArtForEveryKeyTheWindowDraws) {
  const auto c = CheckSprites(DRIFTHOLM_DATA_DIR);
  EXPECT_TRUE(c.manifestOk);
  // Calling front() on an empty list would be undefined, but gtest evaluates the streamed message
  // only when the check fails, and then the list has an element.
  EXPECT_TRUE(c.broken.empty()) << c.broken.front();
  // Only the keys the window itself draws are held to having art here. Other keys in c.missing,
  // such as those wanted by the game data, do not fail this test.
  for (const auto& key : WindowSpriteKeys()) {
    EXPECT_TRUE(std::find(c.missing.begin(), c.missing.end(), key) == c.missing.end()) << key;
  }
}

TEST(SpriteCoverageTest, EveryPictureTheRunningGameDrawsHasItsArt) {
  const auto game = CollectGameSprites(DRIFTHOLM_DATA_DIR);
  // Without a started game the key list could be empty and the loops below would pass without
  // checking anything. The lower bound of 40 keys guards against the same thing when only part of
  // the panels come up.
  ASSERT_TRUE(game.started);
  SpriteBook book;
  ASSERT_TRUE(book.Load(DRIFTHOLM_DATA_DIR));
  EXPECT_GT(game.keys.size(), 40u) << "the panels' images are there to check";
  for (const auto& key : game.keys) EXPECT_NE(book.Find(key), nullptr) << key << " is drawn without art";
  // Each path left in this list is a failure of its own, so one run names every picture that needs
  // attention instead of stopping at the first.
  for (const auto& path : game.unpictured) ADD_FAILURE() << path << " would draw as a placeholder";
}

TEST(SpriteCoverageTest, ListsKeysWithoutArtAndFilesThatDoNotLoad) {
  const auto dir = std::filesystem::temp_directory_path() / "driftholm_sprite_coverage";
  // The directory name is fixed, so files left by a run that stopped early are cleared before the
  // new ones are written.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "GameData");
  std::filesystem::create_directories(dir / "Art");
  // Each stream is a temporary that ends with its statement, which flushes and closes the file.
  // CheckSprites further down therefore reads complete files.
  std::ofstream(dir / "Art" / "good.svg") << kRedSquare;
  std::ofstream(dir / "Art" / "bad.svg") << "not svg";
  std::ofstream(dir / "sprites.json") << R"({"sprites": {"Icon_Good": "Art/good.svg", "Icon_Bad": "Art/bad.svg",
                                            "Icon_Gone": "Art/gone.svg"}})";
  std::ofstream(dir / "GameData" / "things.json")
      << R"({"rows": [{"icon": "Icon_Good"}, {"lockIcon": "Icon_Nowhere"}, {"name": "Icon_NotAnIcon"}]})";
  // Three keys have entries in the manifest, but the data names only Icon_Good of them.
  // Icon_Nowhere is in the data and not in the manifest, so it is missing; Icon_Bad and Icon_Gone
  // are found broken although no row asks for them.
  const auto c = CheckSprites(dir);
  EXPECT_NE(std::find(c.missing.begin(), c.missing.end(), "Icon_Nowhere"), c.missing.end());
  EXPECT_EQ(std::find(c.missing.begin(), c.missing.end(), "Icon_Good"), c.missing.end());
  // Looks in wanted and not in missing, because a value under the name field must not be collected
  // as a picture key at all, even though it is spelled like one.
  EXPECT_EQ(std::find(c.wanted.begin(), c.wanted.end(), "Icon_NotAnIcon"), c.wanted.end());
  ASSERT_EQ(c.broken.size(), 2u);  // the file that is not SVG and the one that is not there
  std::filesystem::remove_all(dir);
}

// Each case gives the boxes in order with their expected visibility and height. A hidden box is
// expected to keep its original y, so the y list has a meaning for every box and not just for the
// shown ones.
TEST(LabelLayoutTest, LabelsKeepTheirPlaceClimbOrHide) {
  struct Case {
    const char* what;
    std::vector<Rect> in;
    std::vector<bool> hovered;
    std::vector<bool> shown;
    std::vector<float> y;
  };
  const Case cases[] = {
      {"apart", {{0, 0, 100, 30}, {200, 0, 100, 30}}, {false, false}, {true, true}, {0, 0}},
      {"the second climbs above the first", {{0, 0, 100, 30}, {50, 10, 100, 30}}, {false, false}, {true, true}, {0, 34}},
      {"a pile climbs in turn", {{0, 0, 100, 30}, {0, 0, 100, 30}, {0, 0, 100, 30}}, {false, false, false}, {true, true, true}, {0, 34, 68}},
      {"too far hides", {{0, 0, 100, 30}, {0, 0, 100, 30}, {0, 0, 100, 30}, {0, 0, 100, 30}}, {false, false, false, false},
       {true, true, true, false}, {0, 34, 68, 0}},
      {"hovered shows, covered yields", {{0, 0, 100, 30}, {0, 0, 100, 30}, {0, 0, 100, 30}, {0, 0, 100, 30}},
       {false, false, false, true}, {false, true, true, true}, {0, 34, 68, 0}},
  };
  for (const Case& c : cases) {
    std::vector<LabelBox> boxes;
    for (std::size_t i = 0; i < c.in.size(); ++i) boxes.push_back({c.in[i], true, c.hovered[i]});
    // The gap is 4 and the highest climb 70. For boxes 30 high on one spot the second goes to 34
    // and the third to 68; the fourth would need 102, so it hides. When that fourth one is hovered
    // it shows at its own place, 0, the first box lying there is hidden, and the other two keep 34
    // and 68.
    LayOutLabels(boxes, 4, 70);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].shown, c.shown[i]) << c.what << " #" << i;
      EXPECT_FLOAT_EQ(boxes[i].rect.y, c.y[i]) << c.what << " #" << i;
    }
    // Checks each pair once. Hidden boxes are left out because they may share a place with a shown
    // one, as the first and the hovered fourth box do in the last case.
    for (std::size_t a = 0; a < boxes.size(); ++a) {
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        if (boxes[a].shown && boxes[b].shown) {
          EXPECT_FALSE(Overlap(boxes[a].rect, boxes[b].rect)) << c.what;
        }
      }
    }
  }
}

TEST(PackTextsTest, PackTextsAndNumbersPassRawKeysDoNot) {
  windowcheck::PackTexts pack;
  // Free in {0} is a template, and it is what lets Free in 5s pass below. The others are plain
  // words that may be joined with each other and with numbers, as in Camp Lv.3.
  for (const char* t : {"Lv.", "Camp", "Upgrade", "Wood", "Free in {0}", "营地", "等级"}) pack.Add(t);
  struct Case {
    const char* text;
    bool ok;
  };
  // The refused texts are the ones a player should not see: raw keys with underscores, Chinese
  // that is not in the pack, and blanks. Camp_Lv1 fails although Camp is in the pack, so
  // containing a known word is not enough.
  const Case cases[] = {
      {"Camp", true},        {"Camp Lv.3", true},      {"300", true},         {"12.5K", true},
      {"3/10", true},        {"00:04:59", true},       {"+35", true},         {"1.2AA", true},
      {"Free in 5s", true},  {"营地 等级2", true},       {"x2", true},          {"X", true},          {"Building_Camp_Name", false},
      {"Text_lv", false},    {"没有找到相应配置", false}, {"Camp_Lv1", false},    {"   ", false},
      {"$4.99", true},
  };
  for (const Case& c : cases) EXPECT_EQ(pack.Allowed(c.text), c.ok) << c.text;
  EXPECT_TRUE(windowcheck::HasChinese("营地 2"));
  EXPECT_FALSE(windowcheck::HasChinese("Camp 2"));
}

// The painter on a software renderer with the shipped art.
class FramePainterArtTest : public ::testing::Test {
 protected:
  FramePainterArtTest() {
    Input::Reset();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<FramePainter>(renderer_, Vec2{750, 1334});
    // Recording is switched on before the first Paint, because Find and the tests read the
    // drawer's list of drawn things after a single frame.
    painter_->drawer().SetRecording(true);
  }
  // The order matters: the painter works through the renderer, and the software renderer draws
  // into the surface, so each goes before what it depends on. The members are destroyed after this
  // body, with rt last because it is declared first.
  ~FramePainterArtTest() override {
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    Input::Reset();
  }
  // Advances the game one sixtieth of a second, draws it and copies the result into pixels_, so At
  // and Find describe the same frame. The ASSERT leaves only this helper when it fails; the
  // calling test goes on.
  void Paint() {
    rt.StepFrame(1.0 / 60);
    painter_->Paint();
    ASSERT_TRUE(painter_->ReadPixels(pixels_, w_, h_));
  }
  // Takes y from the bottom of the screen, as the game does, while the rows are stored from the
  // top: on the 1334 high surface y 667 is row 666. The result points at four bytes, red first,
  // inside pixels_, which the next Paint fills again. Neither coordinate is checked against the
  // size.
  const std::uint8_t* At(int x, int y) const { return &pixels_[(static_cast<std::size_t>(h_ - 1 - y) * w_ + x) * 4]; }
  // Gives the first recorded thing of that name, or null when none was drawn, so tests assert on
  // it before reading a field. Where several parts belong to one owner, the tests search the list
  // by path instead.
  const DrawnThing* Find(std::string_view name) const {
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.name == name) return &d;
    }
    return nullptr;
  }
  // The position is measured from the middle of the canvas, which is 375, 667 on the screen. An
  // image at -200, 0 is therefore centred on pixel 175, 667, and the sample points in the tests
  // follow from that sum.
  Image* AddImage(GameObject* canvas, const std::string& name, Vec2 pos, Vec2 size, std::string sprite) {
    GameObject* o = GameObject::Create(name, true);
    o->transform()->SetParent(canvas->transform(), false);
    o->rectTransform()->SetSizeDelta(size);
    o->rectTransform()->SetAnchoredPosition(pos);
    auto* i = o->AddComponent<Image>();
    i->sprite = std::move(sprite);
    return i;
  }
  // Inside this class the plain name Canvas means this method, so the component type has to be
  // written engine::Canvas.
  GameObject* Canvas() {
    GameObject* c = GameObject::Create("Canvas", true);
    c->AddComponent<CanvasScaler>();
    c->AddComponent<engine::Canvas>();
    return c;
  }

  Runtime rt;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(FramePainterArtTest, ASpriteDrawsItsPictureAndAnUnknownKeyItsPlaceholder) {
  GameObject* canvas = Canvas();
  AddImage(canvas, "Dot", {-200, 0}, {200, 200}, "red_dot");
  AddImage(canvas, "Nothing", {200, 0}, {200, 200}, "no_such_sprite");
  Paint();
  const std::uint8_t* centre = At(175, 667);  // the dot's red middle
  EXPECT_GT(centre[0], 230);
  EXPECT_LT(centre[1], 90);
  // The dot's square runs from 75 to 275 across and 567 to 767 up, so this point is inside the
  // image but about 136 pixels from its middle, beyond a radius of 100. It proves that the
  // picture's clear corner is kept and not filled.
  const std::uint8_t* corner = At(80, 570);  // outside the circle: the sea shows through
  EXPECT_LT(corner[0], 60);
  ASSERT_NE(Find("Dot"), nullptr);
  EXPECT_FALSE(Find("Dot")->placeholder);
  ASSERT_NE(Find("Nothing"), nullptr);
  // An unknown key is still drawn and recorded, marked as a placeholder and with its key kept, so
  // a missing picture can be traced by name.
  EXPECT_TRUE(Find("Nothing")->placeholder);
  EXPECT_EQ(Find("Nothing")->sprite, "no_such_sprite");
  EXPECT_GT(painter_->sprites().rasterised(), 0);
}

// A picture many screens wide (a world sign at the wrong scale) is cut to the view: what shows of
// it is drawn, and the software renderer is never handed its far corners.
TEST_F(FramePainterArtTest, APictureManyScreensWideIsCutToTheView) {
  GameObject* canvas = Canvas();
  // Centred on the screen, the square reaches from -19625 to 20375 across, far past both sides of
  // the 750 pixel view.
  AddImage(canvas, "Huge", {0, 0}, {40000, 40000}, "red_dot");
  Image* tilted = AddImage(canvas, "Tilted", {0, 0}, {40000, 40000}, "btn_green");
  tilted->transform()->SetLocalEulerAngles({0, 0, 30});
  // The tilted picture is there to send slanted edges through the cutting. It is almost clear
  // because an opaque green one of this size could hide the red that is sampled below.
  tilted->color = {1, 1, 1, 0.01f};
  Paint();
  const std::uint8_t* centre = At(375, 667);  // the dot's red middle fills the screen
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 120);
  ASSERT_NE(Find("Huge"), nullptr);
}

TEST_F(FramePainterArtTest, AButtonLooksPressableAndGreysOutWhenItCannotBeUsed) {
  GameObject* canvas = Canvas();
  // Both buttons have the same size and picture, and they are sampled at the same spot, 7 pixels
  // below their middles. Whatever differs between the two pixels comes from the interactable state
  // alone.
  Image* on = AddImage(canvas, "On", {-200, 0}, {240, 120}, "btn_green");
  on->gameObject()->AddComponent<Button>()->targetGraphic = Handle<Graphic>(on);
  Image* off = AddImage(canvas, "Off", {200, 0}, {240, 120}, "btn_green");
  auto* offButton = off->gameObject()->AddComponent<Button>();
  offButton->targetGraphic = Handle<Graphic>(off);
  offButton->SetInteractable(false);
  Paint();
  const std::uint8_t* a = At(175, 660);
  const std::uint8_t* b = At(575, 660);
  EXPECT_GT(a[1], a[0] + 40);  // green
  EXPECT_GT(a[1], a[2] + 40);
  EXPECT_LT(b[1] + 30, a[1]);  // the same picture, greyed
}

// A plain backdrop behind a text (a toast) has round ends; a plain image without one stays square.
TEST_F(FramePainterArtTest, APlainBackdropBehindATextIsAPill) {
  GameObject* canvas = Canvas();
  // The toast has a Text child and the block has none; otherwise the two match in size and colour.
  // With ends rounded to half the height, 40, the corner sampled below lies about 54 pixels from
  // the arc's centre and so outside the fill.
  Image* toast = AddImage(canvas, "Toast", {0, 200}, {400, 80}, "");
  toast->color = {1, 1, 1, 1};
  GameObject* text = GameObject::Create("Text", true);
  text->transform()->SetParent(toast->transform(), false);
  text->AddComponent<Text>()->text = "";
  Image* block = AddImage(canvas, "Block", {0, -200}, {400, 80}, "");
  block->color = {1, 1, 1, 1};
  Paint();
  // Corners two pixels in from the rectangles' lower left (screen 175..575, 827..907 and 427..507).
  EXPECT_LT(At(177, 829)[1], 200);  // the toast's corner shows what is behind
  EXPECT_GT(At(375, 867)[1], 250);  // its middle is filled
  EXPECT_GT(At(177, 429)[1], 250);  // the block's corner is filled
}

TEST_F(FramePainterArtTest, BuildingsShowTheirLevelSurvivorsTheirJobAndStrangersAPlaceholder) {
  auto* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition({0, 0, -10});
  // Half the view is 10 units high, so one unit is 1334 / 20 = 66.7 pixels. The other camera tests
  // in this fixture use the same size.
  camObject->AddComponent<Camera>()->orthographicSize = 10;
  auto* camp = GameObject::Create("Camp");
  camp->SetTag("Building");
  auto* scene = camp->AddComponent<Camp>();
  scene->unlock = true;
  scene->level = 2;
  // The crane hooks flotsam that drifts in beside it.
  auto* crane = GameObject::Create("CatchMaterial");
  crane->transform()->SetPosition({2, 3, 0});
  // The crane carries a Camp component too, yet its sprite is expected to be
  // building_CatchMaterial_1: the picture key comes from the object's name and the level, not from
  // the component's type.
  auto* craneScene = crane->AddComponent<Camp>();
  craneScene->unitId = 11;
  craneScene->unlock = true;
  craneScene->level = 1;
  auto* survivor = GameObject::Create("character_1_101");
  survivor->transform()->SetPosition({3, -3, 0});
  // This survivor has no Character component, so its job can only be read from the tool hanging
  // under it.
  GameObject::Create("Prop_Fish")->transform()->SetParent(survivor->transform(), false);
  auto* stranger = GameObject::Create("Crate");
  stranger->SetTag("Respawn");
  stranger->transform()->SetPosition({-3, 3, 0});
  Paint();
  const DrawnThing* b = Find("Camp");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, DrawnThing::Kind::WorldObject);
  EXPECT_EQ(b->sprite, "world/building_Camp_2");
  EXPECT_FALSE(b->placeholder);
  const DrawnThing* s = Find("character_1_101");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, DrawnThing::Kind::Survivor);
  EXPECT_EQ(s->job, "fish");
  ASSERT_NE(Find("CatchMaterial"), nullptr);
  EXPECT_EQ(Find("CatchMaterial")->sprite, "world/building_CatchMaterial_1");
  int flotsam = 0;
  // rfind with position 0 can match only at the start, which makes this a test for the prefix; the
  // sum counts the pieces of drift.
  for (const auto& d : painter_->drawer().drawn()) flotsam += d.name.rfind("CatchMaterial/debris_", 0) == 0;
  EXPECT_GT(flotsam, 0);
  const DrawnThing* c = Find("Crate");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->placeholder);
  // Locked, the same building is its construction site.
  scene->unlock = false;
  Paint();
  ASSERT_NE(Find("Camp"), nullptr);
  // The level is still 2 here, so the lock takes precedence over the level when the picture is
  // chosen.
  EXPECT_EQ(Find("Camp")->sprite, "world/building_Camp_0");
}

TEST_F(FramePainterArtTest, AScrollViewWithMoreContentThanViewShowsItsBar) {
  GameObject* canvas = Canvas();
  Image* view = AddImage(canvas, "View", {0, 0}, {300, 400}, "");
  // The view is black, so the bar can be told from it by brightness. It covers 225 to 525 across
  // and 467 to 867 up; the samples lie 20 pixels inside its top and bottom edges, at 847 and 487.
  view->color = {0, 0, 0, 1};
  GameObject* content = GameObject::Create("Content", true);
  content->transform()->SetParent(view->transform(), false);
  content->rectTransform()->SetSizeDelta({300, 1600});
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = Handle<RectTransform>(content->rectTransform());
  scroll->horizontal = false;
  scroll->SetVerticalNormalizedPosition(1);  // at the top
  Paint();
  // The bar's thumb at the top of the view's right edge (375 + 150 - 6), nothing at its left edge.
  const std::uint8_t* thumb = At(518, 667 + 180);
  EXPECT_GT(thumb[0], 100);
  EXPECT_LT(At(240, 667 + 180)[0], 10);
  EXPECT_LT(At(518, 667 - 180)[0], 60);  // below the thumb: only the faint track
}

TEST_F(FramePainterArtTest, SurvivorsShowTheirWorkTheirBarsAndBubblesAndTheirNameUnderThePointer) {
  auto* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition({0, 0, -10});
  camObject->AddComponent<Camera>()->orthographicSize = 10;
  struct Case {
    CharBehaviorType behaviour;
    WorkType work;
    const char* job;
  };
  // The work type decides the job only while the behaviour is Work. The last three rows pair Eat,
  // Sleep and Idle with a work type that must not show through.
  const Case cases[] = {
      {CharBehaviorType::Work, WorkType::Fish, "fish"},     {CharBehaviorType::Work, WorkType::Chef, "cook"},
      {CharBehaviorType::Work, WorkType::Porter, "carry"},  {CharBehaviorType::Work, WorkType::Wood, "wood"},
      {CharBehaviorType::Work, WorkType::Explore, "explore"}, {CharBehaviorType::Eat, WorkType::Fish, "eat"},
      {CharBehaviorType::Sleep, WorkType::Chef, "sleep"},   {CharBehaviorType::Idle, WorkType::Fish, "idle"},
  };
  std::vector<Character*> people;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto* o = GameObject::Create("character_" + std::to_string(i));
    // The eight stand 1.2 units or 80 pixels apart, from about x 95 to x 655, so all of them are
    // on the screen.
    o->transform()->SetPosition({-4.2f + 1.2f * static_cast<float>(i), 0, 0});
    auto* c = o->AddComponent<Character>();
    c->cName = "Mara " + std::to_string(i);
    c->behaviorType = cases[i].behaviour;
    c->workType = cases[i].work;
    people.push_back(c);
  }
  // The cook wears the chef's model: its own face and toque over the common body.
  auto* model = GameObject::Create("Char_chef_1");
  model->transform()->SetParent(people[1]->transform(), false);
  people[1]->model = Handle<GameObject>(model);
  // The first has its bar up and a value rising off it, the second asks for a bed.
  WorldLabels* labels = WorldLabels::Instance();
  auto bar = labels->GetStateBar(people[0]->transform(), {0, 1.8f, 0});
  bar->Show();
  bar->SetHungerValue(0.5f, 0, -1);
  bar->SetStaminaValue(1, 0, -1);
  labels->ShowHungerValue(2, people[0]->transform(), {0, 1, 0});
  labels->ShowEmoji(people[1]->transform(), EmojiType::Bed, {});
  // A point off the screen, so that no survivor counts as pointed at and the check for no name
  // labels holds.
  Input::SetMousePosition({-1, -1});
  Paint();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const DrawnThing* d = Find("character_" + std::to_string(i));
    ASSERT_NE(d, nullptr) << i;
    EXPECT_EQ(d->kind, DrawnThing::Kind::Survivor);
    EXPECT_EQ(d->job, cases[i].job) << i;
    EXPECT_FALSE(d->placeholder);
  }
  const DrawnThing* shownBar = nullptr;
  const DrawnThing* bubble = nullptr;
  const DrawnThing* value = nullptr;
  int named = 0;
  // Bars, bubbles and values are recorded under the path of the survivor they belong to, which
  // ties each to its owner. Labels are counted by kind, since the point is that there are none at
  // all.
  for (const auto& d : painter_->drawer().drawn()) {
    if (d.path == "character_0/bar") shownBar = &d;
    if (d.path == "character_1/bubble") bubble = &d;
    if (d.path == "character_0/value") value = &d;
    named += d.kind == DrawnThing::Kind::Label;
  }
  // The toque's white stands above the cook's head where the others show the sea.
  for (int i : {1, 2}) {
    const Rect& r = Find("character_" + std::to_string(i))->bounds;
    // Samples the middle column 5/96 of the picture's height below its top edge, where the toque
    // would be. White adds up to nearly 765 over the three channels and the sea stays below 400,
    // so the limits leave room for blending.
    const std::uint8_t* px = At(static_cast<int>(r.center().x), static_cast<int>(r.yMax() - r.height * 5 / 96));
    if (i == 1) {
      EXPECT_GT(px[0] + px[1] + px[2], 650) << "no toque";
    } else {
      EXPECT_LT(px[0] + px[1] + px[2], 400) << "a hat on a survivor without a model";
    }
  }
  ASSERT_NE(shownBar, nullptr);
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->sprite, "emoji_Bed");
  EXPECT_FALSE(bubble->placeholder);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text, "+2");
  EXPECT_EQ(named, 0);  // no name while nobody is pointed at
  // The bar stands over its survivor, the bubble over its own.
  const Rect& b0 = Find("character_0")->bounds;
  EXPECT_NEAR(shownBar->bounds.center().x, b0.center().x, 2);
  EXPECT_GT(shownBar->bounds.y, b0.y);
  EXPECT_NEAR(bubble->bounds.center().x, Find("character_1")->bounds.center().x, b0.width * 2);

  // Pointing at the fourth shows its name just over its head, and only its name.
  const Rect& b3 = Find("character_3")->bounds;
  Input::SetMousePosition(b3.center());
  Paint();
  std::vector<const DrawnThing*> names;
  for (const auto& d : painter_->drawer().drawn()) {
    if (d.kind == DrawnThing::Kind::Label) names.push_back(&d);
  }
  // One label for eight survivors: the neighbours, 80 pixels to either side, must not add theirs.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0]->text, "Mara 3");
  EXPECT_NEAR(names[0]->bounds.center().x, b3.center().x, 2);
  EXPECT_GE(names[0]->bounds.y, b3.yMax() - 8);
  // WorldLabels is reached through a shared instance that does not belong to the fixture, so the
  // labels made here are cleared before another test looks at it.
  driftholm::testing::ResetGameStatics();
}

// Our survivors stand taller on screen than the game's figures seen from its 45-degree camera;
// the bar and the bubble the game floats over a figure's head still clear the picture's head.
TEST_F(FramePainterArtTest, WhatFloatsOverASurvivorClearsItsHeadUnderATiltedCamera) {
  auto* camRoot = GameObject::Create("CameraRoot");
  camRoot->transform()->SetEulerAngles({45, 0, 0});
  auto* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetParent(camRoot->transform(), false);
  camObject->transform()->SetLocalPosition({0, 0, -50});
  camObject->AddComponent<Camera>()->orthographicSize = 10;
  auto* o = GameObject::Create("character_9");
  o->AddComponent<Character>();  // the character manager names it by its index
  const std::string name = o->name();
  // This points straight along the tilted camera's line of sight, so in an orthographic view it
  // brings the bar nearer without moving it on the screen. What shows of the offset is 1 unit to
  // the right and 1.7 times 0.7071, about 1.2 units or 80 pixels, up.
  const Vec3 towardCamera = Vec3{0, 0.7071f, -0.7071f} * 3.0f;
  WorldLabels* labels = WorldLabels::Instance();
  labels->GetStateBar(o->transform(), Vec3{1, 1.7f, 0} + towardCamera)->Show();
  labels->ShowEmoji(o->transform(), EmojiType::Idle, {});
  Paint();
  const DrawnThing* body = Find(name);
  ASSERT_NE(body, nullptr);
  const DrawnThing* bar = nullptr;
  const DrawnThing* bubble = nullptr;
  for (const auto& d : painter_->drawer().drawn()) {
    if (d.path == name + "/bar") bar = &d;
    if (d.path == name + "/bubble") bubble = &d;
  }
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bubble, nullptr);
  const float head = body->bounds.yMax() - body->bounds.height * 0.2f;  // the chin
  // The bar stands to the side of the head, so it only has to start above the chin, a fifth of the
  // picture's height below the top. The bubble is held to the top of the head itself, with 4
  // pixels to spare.
  EXPECT_GT(bar->bounds.y, head);
  EXPECT_GT(bar->bounds.center().x, body->bounds.center().x);     // to its right
  EXPECT_GT(bubble->bounds.y, body->bounds.yMax() - 4);            // over its head
  EXPECT_LT(bubble->bounds.center().x, body->bounds.center().x);  // to its left
  driftholm::testing::ResetGameStatics();
}

// The world canvas's bars and bubbles follow the same rule: over a survivor they clear its head,
// over a seat they stay where the canvas put them.
TEST_F(FramePainterArtTest, TheWorldCanvasBarAndBubbleOverASurvivorClearItsHeadAndOneOverASeatStays) {
  auto* camRoot = GameObject::Create("CameraRoot");
  camRoot->transform()->SetEulerAngles({45, 0, 0});
  auto* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetParent(camRoot->transform(), false);
  camObject->transform()->SetLocalPosition({0, 0, -50});
  camObject->AddComponent<Camera>()->orthographicSize = 10;
  SceneCanvas* canvas = SceneCanvas::Create();
  auto* o = GameObject::Create("character_9");
  o->AddComponent<Character>();
  auto* seat = GameObject::Create("Seat");
  seat->transform()->SetPosition({4, 0, 0});
  // Survivor and seat get the same offset, so any difference in where their bars end up comes from
  // the kind of owner. The seat's bar falls near x 709, still inside the 750 pixel screen.
  const Vec3 offset = Vec3{1, 1.7f, 0} + Vec3{0, 0.7071f, -0.7071f} * 3.0f;
  canvas->GetStateBar(o->transform(), offset)->Show();
  ASSERT_NE(canvas->ShowEmoji(o->transform(), EmojiType::Idle, {}), nullptr);
  Bar* seatBar = canvas->GetBar(seat->transform(), offset);
  ASSERT_NE(seatBar, nullptr);
  seatBar->gameObject()->SetActive(true);
  Paint();
  const DrawnThing* body = Find(o->name());
  ASSERT_NE(body, nullptr);
  const DrawnThing* stamina = nullptr;  // the bar's lower half
  const DrawnThing* bubble = nullptr;
  const DrawnThing* seatFill = nullptr;
  // The parts are told apart by object name, and worldSpace keeps out screen panels that may use
  // the same names. Each pointer keeps the last match.
  for (const auto& d : painter_->drawer().drawn()) {
    if (d.worldSpace && d.name == "Stamina") stamina = &d;
    if (d.worldSpace && d.name == "BgImage") bubble = &d;
    if (d.worldSpace && d.name == "Bar") seatFill = &d;
  }
  ASSERT_NE(stamina, nullptr);
  // The stamina strip is the lower part of the bar, so once it clears the head the rest does too.
  EXPECT_GT(stamina->bounds.y, body->bounds.yMax() - body->bounds.height * 0.1f);
  ASSERT_NE(bubble, nullptr);
  // Its middle as far over the head, for our picture's height, as the game puts it over its figure.
  EXPECT_GT(bubble->bounds.center().y, body->bounds.yMax() + body->bounds.height * 0.4f);
  EXPECT_LT(bubble->bounds.center().x, body->bounds.center().x);  // to the left
  ASSERT_NE(seatFill, nullptr);
  // The expected place is the plain projection of seat plus offset through the painter's own view.
  // A lift like the one given to survivors would break the 3 pixel tolerance.
  const Vec2 there = painter_->drawer().view().Project(seat->transform()->position() + offset).screen;
  EXPECT_NEAR(seatFill->bounds.center().x, there.x, 3);
  EXPECT_NEAR(seatFill->bounds.center().y, there.y, 3);
  driftholm::testing::ResetGameStatics();
}

// The crane's own flotsam, once its scene has some, replaces the drift the window makes up.
TEST_F(FramePainterArtTest, TheCranesOwnFlotsamReplacesTheMadeUpDrift) {
  auto* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition({0, 0, -10});
  camObject->AddComponent<Camera>()->orthographicSize = 10;
  auto* crane = GameObject::Create("CatchMaterial");
  auto* scene = crane->AddComponent<Camp>();
  scene->unitId = 11;
  scene->unlock = true;
  scene->level = 1;
  // Counts from the latest painted frame each time it is called, so the same lambda serves before
  // and after the crane gets flotsam of its own.
  auto madeUp = [&] {
    int n = 0;
    for (const auto& d : painter_->drawer().drawn()) n += d.name.rfind("CatchMaterial/debris_", 0) == 0;
    return n;
  };
  Paint();
  EXPECT_GT(madeUp(), 0);
  auto* lane = GameObject::Create("FloatingObjects");
  lane->transform()->SetParent(crane->transform(), false);
  auto* debris = GameObject::Create("Debris_1_0");
  debris->transform()->SetParent(lane->transform(), false);
  debris->transform()->SetLocalPosition({-2, 2, 0});
  // The Renderer is what sets the debris apart from its parent FloatingObjects, which has none and
  // must not be drawn.
  debris->AddComponent<Renderer>();
  Paint();
  const DrawnThing* own = Find("Debris_1_0");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->sprite, "world/debris_wood");
  EXPECT_FALSE(own->placeholder);
  EXPECT_EQ(madeUp(), 0);
  EXPECT_EQ(Find("FloatingObjects"), nullptr);  // a parent without a picture of its own
}

// A survivor faces the way it heads: the tool it carries leads, on the right or on the left.
TEST_F(FramePainterArtTest, ASurvivorFacesTheWayItHeads) {
  auto* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition({0, 0, -10});
  camObject->AddComponent<Camera>()->orthographicSize = 10;
  std::string names[2];
  for (int i = 0; i < 2; ++i) {
    auto* o = GameObject::Create("character");
    o->transform()->SetPosition({i == 0 ? -3.0f : 3.0f, 0, 0});
    o->transform()->SetRotation(Quat::Euler(0, i == 0 ? 90.0f : -90.0f, 0));  // right, then left
    auto* c = o->AddComponent<Character>();
    c->behaviorType = CharBehaviorType::Work;
    c->workType = WorkType::Wood;
    // Both objects are created with the same name, and the component renames them. The name is
    // therefore read after AddComponent, or Find could not tell the two apart.
    names[i] = o->name();
  }
  Paint();
  auto woody = [&](float x, float y) {
    const std::uint8_t* px = At(static_cast<int>(x), static_cast<int>(y));
    return px[0] > px[2];  // the log and its outline are brown, the sea is blue
  };
  for (int i = 0; i < 2; ++i) {
    const DrawnThing* d = Find(names[i]);
    ASSERT_NE(d, nullptr);
    const Rect& r = d->bounds;
    const float y = r.yMax() - r.height * 0.5f;  // the carried log's row
    // Samples 5 percent of the width outside the body's bounds on either side, where only the end
    // of a carried log can reach. Exactly one side must be brown: the right for the first
    // survivor, the left for the second.
    const bool right = woody(r.xMax() + r.width * 0.05f, y), left = woody(r.x - r.width * 0.05f, y);
    EXPECT_EQ(right, i == 0) << names[i];
    EXPECT_EQ(left, i == 1) << names[i];
  }
  driftholm::testing::ResetGameStatics();
}

TEST(SurvivorJobTest, TheJobShowsFromTheAnimationAndTheTools) {
  struct Case {
    const char* words;
    const char* job;  // null: none shown
  };
  // Walk and Idle say nothing about the job by themselves, so the thing carried decides. Idle
  // plate_fish must give eat although it also contains fish, which makes the order in which words
  // are tried matter.
  const Case cases[] = {
      {"Sleep", "sleep"},          {"Walk WoodRes", "wood"}, {"Idle MetalRes", "metal"}, {"Cook pan", "cook"},
      {"Idle plate_fish", "eat"}, {"Fishing FishingRod", "fish"}, {"Walk SpoonNet", "fish"}, {"Walk FishesCart", "fish"},
      {"Idle", nullptr},           {"", nullptr},
  };
  for (const Case& c : cases) {
    const view::Job* j = view::JobFor(c.words);
    if (!c.job) {
      EXPECT_EQ(j, nullptr) << c.words;
    } else {
      ASSERT_NE(j, nullptr) << c.words;
      EXPECT_STREQ(j->name, c.job) << c.words;
    }
  }
}

TEST(TapPointTest, ATapLandsOnTheObjectWhereItIsSeen) {
  Runtime rt;
  auto* hut = GameObject::Create("Hut");
  hut->transform()->SetPosition({3, -2, 0});
  auto* far = GameObject::Create("FarAway");
  far->transform()->SetPosition({300, 0, 0});
  GameObject* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<engine::Canvas>();
  GameObject* button = GameObject::Create("Go", true);
  button->transform()->SetParent(canvas->transform(), false);
  button->rectTransform()->SetSizeDelta({100, 60});
  button->rectTransform()->SetAnchoredPosition({-200, 300});
  button->AddComponent<Image>();
  rt.StepFrame(1.0 / 60);
  const Vec2 screen{750, 1334};
  // No camera is created, so the fixed view applies. One unit is 66.7 pixels, which puts the hut
  // at 375 + 200.1 and 667 - 133.4, that is 575.1, 533.6.
  const float ppu = 1334.0f / 20;  // the fixed view: half-height 10
  auto at = TapPoint("Hut", screen);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 375 + 3 * ppu, 0.5);
  EXPECT_NEAR(at->y, 667 - 2 * ppu, 0.5);
  // A path with a slash reaches a child of the canvas. Its point comes from the layout and not
  // from the world view: 375 - 200 and 667 + 300.
  auto ui = TapPoint("Canvas/Go", screen);
  ASSERT_TRUE(ui);
  EXPECT_NEAR(ui->x, 175, 0.5);
  EXPECT_NEAR(ui->y, 967, 0.5);
  // 300 units are about 20010 pixels to the right of the middle. A point off the screen gives no
  // result, just like an unknown name or, further down, an inactive object.
  EXPECT_FALSE(TapPoint("FarAway", screen));  // off the screen
  EXPECT_FALSE(TapPoint("Nobody", screen));
  hut->SetActive(false);
  EXPECT_FALSE(TapPoint("Hut", screen));
}

// An exact step is kept and anything above it goes up to the next, 17 to 24, so a picture is not
// made smaller than asked. Past the largest step there is nothing to round up to, and the size is
// held at that step.
TEST(SpriteCacheTest, SizesRoundUpToSteps) {
  EXPECT_EQ(SpriteCache::StepFor(1), 16);
  EXPECT_EQ(SpriteCache::StepFor(16), 16);
  EXPECT_EQ(SpriteCache::StepFor(17), 24);
  EXPECT_EQ(SpriteCache::StepFor(5000), SpriteCache::kSteps.back());
}

}  // namespace
}  // namespace driftholm::window
