#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "game/actors/Character.h"
#include "game/ui/SceneCanvas.h"
#include "support/GameFixture.h"
#include "window/FramePainter.h"
#include "window/SvgRaster.h"

namespace driftholm::window {
using namespace engine;
namespace {

// The painter's sprite cache over the game's own art, on a software renderer.
class SpriteAtlasTest : public ::testing::Test {
 protected:
  SpriteAtlasTest() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<FramePainter>(renderer_, Vec2{750, 1334});
    painter_->sprites().BeginFrame(true);
  }
  ~SpriteAtlasTest() override {
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
};

TEST_F(SpriteAtlasTest, SpritesOfEverySizeShareAPageInPartsOfTheirOwn) {
  SpriteCache& cache = painter_->sprites();
  struct Ask {
    const char* key;
    float pixels;
  };
  const std::vector<Ask> asks = {{"world/foam", 60},  {"world/sea_wave", 60}, {"world/bubble", 60}, {"world/meter", 60},
                                 {"world/label", 60}, {"world/foam", 20},     {"world/bubble", 200}, {"world/meter", 100}};
  std::vector<SpriteTexture> made;
  for (const Ask& a : asks) {
    ASSERT_TRUE(cache.HasArt(a.key)) << a.key;
    made.push_back(cache.Get(a.key, a.pixels));
    ASSERT_TRUE(made.back()) << a.key << " at " << a.pixels;
  }
  EXPECT_EQ(cache.pages(), 1u);
  const float side = static_cast<float>(SpriteCache::kPageSide);
  const ImVec2 white = SpriteCache::WhiteUv();
  for (std::size_t i = 0; i < made.size(); ++i) {
    const SpriteTexture& a = made[i];
    const std::string what = std::string(asks[i].key) + " at " + std::to_string(asks[i].pixels);
    EXPECT_EQ(a.id, made[0].id) << what << " is on the same page";
    // Its part holds exactly its pixels, clear of the white patch and of every other part.
    EXPECT_NEAR((a.u1 - a.u0) * side, static_cast<float>(a.w), 0.01f) << what;
    EXPECT_NEAR((a.v1 - a.v0) * side, static_cast<float>(a.h), 0.01f) << what;
    EXPECT_TRUE(a.u0 > white.x * 2 || a.v0 > white.y * 2) << what << " lies on the white patch";
    for (std::size_t j = 0; j < i; ++j) {
      const SpriteTexture& b = made[j];
      const bool apart = a.u1 <= b.u0 || b.u1 <= a.u0 || a.v1 <= b.v0 || b.v1 <= a.v0;
      EXPECT_TRUE(apart) << what << " and " << asks[j].key << " overlap";
    }
  }
  // Asked again, the same part comes back; plain fills come from the same page.
  const SpriteTexture again = cache.Get(asks[1].key, asks[1].pixels);
  EXPECT_EQ(again.id, made[1].id);
  EXPECT_EQ(again.u0, made[1].u0);
  EXPECT_TRUE(cache.IsPage(made[0].id));
  EXPECT_EQ(cache.WhitePage(nullptr), made[0].id);
}

TEST_F(SpriteAtlasTest, ASpriteIsMadeForThePixelsItCoversOnTheOutput) {
  SpriteCache& cache = painter_->sprites();
  struct Case {
    float scale;   // output pixels to an engine pixel
    float pixels;  // engine pixels
    int side;      // the step it is made at
  };
  const Case cases[] = {{1, 100, 128}, {0.5f, 100, 64}, {0.707f, 90, 64}, {2, 100, 256}, {0, 100, 128}};
  for (const Case& c : cases) {
    cache.SetOutputScale(c.scale);
    const SpriteTexture t = cache.Get("world/bubble", c.pixels);
    ASSERT_TRUE(t) << c.scale;
    EXPECT_EQ(std::max(t.w, t.h), c.side) << c.pixels << " engine pixels at " << c.scale;
  }
  // The painter gives it its output's scale: here a window half the engine's screen each way.
  SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, 375, 667, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(half);
  {
    FramePainter small(renderer, {750, 1334});
    small.Paint(0);
    EXPECT_FLOAT_EQ(small.sprites().outputScale(), 0.5f);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(half);
}

TEST_F(SpriteAtlasTest, ALargeSpriteHasATextureOfItsOwn) {
  SpriteCache& cache = painter_->sprites();
  const SpriteTexture large = cache.Get("world/label", 700);
  ASSERT_TRUE(large);
  EXPECT_EQ(large.u0, 0);
  EXPECT_EQ(large.v0, 0);
  EXPECT_EQ(large.u1, 1);
  EXPECT_EQ(large.v1, 1);
  EXPECT_EQ(cache.pages(), 0u);
}

TEST_F(SpriteAtlasTest, ASpriteIsDrawnOnlyWhereItHasInk) {
  SpriteCache& cache = painter_->sprites();
  const SpriteBook& book = painter_->spriteBook();
  struct Case {
    const char* key;
    float pixels;
    bool margins;  // the art leaves clear room around its picture
  };
  const Case cases[] = {{"world/survivor", 96, true}, {"world/sea_wave", 60, true}, {"world/label", 60, false}};
  for (const Case& c : cases) {
    const SpriteTexture t = cache.Get(c.key, c.pixels);
    ASSERT_TRUE(t) << c.key;
    const ImVec4 k = t.ink;
    EXPECT_EQ((k.x > 0 || k.y > 0 || k.z < 1 || k.w < 1), c.margins) << c.key;
    // Every pixel outside the box is clear, and so is the box's own rim (a filtered sample there
    // reads only clear texels on its outer side).
    std::string why;
    auto doc = SvgDocument::Load(book.dataDir() / book.Find(c.key)->file, &why);
    ASSERT_TRUE(doc) << why;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(doc->Render(t.w, t.h, rgba));
    const int x0 = static_cast<int>(std::lround(k.x * static_cast<float>(t.w))), x1 = static_cast<int>(std::lround(k.z * static_cast<float>(t.w)));
    const int y0 = static_cast<int>(std::lround(k.y * static_cast<float>(t.h))), y1 = static_cast<int>(std::lround(k.w * static_cast<float>(t.h)));
    int outside = 0, rim = 0;
    for (int y = 0; y < t.h; ++y) {
      for (int x = 0; x < t.w; ++x) {
        const bool ink = rgba[(static_cast<std::size_t>(y) * t.w + x) * 4 + 3] != 0;
        const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        outside += ink && !in;
        rim += ink && in && ((x == x0 && x0 > 0) || (x == x1 - 1 && x1 < t.w) || (y == y0 && y0 > 0) || (y == y1 - 1 && y1 < t.h));
      }
    }
    EXPECT_EQ(outside, 0) << c.key;
    EXPECT_EQ(rim, 0) << c.key;
  }
}

// What may hide what is drawn under it: the white patch and sprites of no clear pixel, on a page
// or on a texture of their own, read within their own part; nothing once they are let go.
TEST_F(SpriteAtlasTest, OnlyWhatReadsOpaqueTexelsHidesWhatIsUnder) {
  SpriteCache& cache = painter_->sprites();
  const SpriteTexture small = cache.Get("loading_bg", 200), large = cache.Get("loading_bg", 1334);
  const SpriteTexture clear = cache.Get("world/bubble", 200);
  ASSERT_TRUE(small && large && clear);
  ASSERT_TRUE(cache.IsPage(small.id));
  ASSERT_FALSE(cache.IsPage(large.id));
  const float texel = 1.0f / SpriteCache::kPageSide;
  const ImVec2 white = SpriteCache::WhiteUv();
  struct Case {
    const char* what;
    ImTextureID texture;
    ImVec2 lo, hi;
    bool opaque;
  };
  const Case cases[] = {
      {"the white patch's middle", small.id, white, white, true},
      {"reaching the patch's far edge", small.id, {0, 0}, {4 * texel, 4 * texel}, false},
      {"an opaque sprite's part", small.id, {small.u0, small.v0}, {small.u1, small.v1}, true},
      {"a quarter texel over its edge", small.id, {small.u0 - texel / 4, small.v0}, {small.u1, small.v1}, true},
      {"past its rim", small.id, {small.u0 - texel * 2, small.v0}, {small.u1, small.v1}, false},
      {"a sprite with clear pixels", clear.id, {clear.u0, clear.v0}, {clear.u1, clear.v1}, false},
      {"an opaque sprite's own texture", large.id, {0, 0}, {1, 1}, true},
      {"no texture", nullptr, {0, 0}, {1, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(cache.ReadsOpaque(c.texture, c.lo, c.hi), c.opaque) << c.what;
  // Unused past the keeping time, both are let go (the page's white patch stays).
  for (long long f = 0; f <= SpriteCache::kKeepFrames + 240; ++f) cache.BeginFrame(false);
  EXPECT_EQ(cache.textures(), 0u);
  EXPECT_FALSE(cache.ReadsOpaque(small.id, {small.u0, small.v0}, {small.u1, small.v1}));
  EXPECT_TRUE(cache.ReadsOpaque(small.id, white, white));
}

// A crowd of survivors, each with its shirt, face and bar, painted whole: the lists' batches, not
// the survivors, set how many draws a frame takes.
TEST(SurvivorBatchTest, ACrowdOfSurvivorsTakesNoMoreBatchesThanAFew) {
  auto batches = [](int survivors) {
    Input::Reset();
    Runtime rt;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    int commands = 0, drawn = 0;
    {
      FramePainter painter(renderer, {750, 1334});
      auto* camera = GameObject::Create("Main Camera");
      camera->SetTag("MainCamera");
      camera->transform()->SetPosition({0, 0, -10});
      camera->AddComponent<Camera>()->orthographicSize = 10;
      const WorkType works[] = {WorkType::Fish, WorkType::Chef, WorkType::Porter, WorkType::Wood, WorkType::Explore};
      for (int i = 0; i < survivors; ++i) {
        auto* o = GameObject::Create("character_" + std::to_string(i));
        o->transform()->SetPosition({-5.0f + 1.1f * static_cast<float>(i % 10), -6.0f + 1.6f * static_cast<float>(i / 10), 0});
        auto* c = o->AddComponent<Character>();
        c->behaviorType = CharBehaviorType::Work;
        c->workType = works[i % 5];
        auto bar = WorldLabels::Instance()->GetStateBar(o->transform(), {0, 1.2f, 0});
        bar->Show();
        bar->SetHungerValue(0.4f, 0, -1);
        bar->SetStaminaValue(0.8f, 0, -1);
      }
      Input::SetMousePosition({-1, -1});
      painter.drawer().SetRecording(true);  // every sprite made at once
      for (int frame = 0; frame < 2; ++frame) {
        rt.StepFrame(1.0 / 60);
        painter.Paint();
      }
      for (const auto& d : painter.drawer().drawn()) drawn += d.kind == DrawnThing::Kind::Survivor;
      const ImDrawData* data = ImGui::GetDrawData();
      for (int n = 0; n < data->CmdListsCount; ++n) {
        for (const ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) commands += cmd.ElemCount > 0;
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    driftholm::testing::ResetGameStatics();
    Input::Reset();
    return std::pair{commands, drawn};
  };
  const auto [few, fewDrawn] = batches(3);
  const auto [crowd, crowdDrawn] = batches(40);
  ASSERT_EQ(fewDrawn, 3);
  ASSERT_EQ(crowdDrawn, 40);
  EXPECT_EQ(crowd, few) << "a survivor's body, shirt, face, prop and bar go out in the batch of the one before";
  EXPECT_LE(few, 6);
}

}  // namespace
}  // namespace driftholm::window
