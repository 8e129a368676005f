#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "game/actors/Character.h"
#include "support/GameFixture.h"
#include "window/FigureCache.h"
#include "window/FramePainter.h"

namespace driftholm::window {
using namespace engine;
namespace {

// One software-rendered painter at the screen's size.
struct Screen {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<FramePainter> painter = std::make_unique<FramePainter>(renderer, Vec2{750, 1334});
  ~Screen() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  std::vector<std::uint8_t> Pixels() const {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(painter->ReadPixels(rgba, w, h));
    return rgba;
  }
};

// Survivors at every job, some carrying, some with their own face, facing both ways.
class FigureCacheTest : public ::testing::Test {
 protected:
  FigureCacheTest() {
    Input::Reset();
    auto* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->orthographicSize = 10;
    const WorkType works[] = {WorkType::Fish, WorkType::Chef, WorkType::Porter, WorkType::Wood, WorkType::Explore};
    for (int i = 0; i < 12; ++i) {
      auto* o = GameObject::Create("character_" + std::to_string(i));
      o->transform()->SetPosition({-4.5f + 1.6f * static_cast<float>(i % 6), -3.0f + 3.2f * static_cast<float>(i / 6), 0});
      // The second row heads left.
      if (i >= 6) o->transform()->SetRotation(Quat::Euler(0, -90, 0));
      auto* c = o->AddComponent<Character>();
      c->behaviorType = i % 6 == 5 ? CharBehaviorType::Idle : CharBehaviorType::Work;
      c->workType = works[i % 5];
      people_.push_back(c);
    }
    // Two wear a face that has art, one a face that has none (its body's own head shows).
    const std::pair<int, const char*> models[] = {{1, "Char_chef_1"}, {7, "Char_chef_1"}, {3, "Char_nobody"}};
    for (const auto& [i, name] : models) {
      auto* model = GameObject::Create(name);
      model->transform()->SetParent(people_[static_cast<std::size_t>(i)]->transform(), false);
      people_[static_cast<std::size_t>(i)]->model = Handle<GameObject>(model);
    }
    Input::SetMousePosition({-1, -1});
  }
  ~FigureCacheTest() override {
    driftholm::testing::ResetGameStatics();
    Input::Reset();
  }
  // Frames on every screen until their art is made.
  void Frames(std::vector<Screen*> screens, int n) {
    for (int i = 0; i < n; ++i) {
      rt_.StepFrame(1.0 / 60);
      for (Screen* s : screens) s->painter->Paint(0);
    }
  }

  Runtime rt_;
  std::vector<Character*> people_;
};

// Pixels of two frames that differ by more than `by` in a colour.
std::size_t Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int by) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    bool off = false;
    for (int c = 0; c < 3; ++c) off = off || std::abs(a[i + c] - b[i + c]) > by;
    n += off;
  }
  return n;
}

TEST_F(FigureCacheTest, AComposedSurvivorLooksAsItsLayersDrawnOneByOne) {
  Screen composed, layered, empty;
  layered.painter->SetComposedFigures(false);
  Frames({&composed, &layered}, 30);
  FigureCache& figures = composed.painter->sprites().figures();
  // One picture for each shirt, prop and face: nine for twelve survivors (facing either way is
  // the same picture).
  EXPECT_EQ(figures.cellsInUse(), 9u);
  EXPECT_EQ(layered.painter->sprites().figures().composed(), 0);
  const std::vector<std::uint8_t> a = composed.Pixels(), b = layered.Pixels();
  // Where survivors are drawn at all (against the same scene without them).
  for (Character* c : people_) c->gameObject()->SetActive(false);
  Frames({&empty}, 3);
  const std::size_t covered = Differing(layered.Pixels(), empty.Pixels(), 8);
  ASSERT_GT(covered, 12u * 600);
  // Edges fall a part of a pixel apart (each layer is placed on whole pixels of its picture);
  // nothing is missing, moved or in another colour (a shirt, a face or a prop is a tenth of a
  // survivor or more).
  EXPECT_LT(Differing(a, b, 40), covered / 8) << "of " << covered << " survivor pixels";
  EXPECT_LT(Differing(a, b, 120), covered / 50) << "of " << covered << " survivor pixels";
}

TEST_F(FigureCacheTest, TheKeptFrameFollowsNewPicturesAsOneDrawnWhole) {
  Screen kept, whole;
  whole.painter->SetFrameReuse(false);
  kept.painter->SetFrameReuse(true);
  Frames({&kept, &whole}, 30);
  // Survivors take up other work and so new pictures (those with a face of their own),
  // while the kept frame is painted only where it changed.
  const WorkType next[] = {WorkType::Porter, WorkType::Wood, WorkType::Fish};
  const long long before = kept.painter->sprites().figures().composed();
  // Over a frame's time budget (a slow, loaded machine) one painter draws a survivor in layers,
  // or its art a frame later, where the other does not: such a frame is not compared.
  auto late = [&] {
    long long n = 0;
    for (Screen* s : {&kept, &whole}) n += s->painter->sprites().waiting() + s->painter->sprites().figures().deferred();
    return n;
  };
  int compared = 0;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 1; i < people_.size(); i += 2) people_[i]->workType = next[(round + i) % 3];
    people_[3]->transform()->SetPosition({-1.5f + 0.1f * static_cast<float>(round), 0.2f, 0});
    for (int f = 0; f < 4; ++f) {
      const long long wasLate = late();
      Frames({&kept, &whole}, 1);
      if (late() != wasLate) continue;
      ++compared;
      // The software renderer's scaled copies cut to a part of the screen round a few levels
      // apart from whole ones; a picture left stale would be off by far more.
      EXPECT_EQ(Differing(kept.Pixels(), whole.Pixels(), 96), 0u) << "round " << round << " frame " << f;
    }
  }
  EXPECT_GE(compared, 6) << "frames compared of 12";
  EXPECT_GT(kept.painter->sprites().figures().composed(), before);
}

TEST_F(FigureCacheTest, ACellIsTakenOnlyFromAPictureNotDrawnInThisFrameOrTheLast) {
  Screen screen;
  SpriteCache& sprites = screen.painter->sprites();
  FigureCache& figures = sprites.figures();
  const std::string body = "world/survivor";
  ASSERT_TRUE(sprites.HasArt(body));
  auto shirt = [](int i) { return IM_COL32(i % 256, i / 256, 90, 235); };
  constexpr int kCells = FigureCache::kGrid * FigureCache::kGrid;
  constexpr float kTall = 60;
  // Every cell of a size filled over a few frames; each frame draws all made so far.
  int made = 0;
  for (int frame = 0; made < kCells && frame < 400; ++frame) {
    figures.BeginFrame(false);
    for (int i = 0; i < made; ++i) ASSERT_TRUE(figures.Get({body, {}, {}, shirt(i)}, kTall)) << i;
    while (made < kCells && figures.Get({body, {}, {}, shirt(made)}, kTall)) ++made;
  }
  ASSERT_EQ(made, kCells);
  EXPECT_EQ(figures.cellsInUse(), static_cast<std::size_t>(kCells));
  const long long composed = figures.composed();
  // All drawn in the last frame: a new picture has no cell, and draws in layers.
  figures.BeginFrame(false);
  EXPECT_FALSE(figures.Get({body, {}, {}, shirt(kCells)}, kTall));
  // The first half drawn again; the rest not drawn in this frame, but in the last: still none.
  for (int i = 0; i < kCells / 2; ++i) ASSERT_TRUE(figures.Get({body, {}, {}, shirt(i)}, kTall));
  EXPECT_FALSE(figures.Get({body, {}, {}, shirt(kCells)}, kTall));
  // A frame later the second half has not been drawn for a frame: the new one takes a cell.
  figures.BeginFrame(false);
  for (int i = 0; i < kCells / 2; ++i) ASSERT_TRUE(figures.Get({body, {}, {}, shirt(i)}, kTall));
  const Figure fresh = figures.Get({body, {}, {}, shirt(kCells)}, kTall);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(figures.composed(), composed + 1);
  EXPECT_EQ(figures.cellsInUse(), static_cast<std::size_t>(kCells));
  // The pictures drawn in both frames kept theirs; asked again, one comes from its cell.
  const Figure first = figures.Get({body, {}, {}, shirt(0)}, kTall);
  ASSERT_TRUE(first);
  EXPECT_EQ(figures.composed(), composed + 1);
  EXPECT_FALSE(first.texture.u0 == fresh.texture.u0 && first.texture.v0 == fresh.texture.v0);
}

TEST_F(FigureCacheTest, WhatCannotBeComposedDrawsInLayers) {
  Screen screen;
  SpriteCache& sprites = screen.painter->sprites();
  FigureCache& figures = sprites.figures();
  const ImU32 shirt = IM_COL32(200, 80, 60, 235);
  struct Case {
    const char* what;
    FigureParts parts;
    float tall;
    bool layered;  // the frame is a screenshot's
    bool composed;
  };
  const std::vector<Case> cases = {
      {"a survivor", {"world/survivor", {}, {}, shirt}, 60, false, true},
      {"a prop without art", {"world/survivor", {}, "no/such_prop", shirt}, 60, false, false},
      {"a face without art: the body's own head", {"world/survivor", "Head_nobody", {}, shirt}, 60, false, true},
      {"a body without art", {"no/such_body", {}, {}, shirt}, 60, false, false},
      {"larger than the largest size composed", {"world/survivor", {}, {}, shirt}, 400, false, false},
      {"a screenshot's frame", {"world/survivor", {}, {}, shirt}, 60, true, false},
  };
  for (const Case& c : cases) {
    figures.BeginFrame(c.layered);
    EXPECT_EQ(static_cast<bool>(figures.Get(c.parts, c.tall)), c.composed) << c.what;
  }
}

}  // namespace
}  // namespace driftholm::window
