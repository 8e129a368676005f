/*
 * Paints small scenes built by hand into memory, then checks single pixels or the drawer's record
 * of what it drew. The fixture's Paint steps a bare runtime once, paints and reads the picture
 * back, so At and CountNot see the latest painting only. Expected places follow from the 750 by
 * 1334 picture: the canvas centre lies at (375, 667), and without a camera the view is 20 world
 * units high. The triangle test needs no fixture and checks area arithmetic alone, while the
 * camera test is compiled only where the camera's header exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "window/FramePainter.h"

namespace driftholm::window {
using namespace engine;
namespace {

// Alpha is left out, so two pixels compare equal whenever their visible colour does.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Uses ImGui's own shifts, so the channel order follows the way ImGui is configured.
Rgb FromU32(ImU32 c) {
  return {static_cast<int>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_G_SHIFT) & 0xFF),
          static_cast<int>((c >> IM_COL32_B_SHIFT) & 0xFF)};
}

// A software renderer on a surface of the screen's size: engine pixels are picture pixels.
class FramePainterTest : public ::testing::Test {
 protected:
  // The runtime is a member, so it already exists when this body creates the canvas objects. Input
  // and sprites are cleared because an earlier test may have left some behind.
  FramePainterTest() {
    Input::Reset();
    Sprites::Clear();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<FramePainter>(renderer_, Vec2{750, 1334});
    canvas_ = GameObject::Create("Canvas", true);
    canvas_->AddComponent<CanvasScaler>();
    canvas_->AddComponent<Canvas>();
  }
  ~FramePainterTest() override {
    // The painter is released before its renderer, and the renderer before the surface it draws
    // on.
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    Input::Reset();
  }

  // Places a child by its centre, measured from the parent's centre. On the canvas one unit is one
  // pixel: {100, 0} with size {200, 200} covers x 375 to 575 and y 567 to 767.
  template <class T>
  T* Add(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = GameObject::Create(name, true);
    o->transform()->SetParent(parent->transform(), false);
    o->rectTransform()->SetSizeDelta(size);
    o->rectTransform()->SetAnchoredPosition(pos);
    return o->AddComponent<T>();
  }
  void Paint() {
    rt.StepFrame(1.0 / 60);
    painter_->Paint();
    ASSERT_TRUE(painter_->ReadPixels(pixels_, w_, h_));
  }
  // Engine pixels, origin lower left.
  Rgb At(int x, int y) const {
    // The picture is stored from the top row down, four bytes a pixel, so y is flipped: y 0 is row
    // 1333. There is no range check, so x and y must lie inside the picture, and Paint must have
    // run first.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(h_ - 1 - y) * w_ + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The upper bounds are exclusive: 75 to 675 by 617 to 717 looks at 600 * 100 pixels.
  int CountNot(Rgb c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += !(At(x, y) == c);
    return n;
  }
  static Rgb Sea() { return FromU32(SceneDrawer::kSea); }

  Runtime rt;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
  GameObject* canvas_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

// The pixels counted for the profile: a triangle's part inside the clip, however it is cut.
TEST(FramePainterPixelsTest, ATriangleCountsWhatItFillsInsideTheClip) {
  // Left, top, right and bottom, so the whole clip holds 10000 pixels.
  const ImVec4 clip{0, 0, 100, 100};
  struct Case {
    const char* what;
    ImVec2 a, b, c;
    double area;
  };
  // The areas can be worked out by hand. The far wider triangle's long side runs along x = y and
  // halves the clip, giving 5000. In the clip but a corner, the line x + y = 150 cuts off a
  // triangle with legs of 50, leaving 10000 - 1250 = 8750.
  const std::vector<Case> cases = {
      {"inside", {10, 10}, {50, 10}, {10, 50}, 800},
      {"outside", {110, 10}, {150, 10}, {110, 50}, 0},
      {"half a picture far wider than the clip", {-500, -500}, {600, -500}, {600, 600}, 5000},
      {"the other half", {-500, -500}, {600, 600}, {-500, 600}, 5000},
      {"its corner in the clip", {50, 50}, {250, 50}, {50, 250}, 2500},
      {"the clip but a corner", {0, 0}, {150, 0}, {0, 150}, 100 * 100 - 50 * 50 / 2},
      {"cut on three sides", {-50, 50}, {150, 50}, {50, 150}, 100 * 50},
  };
  for (const Case& k : cases) EXPECT_NEAR(TriangleAreaInside(k.a, k.b, k.c, clip), k.area, 1e-3) << k.what;
}

TEST_F(FramePainterTest, TheArtComesFromTheDataFolderTheGameReadsAtTheTime) {
  auto* image = Add<Image>(canvas_, "Button", {0, 0}, {200, 80});
  image->sprite = "btn_green";
  painter_->drawer().SetRecording(true);
  // Paints anew on each call, so the answer reflects the data folder set at that moment. A button
  // missing from the record is reported as a failure of its own, since the false returned would
  // otherwise pass for real art.
  auto placeholder = [&] {
    Paint();
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.name == "Button") return d.placeholder;
    }
    ADD_FAILURE() << "the button is not drawn";
    return false;
  };
  EXPECT_FALSE(placeholder()) << "the data folder's art";
  // A data folder without a sprite list, set after the window opened: no art.
  const auto before = Resources::DataDir();
  const auto bare = std::filesystem::temp_directory_path() / "driftholm_painter_bare";
  std::filesystem::create_directories(bare);
  Resources::SetDataDir(bare);
  // Kept in a variable so that the old data folder is back and the temporary one removed before
  // the result is judged.
  const bool bareShowsPlaceholder = placeholder();
  Resources::SetDataDir(before);
  std::filesystem::remove_all(bare);
  EXPECT_TRUE(bareShowsPlaceholder);
  EXPECT_FALSE(placeholder()) << "and back";
}

TEST_F(FramePainterTest, ImagesDrawInTheirColoursInHierarchyOrder) {
  // Red covers x 275 to 475 and blue 375 to 575, so x 300 is red alone and x 440 lies in both.
  auto* red = Add<Image>(canvas_, "Red", {0, 0}, {200, 200});
  red->color = {1, 0, 0, 1};
  auto* blue = Add<Image>(canvas_, "Blue", {100, 0}, {200, 200});  // the later sibling, on top
  blue->color = {0, 0, 1, 1};
  auto* clickArea = Add<Image>(canvas_, "ClickArea", {-250, 0}, {100, 100});
  clickArea->color = {1, 1, 1, 0};
  Paint();
  EXPECT_EQ(At(300, 667), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(440, 667), (Rgb{0, 0, 255}));   // where both lie
  EXPECT_EQ(At(125, 667), Sea());              // an invisible click area draws nothing
  EXPECT_EQ(At(700, 1300), Sea());
}

TEST_F(FramePainterTest, FilledImagesDrawTheirShare) {
  auto* bar = Add<Image>(canvas_, "Bar", {0, 0}, {400, 40});
  bar->color = {0, 1, 0, 1};
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  Paint();
  EXPECT_EQ(At(180, 667), (Rgb{0, 255, 0}));  // the left quarter: 175..275
  EXPECT_EQ(At(300, 667), Sea());
  // The same bar, now filled by angle: it spans x 175 to 575, so with half of it filled x 200 is
  // painted and x 550 is not.
  bar->fillMethod = Image::FillMethod::Radial360;
  bar->SetFillAmount(0.5f);  // from the bottom, clockwise: the left half
  Paint();
  EXPECT_EQ(At(200, 667), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(550, 667), Sea());
}

TEST_F(FramePainterTest, GroupsFadeAndMasksClip) {
  auto* faded = Add<Image>(canvas_, "Faded", {0, 300}, {300, 300});
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  auto* view = Add<Image>(canvas_, "View", {0, -200}, {100, 100});
  view->color = {0, 0, 0, 1};
  view->gameObject()->AddComponent<RectMask2D>();
  // Unclipped, the content would reach from x 175 to 575. The mask leaves 325 to 425, so the point
  // at 495 is inside the content but outside the mask.
  auto* content = Add<Image>(view->gameObject(), "Content", {0, 0}, {400, 400});
  content->color = {1, 0, 1, 1};
  Paint();
  EXPECT_EQ(At(375, 967), Sea());
  EXPECT_EQ(At(375, 467), (Rgb{255, 0, 255}));
  EXPECT_EQ(At(375 + 120, 467), Sea());  // outside the mask
}

TEST_F(FramePainterTest, ChineseAndEnglishTextsDrawWithTheirGlyphs) {
  ASSERT_TRUE(painter_->fonts().hasCjk()) << "no CJK font: install fonts-noto-cjk";
  auto* text = Add<Text>(canvas_, "Caption", {0, 0}, {600, 100});
  text->text = "木材 Wood 龘";  // the last one lies outside the common glyphs
  text->fontSize = 40;
  text->color = {1, 1, 1, 1};
  text->alignment = TextAnchor::MiddleCenter;
  // Asked before painting, and without the fallback glyph that would hide a missing one. The same
  // question after Paint shows that drawing the text is what brought the glyph in.
  EXPECT_EQ(painter_->fonts().font()->FindGlyphNoFallback(0x9F98), nullptr);
  Paint();
  EXPECT_NE(painter_->fonts().font()->FindGlyphNoFallback(0x6728), nullptr);
  EXPECT_NE(painter_->fonts().font()->FindGlyphNoFallback(0x9F98), nullptr);  // baked once asked for
  EXPECT_GT(CountNot(Sea(), 75, 617, 675, 717), 400);
  EXPECT_EQ(CountNot(Sea(), 75, 800, 675, 900), 0);  // above the text's box
  // Centred: ink on both sides of the middle.
  EXPECT_GT(CountNot(Sea(), 75, 617, 375, 717), 100);
  EXPECT_GT(CountNot(Sea(), 375, 617, 675, 717), 100);
}

TEST_F(FramePainterTest, WorldObjectsAreBoxesAtTheirPlaceColouredByTag) {
  auto* hut = GameObject::Create("Hut");
  hut->SetTag("Building");
  hut->transform()->SetPosition({3, -4, 0});
  auto* hidden = GameObject::Create("Hidden");
  hidden->transform()->SetPosition({-3, 4, 0});
  hidden->SetActive(false);
  painter_->drawer().SetRecording(true);
  Paint();
  // Half-height 10 around the origin: 66.7 pixels a unit.
  const float ppu = 1334.0f / 20;
  int x = static_cast<int>(375 + 3 * ppu), y = static_cast<int>(667 - 4 * ppu);
  // Sampled 25 pixels off the centre on both axes, about 0.37 of a unit. The hut's centre is at
  // (575, 400), so the point read is (550, 375).
  EXPECT_EQ(At(x - 25, y - 25), FromU32(SceneDrawer::TagColor("Building")));
  EXPECT_EQ(At(static_cast<int>(375 - 3 * ppu), static_cast<int>(667 + 4 * ppu)), Sea());
  EXPECT_NE(SceneDrawer::TagColor("Building"), SceneDrawer::TagColor("Survivor"));
  const auto& drawn = painter_->drawer().drawn();
  auto hutDrawn = std::find_if(drawn.begin(), drawn.end(), [](const DrawnThing& d) { return d.path == "Hut"; });
  ASSERT_NE(hutDrawn, drawn.end());
  EXPECT_EQ(hutDrawn->tag, "Building");
  EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](const DrawnThing& d) { return d.path == "Hidden"; }));
  EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](const DrawnThing& d) { return d.path == "Canvas"; }));
}

TEST_F(FramePainterTest, AWorldSpaceBarWithoutACameraIsSeenThroughTheView) {
  auto* world = GameObject::Create("HutBar", true);
  world->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  // For this canvas sizes are world units: 2 by 0.5 is about 133 by 33 pixels, centred 333 pixels
  // above the middle of the picture.
  world->rectTransform()->SetSizeDelta({2, 0.5f});
  world->transform()->SetPosition({0, 5, 0});
  auto* fill = Add<Image>(world, "Fill", {0, 0}, {2, 0.5f});
  fill->color = {1, 1, 0, 1};
  Paint();
  EXPECT_EQ(At(375, static_cast<int>(667 + 5 * 1334.0f / 20)), (Rgb{255, 255, 0}));
}

}  // namespace
}  // namespace driftholm::window

#if __has_include("engine/Camera.h")
#include "engine/Camera.h"

namespace driftholm::window {
using namespace engine;
namespace {

TEST_F(FramePainterTest, TheSceneCameraGivesTheViewTheBackgroundAndTheLayers) {
  auto* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition({10, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = {0, 0, 0, 1};
  // Every layer but the third bit's, which the ghost below is put on.
  cam->cullingMask = ~Camera::LayerBit(3);
  auto* hut = GameObject::Create("Hut");
  hut->SetTag("Building");
  hut->transform()->SetPosition({10, 2, 0});
  auto* ghost = GameObject::Create("Ghost");
  ghost->SetLayer(3);
  ghost->transform()->SetPosition({10, -3, 0});
  Paint();
  // Half-height 5: 133.4 pixels a unit, the camera's x in the middle.
  Vec3 at = cam->WorldToScreenPoint({10, 2, 0});
  // The camera stands at x 10, so that x falls in the middle of the picture. The hut's pixel is
  // then looked up from this point, which ties the painter's view to the camera's own arithmetic.
  EXPECT_NEAR(at.x, 375, 0.5);
  EXPECT_EQ(At(static_cast<int>(at.x) - 40, static_cast<int>(at.y) - 40), FromU32(SceneDrawer::TagColor("Building")));
  EXPECT_EQ(At(375, static_cast<int>(667 - 3 * 133.4f)), (Rgb{0, 0, 0}));  // on a layer the camera leaves out
  // A corner far from both objects: black rather than the sea colour, so the background is the
  // camera's.
  EXPECT_EQ(At(20, 20), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace driftholm::window
#endif
