/*
 * Rasterises SVG sprites into SDL textures at a fixed ladder of sizes and keeps them while they
 * are in use. BeginFrame resets the time budget; Get then opens a sprite's document, picks a size
 * and calls Make, or falls back to another size once the budget is spent. Small sizes share atlas
 * pages, the rest own a texture, and a page index below zero marks the owners. Make and Release
 * must keep the pages' counts and the lists of opaque areas in step, and Sweep releases what has
 * gone unused.
 */
#include "window/SpriteCache.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "window/FigureCache.h"

namespace driftholm::window {

using engine::Log;

SpriteCache::SpriteCache(SDL_Renderer* renderer, const SpriteBook& book)
    : renderer_(renderer), book_(book), figures_(std::make_unique<FigureCache>(renderer, *this)) {}

SpriteCache::~SpriteCache() {
  // The figures were built on this cache and its renderer, so they go while both still stand.
  figures_.reset();
  for (auto& [key, s] : sprites_) {
    for (Made& m : s.made) {
      // A sprite on a page only borrows that page's texture. The pages are destroyed once, below;
      // doing it here too would free them twice.
      if (m.texture && m.page < 0) SDL_DestroyTexture(m.texture);
    }
  }
  for (Page& p : pages_) {
    if (p.texture) SDL_DestroyTexture(p.texture);
  }
}

bool SpriteCache::AddPage() {
  Page p;
  p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
  if (!p.texture) return false;
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
  // Clear, so nothing is read from between the sprites; the white patch for plain fills.
  std::vector<std::uint8_t> zero(static_cast<std::size_t>(kPageSide) * kPageSide * 4, 0);
  for (int y = 0; y < kWhiteSide; ++y) {
    std::fill_n(&zero[static_cast<std::size_t>(y) * kPageSide * 4], kWhiteSide * 4, std::uint8_t{255});
  }
  // A new static texture has undefined contents until it is written, hence the upload of the whole
  // page.
  SDL_UpdateTexture(p.texture, nullptr, zero.data(), kPageSide * 4);
  pages_.push_back(std::move(p));
  return true;
}

// Finds room for a sprite, its rim included, and returns the page index with the place in `at`, or
// -1 when it does not fit or no page can be made.
int SpriteCache::Place(std::size_t step, int w, int h, SDL_Rect& at) {
  // A shelf is as tall as the size's tallest sprite with its rim.
  const int shelfHeight = kSteps[step] + 2;
  if (w > kPageSide || h > shelfHeight) return -1;
  for (std::size_t i = 0; i <= pages_.size(); ++i) {
    // One index past the end means that no page had room. The reference below is taken after
    // AddPage, since adding may move the pages in memory.
    if (i == pages_.size() && !AddPage()) return -1;
    Page& p = pages_[i];
    Shelf* shelf = nullptr;
    for (Shelf& s : p.shelves) {
      // Shelves are kept to one size step, so a small sprite does not waste the height of a tall
      // shelf.
      if (s.step == step && s.x + w <= kPageSide) {
        shelf = &s;
        break;
      }
    }
    if (!shelf) {
      if (p.top + shelfHeight > kPageSide) continue;
      p.shelves.push_back({p.top, shelfHeight, 0, step});
      p.top += shelfHeight;
      shelf = &p.shelves.back();
    }
    at = {shelf->x, shelf->y, w, h};
    // Shelves only fill to the right; a released sprite's gap stays until the whole page is empty.
    shelf->x += w;
    ++p.live;
    return static_cast<int>(i);
  }
  return -1;
}

bool SpriteCache::IsPage(ImTextureID id) const {
  return id && std::any_of(pages_.begin(), pages_.end(), [&](const Page& p) { return reinterpret_cast<ImTextureID>(p.texture) == id; });
}

// True when everything sampled between the two corners has full alpha; a texture this cache does
// not know counts as not opaque.
bool SpriteCache::ReadsOpaque(ImTextureID texture, ImVec2 lo, ImVec2 hi) const {
  if (!texture) return false;
  if (std::find(opaqueOwn_.begin(), opaqueOwn_.end(), texture) != opaqueOwn_.end()) return true;
  const auto page = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return reinterpret_cast<ImTextureID>(p.texture) == texture; });
  if (page == pages_.end()) return false;
  // Filtering reads the texel beside: the patch's last column and row are read only from within.
  const float white = static_cast<float>(kWhiteSide - 1) / kPageSide;
  if (lo.x >= 0 && lo.y >= 0 && hi.x <= white && hi.y <= white) return true;
  // A quarter texel over a sprite's edge still reads only its rim, a copy of that edge.
  constexpr float kOver = 0.25f / kPageSide;
  // One sprite must hold the whole area; an area spread over two opaque neighbours does not count.
  return std::any_of(page->opaque.begin(), page->opaque.end(), [&](const ImVec4& r) {
    return lo.x >= r.x - kOver && lo.y >= r.y - kOver && hi.x <= r.z + kOver && hi.y <= r.w + kOver;
  });
}

// Every page carries the white patch at the same spot, so a page already bound can serve plain
// fills without a texture change.
ImTextureID SpriteCache::WhitePage(ImTextureID current) {
  if (IsPage(current)) return current;
  if (pages_.empty() && !AddPage()) return nullptr;
  return reinterpret_cast<ImTextureID>(pages_.front().texture);
}

// The first step at least as large as asked, so pictures are scaled down rather than up; beyond
// the last step the largest is used. This relies on kSteps rising.
int SpriteCache::StepFor(float pixels) {
  for (int s : kSteps) {
    if (pixels <= static_cast<float>(s)) return s;
  }
  return kSteps.back();
}

void SpriteCache::BeginFrame(bool unlimited) {
  ++frame_;
  spentMs_ = 0;
  unlimited_ = unlimited;
  figures_->BeginFrame(unlimited);
  // Sweeping walks over every sprite, so it is done on each 120th frame only.
  if (frame_ % 120 == 0) Sweep();
}

// Loads a document on first use. A failed one stays in the map with its flag, so the file is not
// read again and the error is logged once.
SpriteCache::Sprite* SpriteCache::Open(std::string_view key) {
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    const SpriteEntry* e = book_.Find(key);
    if (!e) return nullptr;
    it = sprites_.emplace(std::string(key), Sprite{}).first;
    std::string why;
    it->second.doc = SvgDocument::Load(book_.dataDir() / e->file, &why);
    if (!it->second.doc) {
      it->second.failed = true;
      Log::Error("sprite " + std::string(key) + " draws as a placeholder: " + why);
    }
  }
  return it->second.failed ? nullptr : &it->second;
}

const SvgDocument* SpriteCache::Document(std::string_view key) {
  const Sprite* s = Open(key);
  return s ? s->doc.get() : nullptr;
}

// Loads nothing: a sprite not opened yet counts as having art, and the answer turns false once
// loading or rasterising has failed.
bool SpriteCache::HasArt(std::string_view key) const {
  if (!book_.Find(key)) return false;
  auto it = sprites_.find(key);
  return it == sprites_.end() || !it->second.failed;
}

// The box of the pixels that are not clear, grown by a texel each way (a filtered sample next to
// it may still read them), as fractions of the picture; the whole picture when it is all clear.
ImVec4 InkBox(const std::vector<std::uint8_t>& rgba, int w, int h) {
  // With ink in columns 3 to 6 of 10, the box runs from 0.2 to 0.8: one texel before the first,
  // and two past the last because the end is exclusive.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = &rgba[static_cast<std::size_t>(y) * w * 4];
    for (int x = 0; x < w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {0, 0, 1, 1};
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  return {static_cast<float>(std::max(0, x0 - 1)) / fw, static_cast<float>(std::max(0, y0 - 1)) / fh,
          static_cast<float>(std::min(w, x1 + 2)) / fw, static_cast<float>(std::min(h, y1 + 2)) / fh};
}

// Clamping repeats the nearest edge pixel: columns 0 and 1 of the result both read source column
// 0. Width and height must be at least 1.
std::vector<std::uint8_t> WithRim(const std::vector<std::uint8_t>& rgba, int w, int h) {
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(w + 2) * (h + 2) * 4);
  for (int y = 0; y < h + 2; ++y) {
    const int sy = std::clamp(y - 1, 0, h - 1);
    for (int x = 0; x < w + 2; ++x) {
      const int sx = std::clamp(x - 1, 0, w - 1);
      std::copy_n(&rgba[(static_cast<std::size_t>(sy) * w + sx) * 4], 4, &padded[(static_cast<std::size_t>(y) * (w + 2) + x) * 4]);
    }
  }
  return padded;
}

namespace {
// The one colour of the middle cell, when it is one opaque colour.
bool FlatCentre(const std::vector<std::uint8_t>& rgba, int w, int h, const SpriteEntry& e, ImU32& colour) {
  // Borders are in sprite pixels and the raster has its own size: a left border of 10 in a sprite
  // 64 wide, drawn at 128, ends at 20, and one more texel is skipped for blending.
  const float sx = static_cast<float>(w) / e.size.x, sy = static_cast<float>(h) / e.size.y;
  const int x0 = static_cast<int>(std::ceil(e.border.x * sx)) + 1, x1 = w - static_cast<int>(std::ceil(e.border.z * sx)) - 1;
  // Rows run from the top here, so the top border (w) comes first and the bottom one (y) last.
  const int y0 = static_cast<int>(std::ceil(e.border.w * sy)) + 1, y1 = h - static_cast<int>(std::ceil(e.border.y * sy)) - 1;
  if (x1 <= x0 || y1 <= y0) return false;
  const std::uint8_t* first = &rgba[(static_cast<std::size_t>(y0) * w + x0) * 4];
  if (first[3] != 255) return false;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      for (int c = 0; c < 4; ++c) {
        // Small rounding differences pass; the colour reported is the first pixel's.
        if (std::abs(p[c] - first[c]) > 2) return false;
      }
    }
  }
  colour = IM_COL32(first[0], first[1], first[2], 255);
  return true;
}
}  // namespace

bool SpriteCache::Make(Sprite& s, const SpriteEntry& e, std::size_t step) {
  auto start = std::chrono::steady_clock::now();
  const float aspect = s.doc->width() / s.doc->height();
  const int side = kSteps[step];
  // The longer side takes the step: at 64, a sprite twice as wide as high becomes 64 by 32. The
  // floor of 1 keeps very thin sprites drawable.
  int w = aspect >= 1 ? side : std::max(1, static_cast<int>(std::lround(side * aspect)));
  int h = aspect >= 1 ? std::max(1, static_cast<int>(std::lround(side / aspect))) : side;
  std::vector<std::uint8_t> rgba;
  bool ok = s.doc->Render(w, h, rgba);
  SDL_Texture* t = nullptr;
  int page = -1;
  SDL_Rect at{0, 0, w, h};
  if (ok && side <= kAtlasLargest) {
    // On a page with a one-pixel rim of its own edge around it, so a scaled picture's edge
    // reads the sprite's own colours, not its neighbour's.
    SDL_Rect rim{};
    page = Place(step, w + 2, h + 2, rim);
    if (page >= 0) {
      const std::vector<std::uint8_t> padded = WithRim(rgba, w, h);
      t = pages_[static_cast<std::size_t>(page)].texture;
      SDL_UpdateTexture(t, &rim, padded.data(), (w + 2) * 4);
      // The picture starts inside the rim, so the rim stays out of the texture coordinates.
      at = {rim.x + 1, rim.y + 1, w, h};
    }
  }
  // Large sprites come here, and so do small ones for which no page had room.
  if (ok && !t) {
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
      SDL_UpdateTexture(t, nullptr, rgba.data(), w * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
  }
  if (t) {
    const float ps = static_cast<float>(kPageSide);
    const float tw = page >= 0 ? ps : static_cast<float>(w), th = page >= 0 ? ps : static_cast<float>(h);
    s.made[step] = {t, w, h, page, static_cast<float>(at.x) / tw, static_cast<float>(at.y) / th,
                    static_cast<float>(at.x + w) / tw, static_cast<float>(at.y + h) / th, frame_, false, 0};
    if (e.sliced()) s.made[step].flatCentre = FlatCentre(rgba, w, h, e, s.made[step].centre);
    s.made[step].ink = InkBox(rgba, w, h);
    Made& made = s.made[step];
    made.opaque = true;
    // Every fourth byte from index 3 is an alpha; the scan stops at the first that is not full.
    for (std::size_t i = 3; i < rgba.size() && made.opaque; i += 4) made.opaque = rgba[i] == 255;
    if (made.opaque && page >= 0) pages_[static_cast<std::size_t>(page)].opaque.push_back({made.u0, made.v0, made.u1, made.v1});
    if (made.opaque && page < 0) opaqueOwn_.push_back(reinterpret_cast<ImTextureID>(t));
    ++rasterised_;
  } else {
    s.failed = true;  // a document that cannot be drawn will not draw next time either
    Log::Error(std::string("a sprite could not be rasterised: ") + (ok ? SDL_GetError() : "render failed"));
  }
  // Failed attempts count as well, as they took time from the frame too.
  spentMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return t != nullptr;
}

SpriteTexture SpriteCache::Get(std::string_view key, float pixels) {
  Sprite* s = Open(key);
  if (!s) return {};
  const int want = StepOnOutput(pixels);
  // The search has no end check, so the wanted size must be one of kSteps.
  std::size_t step = 0;
  while (kSteps[step] != want) ++step;
  Made* m = &s->made[step];
  if (!m->texture) {
    // The budget is checked before the work, so one slow sprite can overrun it; those after it
    // wait.
    if (unlimited_ || spentMs_ < kFrameBudgetMs) {
      if (!Make(*s, *book_.Find(key), step)) return {};
    } else {
      // Over budget: the nearest size already made stands in for this frame.
      ++waiting_;
      m = nullptr;
      // Looks outwards, larger size first: from step 2 it tries 3, 1, 4, 0. A larger picture
      // scales down without blurring.
      for (std::size_t d = 1; d < kSteps.size() && !m; ++d) {
        if (step + d < kSteps.size() && s->made[step + d].texture) m = &s->made[step + d];
        else if (step >= d && s->made[step - d].texture) m = &s->made[step - d];
      }
      if (!m) {
        SpriteTexture later;
        // Tells a sprite that will come later from one without art, for which the result is
        // plainly empty.
        later.pending = true;
        return later;
      }
    }
  }
  m->used = frame_;
  SpriteTexture out;
  out.id = reinterpret_cast<ImTextureID>(m->texture);
  out.w = m->w;
  out.h = m->h;
  out.flatCentre = m->flatCentre;
  out.centre = m->centre;
  out.u0 = m->u0;
  out.v0 = m->v0;
  out.u1 = m->u1;
  out.v1 = m->v1;
  out.ink = m->ink;
  return out;
}

// Only the rasters go; the documents stay open, so a sprite that returns is drawn again without
// reading its file.
void SpriteCache::Sweep() {
  for (auto& [key, s] : sprites_) {
    for (std::size_t step = 0; step < s.made.size(); ++step) {
      Made& m = s.made[step];
      if (m.texture && frame_ - m.used > kKeepFrames) Release(m);
    }
  }
}

void SpriteCache::Release(Made& m) {
  if (m.page < 0) {
    // A later texture may get the same address and would then wrongly pass for opaque.
    if (m.opaque) std::erase(opaqueOwn_, reinterpret_cast<ImTextureID>(m.texture));
    SDL_DestroyTexture(m.texture);
  } else {
    Page& p = pages_[static_cast<std::size_t>(m.page)];
    if (m.opaque) {
      const ImVec4 part{m.u0, m.v0, m.u1, m.v1};
      const auto it = std::find_if(p.opaque.begin(), p.opaque.end(), [&](const ImVec4& r) {
        // Exact comparison works because both sides are copies of the same stored floats.
        return r.x == part.x && r.y == part.y && r.z == part.z && r.w == part.w;
      });
      if (it != p.opaque.end()) p.opaque.erase(it);
    }
    if (--p.live == 0) {
      // Its last sprite went: the page fills again from the top.
      p.shelves.clear();
      // The white patch at the top must survive, so new shelves start below it.
      p.top = kWhiteSide;
      p.opaque.clear();
    }
  }
  // A null texture is what tells Get to make this size again.
  m = Made{};
}

// Counts the sizes made, not SDL textures: ten sprites on one page count as ten, and the pages
// themselves are left out.
std::size_t SpriteCache::textures() const {
  std::size_t n = 0;
  for (const auto& [key, s] : sprites_) {
    for (const Made& m : s.made) n += m.texture != nullptr;
  }
  return n;
}

}  // namespace driftholm::window
