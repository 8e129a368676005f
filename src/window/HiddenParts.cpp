#include "window/HiddenParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace driftholm::window {

namespace {

// A rectangle's edges may fall between pixels; what it hides is taken this much inside them.
constexpr float kMargin = 2;

struct Place {
  int list = 0, cmd = 0;
  unsigned index = 0;
  bool operator<(const Place& o) const { return std::tie(list, cmd, index) < std::tie(o.list, o.cmd, o.index); }
};

struct Cover {
  Place at;   // its first triangle
  ImVec4 box;  // what it hides: x0, y0, x1, y1
};

// The opaque rectangle four corners make, if they make one. The texels read lie within the box
// of the corners' texture coordinates.
bool OpaqueRect(const ImDrawVert* v, ImTextureID texture, const OpaqueTexels& opaque, ImVec4& box) {
  for (int k = 1; k < 4; ++k) {
    if (v[k].col != v[0].col) return false;
  }
  if (((v[0].col >> IM_COL32_A_SHIFT) & 0xFF) != 0xFF) return false;
  if (!Upright(v)) return false;
  box = {std::min(v[0].pos.x, v[2].pos.x), std::min(v[0].pos.y, v[2].pos.y), std::max(v[0].pos.x, v[2].pos.x),
         std::max(v[0].pos.y, v[2].pos.y)};
  if ((box.z - box.x) * (box.w - box.y) < kHidingFill) return false;
  ImVec2 lo = v[0].uv, hi = v[0].uv;
  for (int k = 1; k < 4; ++k) {
    lo = {std::min(lo.x, v[k].uv.x), std::min(lo.y, v[k].uv.y)};
    hi = {std::max(hi.x, v[k].uv.x), std::max(hi.y, v[k].uv.y)};
  }
  return opaque(texture, lo, hi);
}

ImVec4 Cut(const ImVec4& a, const ImVec4& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

}  // namespace

std::size_t DropHidden(ImDrawData& data, const OpaqueTexels& opaque) {
  // Nothing is painted past the screen's edges: a cover that reaches one hides up to it and
  // beyond, where the margin would keep whatever touches that edge (the still picture under a
  // full-screen backdrop, a survivor half out of the view).
  const bool screenKnown = data.DisplaySize.x > 0 && data.DisplaySize.y > 0;
  const ImVec4 screen{data.DisplayPos.x, data.DisplayPos.y, data.DisplayPos.x + data.DisplaySize.x,
                      data.DisplayPos.y + data.DisplaySize.y};
  std::vector<Cover> covers;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (int k = 0; k < list.CmdBuffer.Size; ++k) {
      const ImDrawCmd& cmd = list.CmdBuffer[k];
      if (cmd.UserCallback) continue;
      const ImDrawVert* base = list.VtxBuffer.Data + cmd.VtxOffset;
      const ImDrawIdx* first = list.IdxBuffer.Data + cmd.IdxOffset;
      for (unsigned i = 0; i + 3 <= cmd.ElemCount; i += 3) {
        if (!StartsRect(first + i, i, cmd.ElemCount)) continue;
        ImVec4 box{};
        if (OpaqueRect(base + first[i], cmd.GetTexID(), opaque, box)) {
          box = Cut(box, cmd.ClipRect);
          constexpr float kBeyond = std::numeric_limits<float>::infinity();
          box = {screenKnown && box.x <= screen.x ? -kBeyond : box.x + kMargin,
                 screenKnown && box.y <= screen.y ? -kBeyond : box.y + kMargin,
                 screenKnown && box.z >= screen.z ? kBeyond : box.z - kMargin,
                 screenKnown && box.w >= screen.w ? kBeyond : box.w - kMargin};
          if (box.z > box.x && box.w > box.y) covers.push_back({{n, k, i}, box});
        }
        i += 3;  // both triangles
      }
    }
  }
  if (covers.empty()) return 0;
  // Covers come in drawing order: those after a triangle are a tail of the list.
  std::size_t dropped = 0, later = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    ImDrawList& list = *data.CmdLists[n];
    const ImDrawVert* vtx = list.VtxBuffer.Data;
    ImDrawIdx* idx = list.IdxBuffer.Data;
    unsigned written = 0;  // the list's indices are packed again in place, in their order
    for (int k = 0; k < list.CmdBuffer.Size; ++k) {
      ImDrawCmd& cmd = list.CmdBuffer[k];
      const unsigned from = cmd.IdxOffset, count = cmd.ElemCount;
      cmd.IdxOffset = written;
      if (cmd.UserCallback) {
        std::copy_n(idx + from, count, idx + written);
        written += count;
        continue;
      }
      const ImDrawVert* base = vtx + cmd.VtxOffset;
      unsigned kept = 0;
      for (unsigned i = 0; i + 3 <= count; i += 3) {
        const Place here{n, k, i};
        while (later < covers.size() && !(here < covers[later].at)) ++later;
        const ImDrawIdx* t = idx + from + i;
        const ImVec2 a = base[t[0]].pos, b = base[t[1]].pos, c = base[t[2]].pos;
        const ImVec4 box = Cut({std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})},
                               cmd.ClipRect);
        const bool hidden = box.z > box.x && box.w > box.y &&
                            std::any_of(covers.begin() + static_cast<std::ptrdiff_t>(later), covers.end(), [&](const Cover& o) {
                              return box.x >= o.box.x && box.y >= o.box.y && box.z <= o.box.z && box.w <= o.box.w;
                            });
        if (hidden) {
          ++dropped;
          continue;
        }
        // Moving down in place: the write never passes the read.
        const ImDrawIdx keep[3] = {t[0], t[1], t[2]};
        std::copy_n(keep, 3, idx + written + kept);
        kept += 3;
      }
      cmd.ElemCount = kept;
      written += kept;
    }
    list.IdxBuffer.resize(static_cast<int>(written));
  }
  data.TotalIdxCount = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) data.TotalIdxCount += data.CmdLists[n]->IdxBuffer.Size;
  return dropped;
}

}  // namespace driftholm::window
