/*
 * Builds the mesh of a filled image so that a bordered sprite is cut off along its fill axis with
 * its borders kept in proportion. The mesh call first asks whether clipping applies and otherwise
 * leaves the work to the base image. Clipping lays four corner points and four texture points
 * along the diagonal, pulls one point back to match the fill, and then joins the points into up to
 * nine quads.
 */
#include "game/ui/ExtendImage.h"

#include "engine/ui/Sprite.h"

namespace driftholm::ExtendUI {

namespace {
constexpr float kReferencePixelsPerUnit = 100;
}

bool ExtendImage::UsesClippedSlices() const {
  if (type != Type::Filled || !m_SlicedClipMode) return false;
  if (fillMethod != FillMethod::Horizontal && fillMethod != FillMethod::Vertical) return false;
  const engine::SpriteInfo* info = engine::Sprites::Find(activeSprite());
  if (!info) return false;
  const engine::Vec4 b = info->border;
  return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

void ExtendImage::OnPopulateMesh(engine::UIMesh& mesh) const {
  if (UsesClippedSlices()) {
    GenerateClippedSlicedSprite(mesh);
    return;
  }
  Image::OnPopulateMesh(mesh);
}

void ExtendImage::GenerateClippedSlicedSprite(engine::UIMesh& mesh) const {
  mesh.Clear();
  engine::RectTransform* rt = rectTransform();
  const engine::SpriteInfo* info = engine::Sprites::Find(activeSprite());
  if (!rt || !info) return;
  const engine::Rect rect = rt->rect();
  // Sprite pixels to rectangle units.
  const float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  // A sprite at 200 pixels per unit with a multiplier of 1 gives 0.5, so a 30 pixel border is
  // drawn 15 units wide.
  const float unitsPerPixel = kReferencePixelsPerUnit / (info->pixelsPerUnit > 0 ? info->pixelsPerUnit : 100) / multiplier;
  engine::Vec4 border{info->border.x * unitsPerPixel, info->border.y * unitsPerPixel, info->border.z * unitsPerPixel,
                      info->border.w * unitsPerPixel};  // left, bottom, right, top
  // Borders wider than the rectangle shrink together to fit.
  if (border.x + border.z > rect.width && border.x + border.z > 0) {
    const float k = rect.width / (border.x + border.z);
    border.x *= k;
    border.z *= k;
  }
  if (border.y + border.w > rect.height && border.y + border.w > 0) {
    const float k = rect.height / (border.y + border.w);
    border.y *= k;
    border.w *= k;
  }
  const engine::Vec2 size = info->size;
  // Taken from the unscaled pixel border, so a border shrunk to fit still shows its whole art.
  const engine::Vec4 inner{size.x > 0 ? info->border.x / size.x : 0, size.y > 0 ? info->border.y / size.y : 0,
                           size.x > 0 ? 1 - info->border.z / size.x : 1, size.y > 0 ? 1 - info->border.w / size.y : 1};
  // No transparent margins: the sprite fills its own rectangle.
  s_VertScratch[0] = {0, 0};
  s_VertScratch[1] = {border.x, border.y};
  s_VertScratch[2] = {rect.width - border.z, rect.height - border.w};
  s_VertScratch[3] = {rect.width, rect.height};
  // Moves the points from a zero origin to the rectangle's own, which need not be at zero.
  for (auto& v : s_VertScratch) v = {v.x + rect.x, v.y + rect.y};
  s_UVScratch[0] = {0, 0};
  s_UVScratch[1] = {inner.x, inner.y};
  s_UVScratch[2] = {inner.z, inner.w};
  s_UVScratch[3] = {1, 1};

  const bool horizontal = fillMethod == FillMethod::Horizontal;
  auto axis = [horizontal](engine::Vec2& v) -> float& { return horizontal ? v.x : v.y; };
  float p0 = axis(s_VertScratch[0]), p1 = axis(s_VertScratch[1]), p2 = axis(s_VertScratch[2]), p3 = axis(s_VertScratch[3]);
  const float L = p3 - p0;
  const float f = fillAmount();
  int cellsAlong = 3;
  // A zero length would be a divisor below; zero cells draw nothing.
  if (L <= 0) {
    cellsAlong = 0;
  } else {
    const float a = (p1 - p0) / L, b = (p2 - p1) / L, c = (p3 - p2) / L;
    // With a length of 200 and borders of 20, the shares are 0.1, 0.8 and 0.1. A fill of 0.95
    // gives k = 0.5, so the far border ends at 190 and its texture is cut by the same half.
    if (f >= a + b) {
      const float k = c > 0 ? 1 - (f - a - b) / c : 0;
      axis(s_VertScratch[3]) = p3 - (p3 - p2) * k;
      float& uv3 = axis(s_UVScratch[3]);
      uv3 = uv3 - (uv3 - axis(s_UVScratch[2])) * k;
      cellsAlong = 3;
    } else if (f >= a) {
      // With the same shares, a fill of 0.5 brings the middle's end from 180 to 100. Its texture
      // range stays whole, since the middle stretches anyway.
      axis(s_VertScratch[2]) = p2 - (p2 - p1) * (b > 0 ? 1 - (f - a) / b : 1);
      cellsAlong = 2;
    } else {
      const float k = a > 0 ? 1 - f / a : 1;
      axis(s_VertScratch[1]) = p1 - (p1 - p0) * k;
      float& uv1 = axis(s_UVScratch[1]);
      uv1 = uv1 - (uv1 - axis(s_UVScratch[0])) * k;
      cellsAlong = 1;
    }
  }
  const int nx = horizontal ? cellsAlong : 3;
  const int ny = horizontal ? 3 : cellsAlong;
  const engine::Color32 c = engine::Color32::From(color);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      if (!fillCenter && i == 1 && j == 1) continue;
      mesh.AddQuad({s_VertScratch[i].x, s_VertScratch[j].y}, {s_VertScratch[i + 1].x, s_VertScratch[j + 1].y},
                   {s_UVScratch[i].x, s_UVScratch[j].y}, {s_UVScratch[i + 1].x, s_UVScratch[j + 1].y}, c);
    }
  }
}

}  // namespace driftholm::ExtendUI
