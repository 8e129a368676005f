#pragma once
// What a frame draws and an opaque rectangle drawn after it covers (the world under a dialogue,
// a panel or a loading screen's backdrop) would be painted for nothing: on a renderer that
// rasterises on the processor every such pixel costs, and in the kept frame a survivor walking
// behind a panel would have the panel painted again. Such triangles are taken out of the lists
// before they are drawn.
#include <cstddef>
#include <functional>

#include <imgui.h>

namespace driftholm::window {

// Whether every texel of `texture` read within `lo`..`hi` (texture coordinates) is opaque: a plain
// fill's white texel (lo == hi) or an opaque picture's part.
using OpaqueTexels = std::function<bool(ImTextureID texture, ImVec2 lo, ImVec2 hi)>;

// ImGui writes a rectangle as (a, a+1, a+2, a, a+2, a+3): whether the indices from `t` (the
// `i`th of a command's `count`) start one.
inline bool StartsRect(const ImDrawIdx* t, unsigned i, unsigned count) {
  return i + 6 <= count && t[1] == t[0] + 1 && t[2] == t[0] + 2 && t[3] == t[0] && t[4] == t[0] + 2 && t[5] == t[0] + 3;
}
// Whether a rectangle's four corners go round from a top or a bottom side, or from a left or a
// right one: it stands upright on the screen.
inline bool Upright(const ImDrawVert* v) {
  return (v[0].pos.y == v[1].pos.y && v[1].pos.x == v[2].pos.x && v[2].pos.y == v[3].pos.y && v[3].pos.x == v[0].pos.x) ||
         (v[0].pos.x == v[1].pos.x && v[1].pos.y == v[2].pos.y && v[2].pos.x == v[3].pos.x && v[3].pos.y == v[0].pos.y);
}

// Opaque rectangles at least this large (logical pixels) hide what lies under them.
constexpr float kHidingFill = 64 * 64;

// Drops from `data`'s lists every triangle whose box, cut to its clip, lies inside an opaque
// rectangle drawn after it (one colour of full alpha over texels `opaque` says are opaque; shrunk
// by a margin for the rounding to pixels, except at the edges of the screen `data` gives);
// returns how many went. What is left draws exactly the same pixels.
std::size_t DropHidden(ImDrawData& data, const OpaqueTexels& opaque);

}  // namespace driftholm::window
