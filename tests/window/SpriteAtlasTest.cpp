#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Input.h"
#include "window/FramePainter.h"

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

TEST_F(SpriteAtlasTest, SpritesOfOneSizeShareAPageInPartsOfTheirOwn) {
  SpriteCache& cache = painter_->sprites();
  const std::vector<std::string> keys = {"world/foam", "world/sea_wave", "world/bubble", "world/meter", "world/label"};
  std::vector<SpriteTexture> made;
  for (const std::string& k : keys) {
    ASSERT_TRUE(cache.HasArt(k)) << k;
    made.push_back(cache.Get(k, 60));
    ASSERT_TRUE(made.back()) << k;
  }
  EXPECT_EQ(cache.pages(), 1u);
  for (std::size_t i = 0; i < made.size(); ++i) {
    const SpriteTexture& a = made[i];
    EXPECT_EQ(a.id, made[0].id) << keys[i] << " is on the same page";
    // Its part holds exactly its pixels.
    const float side = static_cast<float>(SpriteCache::PageSide(SpriteCache::StepFor(60)));
    EXPECT_NEAR((a.u1 - a.u0) * side, static_cast<float>(a.w), 0.01f) << keys[i];
    EXPECT_NEAR((a.v1 - a.v0) * side, static_cast<float>(a.h), 0.01f) << keys[i];
    for (std::size_t j = 0; j < i; ++j) {
      const SpriteTexture& b = made[j];
      const bool apart = a.u1 <= b.u0 || b.u1 <= a.u0 || a.v1 <= b.v0 || b.v1 <= a.v0;
      EXPECT_TRUE(apart) << keys[i] << " and " << keys[j] << " overlap";
    }
  }
  // Asked again, the same part comes back; another size goes on a page of its own size.
  const SpriteTexture again = cache.Get(keys[1], 60);
  EXPECT_EQ(again.id, made[1].id);
  EXPECT_EQ(again.u0, made[1].u0);
  const SpriteTexture small = cache.Get(keys[0], 20);
  ASSERT_TRUE(small);
  EXPECT_NE(small.id, made[0].id);
  EXPECT_EQ(cache.pages(), 2u);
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

}  // namespace
}  // namespace driftholm::window
