/*
 * Finds what changed on the window since the last frame by keeping one hash per tile of a grid.
 * Begin sizes the grid and resets the sums, Add and AddTiles mix in what is drawn, and Finish
 * compares the sums with the last frame's and returns the rectangles to repaint. Finish also swaps
 * the sums away, so each frame needs its own Begin. Mixing depends on order, as overlapping draws
 * do: the same triangles in another order count as a change.
 */
#include "window/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace driftholm::window {

namespace {

constexpr std::uint64_t kMixPrime = 0x100000001b3ull;

std::uint64_t MixWord(std::uint64_t h, std::uint64_t w) {
  h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * kMixPrime;
}

std::uint64_t MixBytes(std::uint64_t h, const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, b + i, 8);
    h = MixWord(h, w);
  }
  // The last 0 to 7 bytes, padded with zeros; the length is mixed in so that padding and real
  // zeros differ. A 20-byte vertex is two words and a rest of four bytes.
  std::uint64_t rest = 0;
  std::memcpy(&rest, b + i, n - i);
  return MixWord(h, rest ^ (static_cast<std::uint64_t>(n) << 56));
}

// A rectangle of tiles, both ends included.
struct TileRect {
  int c0, r0, c1, r1;
  long long Area() const { return static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1); }
};

TileRect Union(const TileRect& a, const TileRect& b) {
  return {std::min(a.c0, b.c0), std::min(a.r0, b.r0), std::max(a.c1, b.c1), std::max(a.r1, b.r1)};
}

// Merges the pair whose union adds the fewest tiles until at most `most` are left.
void MergeNearest(std::vector<TileRect>& rects, std::size_t most) {
  // `most` must be at least 1, as a merge needs two rectangles. Single tiles in columns 0 and 2 of
  // one row cost 3 - 1 - 1 = 1 extra tile; overlapping rectangles can cost less than 0. A union
  // may come to overlap a third rectangle.
  while (rects.size() > most) {
    std::size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long long added = Union(rects[i], rects[j]).Area() - rects[i].Area() - rects[j].Area();
        if (added < best) {
          best = added;
          bi = i;
          bj = j;
        }
      }
    }
    rects[bi] = Union(rects[bi], rects[bj]);
    // `bj` is greater than `bi`, so erasing it leaves the merged rectangle where it is.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace

void FrameDamage::Begin(ImVec2 size, std::uint64_t generation) {
  const int cols = std::max(1, static_cast<int>(std::ceil(size.x / kTile)));
  const int rows = std::max(1, static_cast<int>(std::ceil(size.y / kTile)));
  // Compared before the members below are overwritten. Sums from another size or generation say
  // nothing about this frame, so everything is repainted.
  whole_ = !known_ || generation != generation_ || size.x != size_.x || size.y != size_.y;
  size_ = size;
  generation_ = generation;
  cols_ = cols;
  rows_ = rows;
  // All tiles start from the same value, so one that nothing is drawn into matches itself in the
  // next frame.
  sums_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 1469598103934665603ull);
}

void FrameDamage::Mix(int tx0, int ty0, int tx1, int ty1, std::uint64_t sum) {
  for (int r = ty0; r <= ty1; ++r) {
    std::uint64_t* row = sums_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_);
    for (int c = tx0; c <= tx1; ++c) row[c] = (row[c] ^ sum) * kMixPrime;
  }
}

void FrameDamage::Add(const ImDrawList& list) {
  const ImDrawVert* vtx = list.VtxBuffer.Data;
  const ImDrawIdx* idx = list.IdxBuffer.Data;
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    if (cmd.UserCallback) continue;
    const ImVec4 clip{std::max(cmd.ClipRect.x, 0.0f), std::max(cmd.ClipRect.y, 0.0f), std::min(cmd.ClipRect.z, size_.x),
                      std::min(cmd.ClipRect.w, size_.y)};
    if (clip.z <= clip.x || clip.w <= clip.y) continue;
    // The clip and the texture go into each triangle's sum, since the same corners with another of
    // either look different. Just the texture's id is mixed: new pixels under an old id change no
    // sum, which is why FigureCache leaves recently drawn cells alone.
    std::uint64_t head = MixBytes(0x84222325cbf29ce4ull, &cmd.ClipRect, sizeof cmd.ClipRect);
    const ImTextureID texture = cmd.GetTexID();
    head = MixBytes(head, &texture, sizeof texture);
    const ImDrawVert* base = vtx + cmd.VtxOffset;
    const ImDrawIdx* first = idx + cmd.IdxOffset;
    for (unsigned i = 0; i + 3 <= cmd.ElemCount; i += 3) {
      const ImDrawVert& a = base[first[i]];
      const ImDrawVert& b = base[first[i + 1]];
      const ImDrawVert& c = base[first[i + 2]];
      // A pixel a triangle reaches lies in its box; one pixel more each way for the filtering
      // and the rounding to the output's pixels.
      const float x0 = std::max(std::min({a.pos.x, b.pos.x, c.pos.x}) - 1, clip.x);
      const float y0 = std::max(std::min({a.pos.y, b.pos.y, c.pos.y}) - 1, clip.y);
      const float x1 = std::min(std::max({a.pos.x, b.pos.x, c.pos.x}) + 1, clip.z);
      const float y1 = std::min(std::max({a.pos.y, b.pos.y, c.pos.y}) + 1, clip.w);
      if (!(x1 > x0 && y1 > y0)) continue;  // also a corner that is not a number
      std::uint64_t sum = MixBytes(head, &a, sizeof a);
      sum = MixBytes(sum, &b, sizeof b);
      sum = MixBytes(sum, &c, sizeof c);
      // The clamp matters at the far edge: with tiles of 32 and a width of 64, x1 = 64 would give
      // column 2 where the last is 1.
      const int tx0 = std::clamp(static_cast<int>(x0 / kTile), 0, cols_ - 1);
      const int ty0 = std::clamp(static_cast<int>(y0 / kTile), 0, rows_ - 1);
      const int tx1 = std::clamp(static_cast<int>(x1 / kTile), 0, cols_ - 1);
      const int ty1 = std::clamp(static_cast<int>(y1 / kTile), 0, rows_ - 1);
      Mix(tx0, ty0, tx1, ty1, sum);
    }
  }
}

void FrameDamage::AddTiles(const std::vector<std::uint64_t>& tiles) {
  if (tiles.empty()) return;  // no picture yet
  // Sums from a grid of another size cannot be matched tile by tile, so the whole window is
  // repainted. Call this after Begin, which sets `whole_` afresh.
  if (tiles.size() != sums_.size()) {
    whole_ = true;
    return;
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) sums_[i] = (sums_[i] ^ tiles[i]) * kMixPrime;
}

std::vector<std::uint64_t> FrameDamage::Sums(ImVec2 size, const ImDrawList& list) {
  // A throwaway grid gives a list's sums without touching a running frame. For AddTiles to line
  // them up, `size` must be the one that frame began with.
  FrameDamage grid;
  grid.Begin(size, 0);
  grid.Add(list);
  return std::move(grid.sums_);
}

std::vector<ImVec4> FrameDamage::Finish() {
  const bool whole = whole_ || last_.size() != sums_.size();
  std::vector<TileRect> rects;
  std::size_t changed = 0;
  if (!whole) {
    // Runs of changed tiles in each row, joined to the run above when they span the same columns.
    std::vector<std::size_t> open;  // rects ending on the row above
    // A changed block over columns 2 to 4 and rows 5 to 7 starts as one run in row 5 and is
    // stretched twice, ending as a single rectangle. A run whose columns differ from those above
    // starts a new one.
    for (int r = 0; r < rows_; ++r) {
      std::vector<std::size_t> next;
      const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_);
      for (int c = 0; c < cols_; ++c) {
        if (sums_[at + c] == last_[at + c]) continue;
        int end = c;
        while (end + 1 < cols_ && sums_[at + end + 1] != last_[at + end + 1]) ++end;
        changed += static_cast<std::size_t>(end - c + 1);
        auto above = std::find_if(open.begin(), open.end(), [&](std::size_t k) { return rects[k].c0 == c && rects[k].c1 == end; });
        if (above != open.end()) {
          rects[*above].r1 = r;
          next.push_back(*above);
        } else {
          rects.push_back({c, r, end, r});
          next.push_back(rects.size() - 1);
        }
        c = end;
      }
      open = std::move(next);
    }
    // Many scattered pieces: first one box for each band of rows, which keeps the merge short.
    constexpr std::size_t kBeforeBands = 48;
    if (rects.size() > kBeforeBands) {
      // Rounded up, so there are at most 16 bands: 42 rows give bands of 3, 14 in all. Tall
      // rectangles are cut into rows first, so each band gets just its own part.
      const int band = std::max(1, (rows_ + 15) / 16);
      std::vector<TileRect> banded;
      for (const TileRect& t : rects) {
        for (int r = t.r0; r <= t.r1; ++r) {
          const int b = r / band;
          const TileRect piece{t.c0, r, t.c1, r};
          auto same = std::find_if(banded.begin(), banded.end(), [&](const TileRect& k) { return k.r0 / band == b; });
          if (same == banded.end()) {
            banded.push_back(piece);
          } else {
            *same = Union(*same, piece);
          }
        }
      }
      rects = std::move(banded);
    }
    MergeNearest(rects, kMostRects);
  }
  // This frame's sums become the ones to compare with next time; the comparison above has to be
  // done by now.
  last_.swap(sums_);
  known_ = true;
  const std::size_t tiles = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
  // Counts the tiles that differ, not the area of the merged rectangles, which can be larger.
  changedShare_ = whole ? 1.0 : static_cast<double>(changed) / static_cast<double>(tiles);
  std::vector<ImVec4> out;
  if (whole) {
    out.push_back({0, 0, size_.x, size_.y});
    return out;
  }
  out.reserve(rects.size());
  // Back from tiles to window units, with the last column and row cut to the window's size. No
  // rectangles means nothing changed.
  for (const TileRect& t : rects) {
    out.push_back({static_cast<float>(t.c0 * kTile), static_cast<float>(t.r0 * kTile),
                   std::min(size_.x, static_cast<float>((t.c1 + 1) * kTile)), std::min(size_.y, static_cast<float>((t.r1 + 1) * kTile))});
  }
  return out;
}

}  // namespace driftholm::window
