/*
 * Turns a sprite key and a place on screen into ImGui draw commands. The keyed draws ask the cache
 * for a texture of the size they need, then take one of three ways: a pending texture draws
 * nothing and counts as drawn, an empty one goes to Placeholder and returns false, and a ready one
 * is added to the list. Clear margins are left out where the shape allows it, and plain fills read
 * a page's white patch, so neighbouring draws can share a texture.
 */
#include "window/SpriteDraw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace driftholm::window {

namespace {
unsigned Ch(ImU32 c, int shift) { return (c >> shift) & 0xFF; }
ImU32 Pack(unsigned r, unsigned g, unsigned b, unsigned a) {
  return IM_COL32(std::min(r, 255u), std::min(g, 255u), std::min(b, 255u), std::min(a, 255u));
}
float Longest(ImVec2 lo, ImVec2 hi) { return std::max(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)); }
}  // namespace

// Adding 127 rounds the division to nearest, and white leaves a colour as it was: 255 * 128 gives
// (32640 + 127) / 255 = 128.
ImU32 Multiply(ImU32 a, ImU32 b) {
  auto m = [&](int s) { return (Ch(a, s) * Ch(b, s) + 127) / 255; };
  return Pack(m(IM_COL32_R_SHIFT), m(IM_COL32_G_SHIFT), m(IM_COL32_B_SHIFT), m(IM_COL32_A_SHIFT));
}

ImU32 WithAlpha(ImU32 c, float alpha) {
  const auto a = static_cast<unsigned>(std::lround(static_cast<float>(Ch(c, IM_COL32_A_SHIFT)) * std::clamp(alpha, 0.0f, 1.0f)));
  return (c & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

// Only the colour is mixed; the result keeps the alpha of `a`.
ImU32 Mix(ImU32 a, ImU32 b, float t) {
  auto m = [&](int s) {
    return static_cast<unsigned>(std::lround(static_cast<float>(Ch(a, s)) * (1 - t) + static_cast<float>(Ch(b, s)) * t));
  };
  return Pack(m(IM_COL32_R_SHIFT), m(IM_COL32_G_SHIFT), m(IM_COL32_B_SHIFT), Ch(a, IM_COL32_A_SHIFT));
}

bool SpritePen::Draw(std::string_view key, ImVec2 lo, ImVec2 hi, ImU32 tint) const {
  SpriteTexture t = cache ? cache->Get(key, Longest(lo, hi)) : SpriteTexture{};
  // True although nothing is drawn: the art exists, so a placeholder flashing up for a frame would
  // be wrong.
  if (t.pending) return true;
  if (!t) {
    Placeholder(key, lo, hi, tint);
    return false;
  }
  // Only the part with ink: the rest would blend clear pixels.
  const ImVec4& k = t.ink;
  // The same fractions cut both the rectangle and the texture, so the picture stays in place: over
  // 0..100, ink from 0.2 to 0.8 is drawn at 20..80.
  const ImVec2 a{lo.x + (hi.x - lo.x) * k.x, lo.y + (hi.y - lo.y) * k.y}, b{lo.x + (hi.x - lo.x) * k.z, lo.y + (hi.y - lo.y) * k.w};
  list->AddImage(t.id, a, b, t.Uv(k.x, k.y), t.Uv(k.z, k.w), tint);
  return true;
}

bool SpritePen::DrawQuad(std::string_view key, const ImVec2 q[4], ImU32 tint, float u0, float v0, float u1, float v1) const {
  float longest = 0;
  for (int i = 0; i < 4; ++i) longest = std::max(longest, Longest(q[i], q[(i + 1) % 4]));
  // The size asked for is that of the whole sprite, not of the part shown: a quad 50 pixels long
  // showing half the texture each way needs it made at 100. The floor of 0.05 keeps a thin or
  // empty part from dividing by zero or asking for more than twenty times the side.
  SpriteTexture t = cache ? cache->Get(key, longest / std::max({u1 - u0, v1 - v0, 0.05f})) : SpriteTexture{};
  if (t.pending) return true;
  if (!t) {
    ImVec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
    for (int i = 0; i < 4; ++i) {
      lo = {std::min(lo.x, q[i].x), std::min(lo.y, q[i].y)};
      hi = {std::max(hi.x, q[i].x), std::max(hi.y, q[i].y)};
    }
    Placeholder(key, lo, hi, tint);
    return false;
  }
  DrawTexture(t, q, tint, u0, v0, u1, v1);
  return true;
}

void SpritePen::DrawTexture(const SpriteTexture& t, const ImVec2 q[4], ImU32 tint, float u0, float v0, float u1, float v1) const {
  // Texture rows run top down; v runs bottom up. On a parallelogram (the texture maps onto it
  // evenly) only the part with ink is drawn.
  const ImVec2 across{q[3].x - q[0].x, q[3].y - q[0].y}, up{q[1].x - q[0].x, q[1].y - q[0].y};
  // The corners form a parallelogram when both diagonals share a midpoint. Other quads are drawn
  // whole, as is an empty texture range, which `part` below would divide by.
  const bool even = std::fabs(q[0].x + q[2].x - q[1].x - q[3].x) < 0.01f && std::fabs(q[0].y + q[2].y - q[1].y - q[3].y) < 0.01f;
  if (!even || u1 == u0 || v1 == v0) {
    list->AddImageQuad(t.id, q[0], q[1], q[2], q[3], t.Uv(u0, 1 - v0), t.Uv(u0, 1 - v1), t.Uv(u1, 1 - v1), t.Uv(u1, 1 - v0), tint);
    return;
  }
  // The ink's part along each side of the quad, as fractions of that side.
  const ImVec4& k = t.ink;
  // Works for a mirrored range too: from 1 to 0 with ink 0.1..0.6 gives a = 0.9 and b = 0.4, so
  // the side is drawn from 0.4 to 0.9. False means the range and the ink do not meet.
  auto part = [](float from, float to, float inkLo, float inkHi, float& lo, float& hi) {
    const float a = std::clamp((std::max(std::min(from, to), inkLo) - from) / (to - from), 0.0f, 1.0f);
    const float b = std::clamp((std::min(std::max(from, to), inkHi) - from) / (to - from), 0.0f, 1.0f);
    lo = std::min(a, b);
    hi = std::max(a, b);
    return std::min(from, to) < inkHi && std::max(from, to) > inkLo;
  };
  float s0 = 0, s1 = 1, r0 = 0, r1 = 1;
  // Ink is measured from the top and v from the bottom, so its vertical bounds are flipped and
  // swap places.
  if (!part(u0, u1, k.x, k.z, s0, s1) || !part(v0, v1, 1 - k.w, 1 - k.y, r0, r1)) return;  // all clear
  auto at = [&](float s, float r) { return ImVec2{q[0].x + across.x * s + up.x * r, q[0].y + across.y * s + up.y * r}; };
  auto uv = [&](float s, float r) { return t.Uv(u0 + (u1 - u0) * s, 1 - (v0 + (v1 - v0) * r)); };
  list->AddImageQuad(t.id, at(s0, r0), at(s0, r1), at(s1, r1), at(s1, r0), uv(s0, r0), uv(s0, r1), uv(s1, r1), uv(s1, r0), tint);
}

bool SpritePen::DrawSliced(std::string_view key, ImVec2 lo, ImVec2 hi, ImU32 tint, float borderScale, bool fillCenter) const {
  const SpriteEntry* e = cache ? cache->Entry(key) : nullptr;
  if (!e || !e->sliced()) return Draw(key, lo, hi, tint);
  const float w = hi.x - lo.x, h = hi.y - lo.y;
  // Borders in screen pixels, shrunk together when the rectangle is smaller than both.
  float l = e->border.x * borderScale, b = e->border.y * borderScale, r = e->border.z * borderScale,
        t = e->border.w * borderScale;
  // Borders of 30 + 30 across a width of 40 give kx = 0.67. The smaller factor shrinks all four,
  // so corners keep their proportions; borders adding up to nothing leave it at 1.
  const float kx = l + r > w && l + r > 0 ? w / (l + r) : 1, ky = t + b > h && t + b > 0 ? h / (t + b) : 1;
  const float k = std::min(kx, ky);
  l *= k; r *= k; t *= k; b *= k;
  // The texture is made for the corners' size, not the whole rectangle.
  const float scale = std::max(borderScale * k, 0.05f);
  SpriteTexture tex = cache->Get(key, std::max(e->size.x, e->size.y) * scale);
  if (tex.pending) return true;
  if (!tex) {
    Placeholder(key, lo, hi, tint);
    return false;
  }
  const float xs[4] = {lo.x, lo.x + l, hi.x - r, hi.x};
  const float ys[4] = {lo.y, lo.y + t, hi.y - b, hi.y};
  const float us[4] = {0, e->border.x / e->size.x, 1 - e->border.z / e->size.x, 1};
  // Rows run top down, so the top border (w) comes first and the bottom one (y) last. The
  // fractions come from the unscaled border and size, so shrinking the corners on screen does not
  // move the cuts in the texture.
  const float vs[4] = {0, e->border.w / e->size.y, 1 - e->border.y / e->size.y, 1};
  for (int iy = 0; iy < 3; ++iy) {
    for (int ix = 0; ix < 3; ++ix) {
      if (ix == 1 && iy == 1 && !fillCenter) continue;
      if (xs[ix + 1] - xs[ix] < 0.01f || ys[iy + 1] - ys[iy] < 0.01f) continue;
      if (ix == 1 && iy == 1 && tex.flatCentre) {
        // On a page the white patch gives the plain colour without leaving the sprite's texture; a
        // sprite with its own texture has no such patch, so ImGui's own fill is used.
        if (cache->IsPage(tex.id)) {
          const ImVec2 white = SpriteCache::WhiteUv();
          list->PushTextureID(tex.id);
          list->PrimReserve(6, 4);
          list->PrimRectUV({xs[1], ys[1]}, {xs[2], ys[2]}, white, white, Multiply(tex.centre, tint));
          list->PopTextureID();
        } else {
          list->AddRectFilled({xs[1], ys[1]}, {xs[2], ys[2]}, Multiply(tex.centre, tint));
        }
        continue;
      }
      list->AddImage(tex.id, {xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, tex.Uv(us[ix], vs[iy]), tex.Uv(us[ix + 1], vs[iy + 1]), tint);
    }
  }
  return true;
}

void SpritePen::Fill(ImVec2 lo, ImVec2 hi, ImU32 colour, float rounding) const {
  // Offering the list's current texture first lets a fill that follows a sprite stay on that
  // sprite's page.
  const ImTextureID page = cache ? cache->WhitePage(list->_CmdHeader.TextureId) : nullptr;
  if (!page) {
    list->AddRectFilled(lo, hi, colour, rounding);
    return;
  }
  if ((colour & IM_COL32_A_MASK) == 0) return;
  list->PushTextureID(page);
  const ImVec2 white = SpriteCache::WhiteUv();
  if (rounding < 0.5f) {
    list->PrimReserve(6, 4);
    list->PrimRectUV(lo, hi, white, white, colour);
  } else {
    // The outline ImGui would fill, as a fan from its first point.
    list->PathRect(lo, hi, rounding);
    const int n = list->_Path.Size;
    if (n >= 3) {
      list->PrimReserve((n - 2) * 3, n);
      // Read after PrimReserve, which may restart the index count for a new vertex offset, and
      // before PrimWriteVtx, which advances it.
      const auto first = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
      for (int i = 0; i < n; ++i) list->PrimWriteVtx(list->_Path[i], white, colour);
      // An outline of n points makes n - 2 triangles: five points give 0-1-2, 0-2-3 and 0-3-4, the
      // nine indices reserved above.
      for (int i = 2; i < n; ++i) {
        list->PrimWriteIdx(first);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(first + i - 1));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(first + i));
      }
    }
    // PathRect leaves its points in the list; uncleared, they would join the next path built
    // there.
    list->PathClear();
  }
  list->PopTextureID();
}

void SpritePen::Placeholder(std::string_view key, ImVec2 lo, ImVec2 hi, ImU32 tint) const {
  const float w = hi.x - lo.x, h = hi.y - lo.y;
  if (w < 1 || h < 1) return;
  const float alpha = static_cast<float>(Ch(tint, IM_COL32_A_SHIFT)) / 255.0f;
  const float round = std::min({8.0f, w / 4, h / 4});
  list->AddRectFilled(lo, hi, tint, round);
  // A striped frame says "art missing" without hiding what lies under it.
  list->AddRect(lo, hi, WithAlpha(IM_COL32(30, 30, 40, 255), 0.75f * alpha), round, 0, 2);
  // Below this size the key could not be read, so the frame stands alone.
  if (key.empty() || !font || w < 24 || h < 12) return;
  const float size = std::clamp(h * 0.3f, 9.0f, 15.0f);
  const char* b = key.data();
  const char* e = key.data() + key.size();
  ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, b, e);
  list->PushClipRect(lo, hi, true);
  // A key too wide to centre starts 3 pixels in, so the clip cuts its end and its beginning stays
  // readable.
  ImVec2 at{lo.x + std::max(3.0f, (w - ts.x) / 2), lo.y + (h - ts.y) / 2};
  list->AddText(font, size, {at.x + 1, at.y + 1}, WithAlpha(IM_COL32(0, 0, 0, 255), 0.6f * alpha), b, e);
  list->AddText(font, size, at, WithAlpha(IM_COL32(255, 255, 255, 255), 0.9f * alpha), b, e);
  list->PopClipRect();
}

}  // namespace driftholm::window
