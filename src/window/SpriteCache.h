#pragma once
// Textures of our SVG sprites, rasterised at the size they are drawn at (rounded up to a few
// steps, so a zoom does not rasterise every frame) and kept until they go unused for a while.
// Sprites up to a size share atlas pages, whatever size each is made at, so pictures drawn one
// after another share a texture and go out in one batch; each page keeps a white patch, so plain
// fills drawn among them (a shirt, a bar's track) stay in the batch too.
// Rasterising is the slow part: a frame spends at most its budget on it, and a sprite still
// waiting draws from a size already made (or, the first time, as its placeholder for a frame).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "window/SpriteBook.h"
#include "window/SvgRaster.h"

namespace driftholm::window {

struct SpriteTexture {
  ImTextureID id = nullptr;
  int w = 0, h = 0;
  // The sprite's part of the texture (an atlas page holds many).
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // A point of the sprite (0..1 each way, from its top left) in the texture's coordinates.
  ImVec2 Uv(float u, float v) const { return {u0 + (u1 - u0) * u, v0 + (v1 - v0) * v}; }
  // The part of the sprite (0..1 from its top left) outside which every pixel it draws is clear:
  // its picture's box with a texel of clear rim for the filtering. Drawing only that part paints
  // the same picture with fewer pixels.
  ImVec4 ink{0, 0, 1, 1};
  // A nine-sliced sprite whose middle is one opaque colour: the middle can be a plain fill,
  // which a software renderer draws many times faster than a stretched texture.
  bool flatCentre = false;
  ImU32 centre = 0;
  // No texture yet, but there is art: it comes within a frame or two (nothing is drawn till then).
  bool pending = false;
  explicit operator bool() const { return id != nullptr; }
};

class FigureCache;

// The box of a picture's pixels that are not clear, a texel wider each way (as SpriteTexture::ink).
ImVec4 InkBox(const std::vector<std::uint8_t>& rgba, int w, int h);
// The picture with a one-pixel rim of its own edge around it ((w + 2) x (h + 2)), so a scaled
// picture's edge reads its own colours, not a neighbour's on the same texture.
std::vector<std::uint8_t> WithRim(const std::vector<std::uint8_t>& rgba, int w, int h);

class SpriteCache {
 public:
  static constexpr std::array<int, 12> kSteps{16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768};
  static constexpr double kFrameBudgetMs = 6;
  static constexpr long long kKeepFrames = 600;  // unused this long, a texture is let go
  // Sizes up to this share atlas pages; larger ones have a texture each.
  static constexpr int kAtlasLargest = 256;
  // An atlas page's side, and the white patch in its top left corner.
  static constexpr int kPageSide = 2048;
  static constexpr int kWhiteSide = 4;

  SpriteCache(SDL_Renderer* renderer, const SpriteBook& book);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // Starts a frame; `unlimited` lifts the budget (a screenshot's frame draws everything in full).
  void BeginFrame(bool unlimited);
  // The sprite drawn `pixels` tall (its larger side, for wide sprites); empty when the key has no
  // art, its file cannot be read, or it waits for the next frame's budget.
  SpriteTexture Get(std::string_view key, float pixels);
  // The key has art in the manifest whose file could be read (so far).
  bool HasArt(std::string_view key) const;
  // The key's parsed art; null when it has none or it cannot be read.
  const SvgDocument* Document(std::string_view key);
  // Survivors composed into one picture each, on textures of their own.
  FigureCache& figures() { return *figures_; }
  const SpriteEntry* Entry(std::string_view key) const { return book_.Find(key); }

  // The step a size is rasterised at.
  static int StepFor(float pixels);
  // Output pixels to an engine pixel (a window drawn smaller or larger than the engine's screen):
  // sprites are made for the pixels they cover on the output, so a small window reads no more
  // texels than it shows, and a large one is not blurred.
  void SetOutputScale(float scale) { outputScale_ = scale > 0 ? scale : 1; }
  float outputScale() const { return outputScale_; }
  // The step a picture drawn `pixels` tall (engine pixels) is made at for the output.
  int StepOnOutput(float pixels) const { return StepFor(pixels * outputScale_); }
  std::size_t textures() const;
  // The atlas pages made so far.
  std::size_t pages() const { return pages_.size(); }
  // Whether a texture is one of the atlas pages.
  bool IsPage(ImTextureID id) const;
  // Whether every texel a picture reads from `texture` within `lo`..`hi` (texture coordinates)
  // is opaque: a page's white patch or a sprite of no clear pixel (a full-screen backdrop, say),
  // so what it is drawn over in full colour does not show.
  bool ReadsOpaque(ImTextureID texture, ImVec2 lo, ImVec2 hi) const;
  // A page to fill plain shapes from: `current` when it is a page, else the first one (made
  // when there is none yet); null when no page can be made.
  ImTextureID WhitePage(ImTextureID current);
  // The point of every page that is white, for plain fills.
  static ImVec2 WhiteUv() { return {kWhiteSide / 2.0f / kPageSide, kWhiteSide / 2.0f / kPageSide}; }
  long long rasterised() const { return rasterised_; }
  // How many times a sprite was asked for that is not made yet at its size (it drew smaller,
  // larger or not at all): what draws with it is not finished.
  long long waiting() const { return waiting_; }

 private:
  struct Made {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int page = -1;  // in its size's atlas, or its own texture
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // its part of the texture
    long long used = 0;
    bool flatCentre = false;
    ImU32 centre = 0;
    ImVec4 ink{0, 0, 1, 1};
    bool opaque = false;  // no pixel of it is see-through
  };
  struct Sprite {
    std::unique_ptr<SvgDocument> doc;
    bool failed = false;
    std::array<Made, kSteps.size()> made{};
  };
  // Atlas pages fill shelf by shelf, each shelf holding sprites of one size; a page whose
  // sprites were all let go starts over.
  struct Shelf {
    int y = 0, h = 0, x = 0;
    std::size_t step = 0;
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int top = kWhiteSide;  // below the white patch
    int live = 0;
    std::vector<ImVec4> opaque;  // the parts (u0, v0, u1, v1) of its sprites with no clear pixel
  };
  // Room for w x h (a sprite of the size `step`, with its rim) on a page: the page's index, or -1.
  int Place(std::size_t step, int w, int h, SDL_Rect& at);
  // A new empty page at the end of pages_, false when the renderer cannot make one.
  bool AddPage();
  // A made sprite let go: its texture, its room on its page, its opaque part.
  void Release(Made& m);
  Sprite* Open(std::string_view key);
  bool Make(Sprite& s, const SpriteEntry& e, std::size_t step);
  void Sweep();

  SDL_Renderer* renderer_;
  const SpriteBook& book_;
  std::map<std::string, Sprite, std::less<>> sprites_;
  long long frame_ = 0;
  double spentMs_ = 0;
  bool unlimited_ = false;
  long long rasterised_ = 0;
  long long waiting_ = 0;
  std::vector<Page> pages_;
  float outputScale_ = 1;
  std::vector<ImTextureID> opaqueOwn_;  // textures of their own of sprites with no clear pixel
  std::unique_ptr<FigureCache> figures_;
};

}  // namespace driftholm::window
