/*
 * Flattens a figure's body, shirt, face and prop into one picture and keeps it in a texture cell,
 * so that the same figure at the same size needs no second rendering. BeginFrame opens a frame by
 * advancing the frame counter and clearing the time spent; Get then looks the figure up by hash.
 * On a miss FreeCell picks a cell, Compose builds the pixels in memory and Get uploads them. The
 * frame counter stamped into the cells decides which may be replaced. An empty Figure means there
 * is no kept picture to use this time.
 */
#include "window/FigureCache.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Log.h"
#include "window/SvgRaster.h"

namespace driftholm::window {

namespace {

// The side is part of the seed, so one figure gets a different hash at each size. Equal hashes do
// not prove equal parts, which is why Get also compares the parts stored in the cell.
std::uint64_t HashParts(const FigureParts& parts, int side) {
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(side);
  auto mix = [&](std::string_view s) {
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    h = (h ^ 0xffu) * 0x100000001b3ull;  // ends each part, so "ab"+"c" is not "a"+"bc"
  };
  mix(parts.body);
  mix(parts.head);
  mix(parts.prop);
  return (h ^ parts.shirt) * 0x100000001b3ull;
}

// Straight-alpha "over" of one pixel.
void Blend(std::uint8_t* d, const std::uint8_t* s) {
  const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
  const float oa = sa + da * (1 - sa);
  for (int c = 0; c < 3; ++c) {
    const float v = (s[c] * sa + d[c] * da * (1 - sa)) / oa;
    d[c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  }
  d[3] = static_cast<std::uint8_t>(std::clamp(std::lround(oa * 255), 0L, 255L));
}

// `src` (w x h) "over" `dst` (dw x dh) with its top left at x, y; only `rows` of it from the top.
void Over(std::vector<std::uint8_t>& dst, int dw, int dh, const std::vector<std::uint8_t>& src, int w, int h, int x, int y, int rows) {
  for (int sy = 0; sy < std::min(h, rows); ++sy) {
    const int ty = y + sy;
    if (ty < 0 || ty >= dh) continue;
    for (int sx = 0; sx < w; ++sx) {
      const int tx = x + sx;
      if (tx < 0 || tx >= dw) continue;
      const std::uint8_t* p = &src[(static_cast<std::size_t>(sy) * w + sx) * 4];
      if (p[3] != 0) Blend(&dst[(static_cast<std::size_t>(ty) * dw + tx) * 4], p);
    }
  }
}

// A rounded rectangle of one colour, its edge smoothed over a pixel as a filled path's is.
void FillRounded(std::vector<std::uint8_t>& dst, int dw, int dh, float x0, float y0, float x1, float y1, float r, ImU32 colour) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  // A radius larger than half the shorter side would make the inner box below negative, so it is
  // capped there, where the ends become half circles.
  r = std::clamp(r, 0.0f, std::min(hx, hy));
  const float alpha = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
  std::uint8_t paint[4] = {static_cast<std::uint8_t>((colour >> IM_COL32_R_SHIFT) & 0xFF),
                           static_cast<std::uint8_t>((colour >> IM_COL32_G_SHIFT) & 0xFF),
                           static_cast<std::uint8_t>((colour >> IM_COL32_B_SHIFT) & 0xFF), 0};
  for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(dh, static_cast<int>(std::ceil(y1))); ++y) {
    for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(dw, static_cast<int>(std::ceil(x1))); ++x) {
      // The signed distance from the pixel's centre to the edge.
      const float qx = std::fabs(x + 0.5f - cx) - (hx - r), qy = std::fabs(y + 0.5f - cy) - (hy - r);
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
      // Turns distance into coverage: a pixel centre on the edge gets 0.5, one 0.25 outside gets
      // 0.25, and one at least 0.5 inside is fully covered.
      const float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
      if (cover <= 0) continue;
      paint[3] = static_cast<std::uint8_t>(std::lround(alpha * cover * 255));
      if (paint[3] != 0) Blend(&dst[(static_cast<std::size_t>(y) * dw + x) * 4], paint);
    }
  }
}

}  // namespace

FigureCache::FigureCache(SDL_Renderer* renderer, SpriteCache& sprites) : renderer_(renderer), sprites_(sprites) {
  // Sizes share their index with kSteps; Get relies on this when it uses a step's position to pick
  // the texture.
  sizes_.resize(SpriteCache::kSteps.size());
}

// Must run while the renderer still exists, because SDL destroys a renderer's textures along with
// it.
FigureCache::~FigureCache() {
  for (Size& s : sizes_) {
    if (s.texture) SDL_DestroyTexture(s.texture);
  }
}

void FigureCache::BeginFrame(bool layered) {
  ++frame_;
  layered_ = layered;
  spentMs_ = 0;
}

std::size_t FigureCache::cellsInUse() const {
  std::size_t n = 0;
  for (const Size& s : sizes_) n += s.byHash.size();
  return n;
}

// Prefers a cell that holds nothing, else the one unused for longest. In frame 10, cells used in 9
// or 10 are passed over and one last used in 8 may go. Returns -1 when every cell is too recent,
// or when the texture and its cells have not been made yet.
int FigureCache::FreeCell(const Size& size) const {
  int best = -1;
  for (std::size_t i = 0; i < size.cells.size(); ++i) {
    const Cell& c = size.cells[i];
    if (!c.filled) return static_cast<int>(i);
    // Drawn in this frame or the last, a cell keeps its picture: the kept frame may show it.
    if (c.used >= frame_ - 1) continue;
    if (best < 0 || c.used < size.cells[static_cast<std::size_t>(best)].used) best = static_cast<int>(i);
  }
  return best;
}

// Layers go on in drawing order: body, shirt, face, prop. False means no picture can be made from
// these parts, and the contents of the outputs are then not to be used.
bool FigureCache::Compose(const FigureParts& parts, int side, std::vector<std::uint8_t>& rgba, int& w, int& h, float& across) {
  const SvgDocument* body = sprites_.Document(parts.body);
  const SvgDocument* head = parts.head.empty() ? nullptr : sprites_.Document(parts.head);
  const SvgDocument* prop = parts.prop.empty() ? nullptr : sprites_.Document(parts.prop);
  // A face without art leaves the body's own head, as the layers drawn one by one do.
  if (!body || (!parts.prop.empty() && !prop)) return false;
  if (body->height() <= 0 || body->width() >= body->height()) return false;
  // The body fills the height and its width follows its proportions: with side 128, a 50 by 100
  // body becomes 64 by 128. The picture is then widened by the layout's factor, and must still fit
  // a square cell.
  const int bh = side, bw = std::max(1, static_cast<int>(std::lround(side * body->width() / body->height())));
  across = FigureLayout::Across(prop != nullptr);
  w = static_cast<int>(std::ceil(static_cast<float>(bw) * across));
  h = bh;
  if (w > side) return false;
  rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  std::vector<std::uint8_t> layer;
  if (!body->Render(bw, bh, layer)) return false;
  Over(rgba, w, h, layer, bw, bh, 0, 0, bh);
  const float fw = static_cast<float>(bw), fh = static_cast<float>(bh);
  using L = FigureLayout;
  FillRounded(rgba, w, h, fw * L::kShirtX0, fh * L::kShirtY0, fw * L::kShirtX1, fh * L::kShirtY1, fw * L::kShirtRounding, parts.shirt);
  if (head) {
    const int hw = std::max(1, static_cast<int>(std::lround(fw * L::kFaceW)));
    const int rows = std::max(1, static_cast<int>(std::lround(fh * L::kFaceH)));
    // The face is rendered at full height but only its top rows are pasted. If kFaceRows were 0.5,
    // a face 40 rows high would come from a rendering of 80.
    const int full = std::max(1, static_cast<int>(std::lround(fh * L::kFaceH / L::kFaceRows)));
    if (!head->Render(hw, full, layer)) return false;
    Over(rgba, w, h, layer, hw, full, static_cast<int>(std::lround(fw * L::kFaceX0)), static_cast<int>(std::lround(fh * L::kFaceY0)), rows);
  }
  if (prop) {
    const int pw = std::max(1, static_cast<int>(std::lround(fw * L::kPropW)));
    // Height is taken from the body's width, not its height, so the prop keeps its own proportions
    // whatever the body's shape.
    const int ph = std::max(1, static_cast<int>(std::lround(fw * L::kPropW * L::kPropAspect)));
    if (!prop->Render(pw, ph, layer)) return false;
    Over(rgba, w, h, layer, pw, ph, static_cast<int>(std::lround(fw * L::kPropX0)), static_cast<int>(std::lround(fh * L::kPropY0)), ph);
  }
  return true;
}

Figure FigureCache::Get(const FigureParts& parts, float pixels) {
  if (layered_ || !enabled_ || parts.body.empty()) return {};
  const int side = sprites_.StepOnOutput(pixels);
  if (side > kLargest) return {};
  // The search ends only on a match, so the side must be one of kSteps.
  std::size_t step = 0;
  while (SpriteCache::kSteps[step] != side) ++step;
  Size& size = sizes_[step];
  const std::uint64_t hash = HashParts(parts, side);
  Cell* cell = nullptr;
  int index = -1;
  if (auto it = size.byHash.find(hash); it != size.byHash.end()) {
    Cell& c = size.cells[static_cast<std::size_t>(it->second)];
    // Another figure with the same hash keeps its cell; this one draws in layers.
    if (c.body != parts.body || c.head != parts.head || c.prop != parts.prop || c.shirt != parts.shirt) return {};
    cell = &c;
    index = it->second;
  }
  const int pitch = side + 2;  // a cell with its rim
  if (!cell) {
    // Parts that could not be composed are remembered, which spares rendering them again in every
    // frame.
    if (size.failed.count(hash)) return {};
    // The budget is checked before composing, so the last composition may run past it. Later
    // misses wait for another frame, while figures already kept are still served.
    if (spentMs_ >= kFrameBudgetMs) {
      ++deferred_;
      return {};
    }
    // A size gets its texture and cells on its first miss, so sizes that are never drawn take no
    // texture memory.
    if (!size.texture) {
      size.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, pitch * kGrid, pitch * kGrid);
      if (!size.texture) return {};
      SDL_SetTextureBlendMode(size.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(size.texture, SDL_ScaleModeLinear);
      size.cells.resize(static_cast<std::size_t>(kGrid) * kGrid);
    }
    index = FreeCell(size);
    if (index < 0) return {};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    float across = 1;
    const bool made = Compose(parts, side, rgba, w, h, across);
    spentMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!made) {
      size.failed.insert(hash);
      return {};
    }
    Cell& c = size.cells[static_cast<std::size_t>(index)];
    // The evicted figure's hash has to go before the cell is reused, or a lookup would lead to a
    // cell holding someone else. It also lets a failed upload simply blank the cell.
    if (c.filled) size.byHash.erase(c.hash);
    // The whole cell is written: what a last picture left there must not show at the new one's edge.
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(pitch) * pitch * 4, 0);
    const std::vector<std::uint8_t> rimmed = WithRim(rgba, w, h);
    // Rows are copied one at a time because the rimmed picture is usually narrower than the cell:
    // at side 128 and width 96, 98 pixels go into a row of 130.
    for (int y = 0; y < h + 2; ++y) {
      std::copy_n(&rimmed[static_cast<std::size_t>(y) * (w + 2) * 4], (w + 2) * 4, &whole[static_cast<std::size_t>(y) * pitch * 4]);
    }
    const SDL_Rect at{(index % kGrid) * pitch, (index / kGrid) * pitch, pitch, pitch};
    if (SDL_UpdateTexture(size.texture, &at, whole.data(), pitch * 4) != 0) {
      engine::Log::Warning(std::string("a survivor's picture could not be kept: ") + SDL_GetError());
      c = Cell{};
      return {};
    }
    // Recorded only after the upload succeeded, so the hash never leads to a cell without its
    // pixels. The cell holds its own copies of the part names for later comparison.
    c = Cell{hash, std::string(parts.body), std::string(parts.head), std::string(parts.prop), parts.shirt, frame_, w, h, across, InkBox(rgba, w, h), true};
    size.byHash[hash] = index;
    ++composed_;
    cell = &c;
  }
  // Hits are stamped as well as new pictures, which protects the cell from eviction through the
  // next frame.
  cell->used = frame_;
  const float texels = static_cast<float>(pitch * kGrid);  // the texture's side
  // The extra 1 steps over the rim, so the coordinates span the picture alone. Linear filtering at
  // its border then blends with the rim instead of a neighbouring cell.
  const float x = static_cast<float>((index % kGrid) * pitch + 1), y = static_cast<float>((index / kGrid) * pitch + 1);
  Figure out;
  out.texture.id = reinterpret_cast<ImTextureID>(size.texture);
  out.texture.w = cell->w;
  out.texture.h = cell->h;
  out.texture.u0 = x / texels;
  out.texture.v0 = y / texels;
  out.texture.u1 = (x + static_cast<float>(cell->w)) / texels;
  out.texture.v1 = (y + static_cast<float>(cell->h)) / texels;
  out.texture.ink = cell->ink;
  out.across = cell->across;
  return out;
}

}  // namespace driftholm::window
