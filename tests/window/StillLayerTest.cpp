#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprite.h"
#include "game/buildings/Seat.h"
#include "game/buildings/camp/Camp.h"
#include "game/core/G.h"
#include "window/FramePainter.h"

#include <stb_image_write.h>

namespace driftholm::window {
using namespace engine;
namespace {

// The sea, buildings and crates under a camera, painted by the software renderer at the screen's size.
class StillLayerTest : public ::testing::Test {
 protected:
  StillLayerTest() {
    Input::Reset();
    Sprites::Clear();
    PrefStore::SetCurrent(store_.get());
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<FramePainter>(renderer_, Vec2{750, 1334});
    camera_ = GameObject::Create("Main Camera");
    camera_->SetTag("MainCamera");
    camera_->transform()->SetPosition({0, 0, -10});
    camera_->AddComponent<Camera>()->orthographicSize = 5;
    RegisterBuildingSceneReaders();
  }
  ~StillLayerTest() override {
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    Input::Reset();
    G::ResetForTests();
    PrefStore::SetCurrent(nullptr);
  }
  // A building of the raft at its level.
  Camp* Building(const std::string& name, int unit, int level, Vec3 at) {
    auto* o = Thing(name, "Building", at);
    auto* b = o->AddComponent<Camp>();
    b->unitId = unit;
    b->unlock = true;
    b->level = level;
    return b;
  }
  GameObject* Thing(const std::string& name, const std::string& tag, Vec3 at) {
    auto* o = GameObject::Create(name);
    if (!tag.empty()) o->SetTag(tag);
    o->transform()->SetPosition(at);
    return o;
  }
  // A frame at the same moment of the sea each time.
  std::vector<std::uint8_t> Frame() {
    rt.StepFrame(1.0 / 60);
    painter_->Paint(0);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(painter_->ReadPixels(rgba, w, h));
    return rgba;
  }
  // Frames until the still picture stops being painted again (art that is still being made).
  long long Settle() {
    long long paints = -1;
    for (int i = 0; i < 10 && paints != painter_->stillPaints(); ++i) {
      paints = painter_->stillPaints();
      Frame();
    }
    return painter_->stillPaints();
  }

  std::unique_ptr<PrefStore> store_ = PrefStore::InMemory();
  Runtime rt;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
  GameObject* camera_ = nullptr;
};

TEST_F(StillLayerTest, IsPaintedAgainWhenTheCameraOrABuildingMovesAndNotOtherwise) {
  Camp* camp = Building("Camp", 10, 1, {1, 0, 0});
  GameObject* hut = camp->gameObject();
  Thing("Crate", "", {-1, 1, 0});
  Frame();
  EXPECT_GE(painter_->stillPaints(), 1);
  const long long settled = Settle();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(painter_->stillPaints(), settled) << "nothing still changed";

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"the camera moves", [&] { camera_->transform()->SetPosition({0.5f, 0, -10}); }},
      {"the camera zooms", [&] { camera_->GetComponent<Camera>()->orthographicSize = 6; }},
      {"a building moves", [&] { hut->transform()->SetPosition({2, 0, 0}); }},
      {"a building's level rises", [&] { camp->level = 3; }},
      {"a building goes", [&] { hut->SetActive(false); }},
  };
  for (const Change& c : changes) {
    const long long before = painter_->stillPaints();
    c.make();
    Frame();
    EXPECT_EQ(painter_->stillPaints(), before + 1) << c.what;
    Frame();
    EXPECT_EQ(painter_->stillPaints(), before + 1) << c.what << ", then nothing more";
  }
  // A crate is not part of the still picture: moving it paints nothing again.
  const long long before = painter_->stillPaints();
  GameObject::Find("Crate")->transform()->SetPosition({-2, 1, 0});
  Frame();
  EXPECT_EQ(painter_->stillPaints(), before);
}

TEST_F(StillLayerTest, TheFrameLooksAsOneDrawnWholeWithNearerBuildingsInFront) {
  // A crate behind the hut, one in front of it, and one in the open.
  Building("Hut", 10, 2, {0, 0, 0});
  Thing("CrateBehind", "", {0.2f, 0.1f, 3});
  Thing("CrateInFront", "", {-0.6f, -0.4f, -3});
  Thing("Crate", "", {-3, 2, 0});
  Building("FarHut", 12, 1, {2.5f, -2, 4});
  Settle();
  const std::vector<std::uint8_t> layered = Frame();
  painter_->SetStillLayer(false);
  const std::vector<std::uint8_t> whole = Frame();
  ASSERT_EQ(layered.size(), whole.size());
  if (const char* dir = std::getenv("DRIFTHOLM_SCENARIO_SHOTS")) {
    stbi_write_png((std::string(dir) + "/layered.png").c_str(), 750, 1334, 4, layered.data(), 750 * 4);
    stbi_write_png((std::string(dir) + "/whole.png").c_str(), 750, 1334, 4, whole.data(), 750 * 4);
  }
  std::size_t differ = 0;
  for (std::size_t i = 0; i < whole.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(layered[i + c] - whole[i + c]) > 2) {
        ++differ;
        break;
      }
    }
  }
  // Only the rims of a building drawn again over what walks behind it may blend twice.
  EXPECT_LT(differ, whole.size() / 4 / 1000) << differ << " pixels differ";
}

TEST_F(StillLayerTest, ASteadyFrameOfManyBuildingsTakesFewerCallsAndPixels) {
  for (int i = 0; i < 24; ++i) {
    Building("Hut" + std::to_string(i), 10 + i % 7, 1, {static_cast<float>(i % 6) * 1.2f - 3, static_cast<float>(i / 6) * 1.5f - 2, 0});
  }
  Settle();
  Frame();
  const long long layeredCalls = painter_->lastDrawCalls();
  const double layeredPixels = painter_->lastPixels();
  painter_->SetStillLayer(false);
  Frame();
  const long long wholeCalls = painter_->lastDrawCalls();
  const double wholePixels = painter_->lastPixels();
  // Drawn whole, every hut and sea band is a call of its own; from the layer, one copy.
  EXPECT_GE(wholeCalls, layeredCalls + 24 + 20) << layeredCalls << " calls with the layer";
  EXPECT_LT(layeredPixels, wholePixels);
  // At least the screen, once: the layer's copy, with nothing cleared under it.
  EXPECT_GE(layeredPixels, 750.0 * 1334);
  EXPECT_LT(layeredPixels, 2 * 750.0 * 1334);
}

TEST_F(StillLayerTest, AFramePaintedOnlyWhereItChangedLooksAsOneDrawnWhole) {
  Camp* camp = Building("Hut", 10, 2, {0, 0, 0});
  GameObject* crate = Thing("Crate", "", {-3, 2, 0});
  Thing("CrateBehind", "", {0.2f, 0.1f, 3});
  // The same scene drawn whole every frame beside it.
  SDL_Surface* wholeSurface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* wholeRenderer = SDL_CreateSoftwareRenderer(wholeSurface);
  auto whole = std::make_unique<FramePainter>(wholeRenderer, Vec2{750, 1334});
  whole->SetFrameReuse(false);
  auto both = [&](const char* what) {
    const std::vector<std::uint8_t> kept = Frame();
    whole->Paint(0);
    std::vector<std::uint8_t> drawn;
    int w = 0, h = 0;
    ASSERT_TRUE(whole->ReadPixels(drawn, w, h));
    ASSERT_EQ(kept.size(), drawn.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < drawn.size(); i += 4) differ += kept[i] != drawn[i] || kept[i + 1] != drawn[i + 1] || kept[i + 2] != drawn[i + 2];
    EXPECT_EQ(differ, 0u) << what;
  };
  // Both painters' art made.
  for (int i = 0; i < 10; ++i) {
    Frame();
    whole->Paint(0);
  }
  both("settled");
  // How a frame is painted: only where it changed, whole into the kept frame (the one after a
  // frame drawn straight), straight to the screen (changed all over), or into the kept frame
  // after the still picture was painted again.
  enum class Way { kChanges, kKeptWhole, kStraight, kStillAgain };
  struct Change {
    const char* what;
    std::function<void()> make;
    Way way;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}, Way::kChanges},
      {"a crate moves a little", [&] { crate->transform()->SetPosition({-2.9f, 2, 0}); }, Way::kChanges},
      {"the crate behind the hut moves", [&] { GameObject::Find("CrateBehind")->transform()->SetPosition({0.4f, 0.1f, 3}); }, Way::kChanges},
      {"a crate goes", [&] { crate->SetActive(false); }, Way::kChanges},
      {"and comes back elsewhere", [&] { crate->SetActive(true); crate->transform()->SetPosition({2, -3, 0}); }, Way::kChanges},
      // New art is made for the level, where no picture of the last frame read: the still
      // picture is painted again, the frame only where it shows something else.
      {"the hut's level rises", [&] { camp->level = 3; }, Way::kStillAgain},
      {"nothing after that", [] {}, Way::kChanges},
      // The still picture is painted again; the frame only where that shows something else.
      {"the camera moves", [&] { camera_->transform()->SetPosition({0.3f, 0, -10}); }, Way::kStillAgain},
      {"the camera zooms", [&] { camera_->GetComponent<Camera>()->orthographicSize = 4; }, Way::kStraight},
      {"a crate moves after the zoom", [&] { crate->transform()->SetPosition({2.1f, -3, 0}); }, Way::kKeptWhole},
      {"and again", [&] { crate->transform()->SetPosition({2.2f, -3, 0}); }, Way::kChanges},
  };
  for (const Change& c : changes) {
    c.make();
    both(c.what);
    EXPECT_EQ(painter_->lastReused(), c.way != Way::kStraight) << c.what;
    if (c.way == Way::kChanges) {
      // The copy of the kept frame, and a tenth of the screen at most painted again.
      EXPECT_LT(painter_->lastPixels(), 1.1 * 750 * 1334) << c.what;
    } else if (c.way == Way::kKeptWhole) {
      EXPECT_GE(painter_->lastPixels(), 2 * 750.0 * 1334) << c.what << ": the whole frame, and its copy";
    }
  }
  whole.reset();
  SDL_DestroyRenderer(wholeRenderer);
  SDL_FreeSurface(wholeSurface);
}

}  // namespace
}  // namespace driftholm::window
