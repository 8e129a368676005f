/*
 * Paints debug lines and the log console through a software renderer, then reads back the pixels
 * or asks whether the overlay took a pointer event. The runtime's frame steps decide how long a
 * debug line lives, and the console's open state is shared beyond one test, so the fixture closes
 * it and resets the input. No real window is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Debug.h"
#include "engine/Log.h"
#include "engine/LogConsole.h"
#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "window/FramePainter.h"

namespace driftholm::window {
using namespace engine;
namespace {

// What the window shows only for a developer: debug lines and the log console.
class DeveloperOverlayTest : public ::testing::Test {
 protected:
  DeveloperOverlayTest() {
    Input::Reset();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<FramePainter>(renderer_, Vec2{750, 1334});
  }
  ~DeveloperOverlayTest() override {
    // The console's state is static and would still be open for the next test. After it, the
    // painter goes before the renderer it draws with, and the renderer before its surface.
    LogConsole::Close();
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    Input::Reset();
  }
  void Paint() {
    painter_->Paint();
    // A failed assertion here returns from Paint only; the test that called it goes on.
    ASSERT_TRUE(painter_->ReadPixels(pixels_, w_, h_));
  }
  bool Red(int x, int y) const {
    // Here y counts up from the bottom while the rows are stored from the top, hence the flip.
    // Each pixel takes 4 bytes, red first.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(h_ - 1 - y) * w_ + x) * 4];
    return p[0] > 200 && p[1] < 80 && p[2] < 80;
  }
  // Coordinates are SDL's, with y counting down from the top, unlike in Red. The result tells
  // whether the overlay kept the event from the game.
  bool Feed(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    return painter_->FeedOverlay(e, {750, 1334});
  }

  Runtime rt;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(DeveloperOverlayTest, DebugLinesDrawForTheFrameTheyWereDrawnIn) {
  painter_->drawer().SetRecording(true);
  rt.StepFrame(1.0 / 60);
  // The fixed view: half-height 10 around the origin.
  Debug::DrawLine({-3, 2, 0}, {3, 2, 0}, Color(1, 0, 0, 1));
  Paint();
  // 20 units fill 1334 pixels, so one unit is 66.7. The line at y = 2 lies at 667 + 133.4, about
  // row 800, and its 6 units are about 400 pixels wide.
  const float ppu = 1334.0f / 20;
  EXPECT_TRUE(Red(375, static_cast<int>(667 + 2 * ppu)));
  const auto& drawn = painter_->drawer().drawn();
  auto lines = std::find_if(drawn.begin(), drawn.end(), [](const DrawnThing& d) { return d.path == "debug/lines"; });
  ASSERT_NE(lines, drawn.end());
  EXPECT_EQ(lines->text, "1");
  EXPECT_NEAR(lines->bounds.width, 6 * ppu, 2);

  rt.StepFrame(1.0 / 60);  // nothing drawn this frame
  Paint();
  EXPECT_FALSE(Red(375, static_cast<int>(667 + 2 * ppu)));
}

TEST_F(DeveloperOverlayTest, TheLogConsoleTakesThePointerOnlyWhereItIs) {
  EXPECT_FALSE(Feed(SDL_MOUSEBUTTONDOWN, 200, 400));  // closed: the game's
  EXPECT_FALSE(Feed(SDL_MOUSEBUTTONUP, 200, 400));
  Log::Error("鱼竿断了");
  LogConsole::Open();
  rt.StepFrame(1.0 / 60);
  Paint();
  // The pointer is moved and a frame painted before the press, so the console has been drawn with
  // the pointer already over it.
  Feed(SDL_MOUSEMOTION, 200, 400);
  Paint();
  EXPECT_TRUE(Feed(SDL_MOUSEBUTTONDOWN, 200, 400));
  EXPECT_TRUE(Feed(SDL_MOUSEBUTTONUP, 200, 400));
  // Below the console the game keeps its taps, and a release follows its press.
  Feed(SDL_MOUSEMOTION, 200, 1300);
  Paint();
  EXPECT_FALSE(Feed(SDL_MOUSEBUTTONDOWN, 200, 1300));
  // Let go over the console, yet still the game's, because the press before it was made outside.
  EXPECT_FALSE(Feed(SDL_MOUSEBUTTONUP, 200, 400));
  EXPECT_TRUE(LogConsole::IsOpen());
}

}  // namespace
}  // namespace driftholm::window
