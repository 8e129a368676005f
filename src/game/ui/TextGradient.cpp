/*
 * Colours vertices by height, blending from a bottom colour to a top colour. Both ModifyMesh
 * overloads first measure the lowest and highest vertex, then turn each height into a share with
 * Share and mix channel by channel with Channel. They differ in whether the text's own colour and
 * the alpha of the ends count.
 */
#include "game/ui/TextGradient.h"

#include <algorithm>
#include <optional>

namespace driftholm {

namespace {

struct Span {
  float lowest = 0, highest = 0;
};

// Only real vertices count: no height stands for "not found yet", so a vertex at any height,
// -1 included, is measured.
template <class Range, class Y>
std::optional<Span> HeightSpan(const Range& items, Y y) {
  std::optional<Span> span;
  for (const auto& item : items) {
    const float h = y(item);
    if (!span) {
      span = Span{h, h};
    } else {
      span->lowest = std::min(span->lowest, h);
      span->highest = std::max(span->highest, h);
    }
  }
  return span;
}

// The fraction is dropped: from 0 to 255 at t = 0.5 gives 127.5, stored as 127.
int Channel(int from, int to, float t) { return static_cast<int>(static_cast<float>(from) + t * static_cast<float>(to - from)); }

}  // namespace

float TextGradient::Share(float y, float lowest, float highest) {
  const float range = highest - lowest;
  // A flat mesh has a range of 0, so this test also prevents a division by zero. Otherwise, height
  // 15 between 10 and 20 gives 0.5.
  if (!(range > 0)) return 0;
  return std::clamp((y - lowest) / range, 0.0f, 1.0f);
}

void TextGradient::ModifyMesh(engine::UIMesh& mesh) {
  if (!isActiveAndEnabled() || mesh.vertices.empty()) return;
  const auto span = HeightSpan(mesh.vertices, [](const engine::UIVertex& v) { return v.position.y; });
  // Copied before the loop, which overwrites vertex 0; a reference would change the base colour
  // midway. The early return above ensures that vertex 0 and the span exist.
  const engine::Color32 own = mesh.vertices[0].color;
  // With a black bottom, a white top and white text, the red ends are 127 and 255, so a vertex
  // halfway up gets 191.
  const auto half = [](int end, int self) { return (end + self) / 2; };
  const int br = half(bottomColor.r, own.r), bg = half(bottomColor.g, own.g), bb = half(bottomColor.b, own.b);
  const int tr = half(topColor.r, own.r), tg = half(topColor.g, own.g), tb = half(topColor.b, own.b);
  for (auto& v : mesh.vertices) {
    const float t = Share(v.position.y, span->lowest, span->highest);
    v.color = engine::Color32{static_cast<std::uint8_t>(Channel(br, tr, t)), static_cast<std::uint8_t>(Channel(bg, tg, t)),
                              static_cast<std::uint8_t>(Channel(bb, tb, t)), 255};
  }
}

void TextGradient::ModifyMesh(std::vector<engine::Vec3>& positions, std::vector<engine::Color32>& colors) const {
  if (positions.empty()) return;
  const auto span = HeightSpan(positions, [](const engine::Vec3& p) { return p.y; });
  // Makes one colour per position, whatever size the caller passed; earlier colours are
  // overwritten.
  colors.resize(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const float t = Share(positions[i].y, span->lowest, span->highest);
    colors[i] = engine::Color32{static_cast<std::uint8_t>(Channel(bottomColor.r, topColor.r, t)),
                                static_cast<std::uint8_t>(Channel(bottomColor.g, topColor.g, t)),
                                static_cast<std::uint8_t>(Channel(bottomColor.b, topColor.b, t)),
                                static_cast<std::uint8_t>(Channel(bottomColor.a, topColor.a, t))};
  }
}

}  // namespace driftholm
