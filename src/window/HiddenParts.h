#pragma once
// What a frame draws and an opaque fill drawn after it covers (the world under a dialogue or a
// panel) would be painted for nothing: on a renderer that rasterises on the processor every
// such pixel costs, and in the kept frame a survivor walking behind a panel would have the
// panel painted again. Such triangles are taken out of the lists before they are drawn.
#include <cstddef>
#include <functional>

#include <imgui.h>

namespace driftholm::window {

// Whether `uv` of `texture` reads opaque white (a plain fill's texel).
using WhiteTexel = std::function<bool(ImTextureID texture, ImVec2 uv)>;

// Plain fills at least this large (logical pixels) hide what lies under them.
constexpr float kHidingFill = 64 * 64;

// Drops from `data`'s lists every triangle whose box, cut to its clip, lies inside an opaque
// plain rectangle drawn after it (shrunk by a margin for the rounding to pixels); returns how
// many went. What is left draws exactly the same pixels.
std::size_t DropHidden(ImDrawData& data, const WhiteTexel& white);

}  // namespace driftholm::window
