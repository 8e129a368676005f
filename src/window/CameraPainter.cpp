/*
 * Draws the views of the extra cameras into an ImGui draw list and, on request, records what was
 * drawn. Prepare must run first: it collects the views for the screen size and asks the fonts for
 * their texts, and Draw then paints that kept list without changing it. Drawing uses ImGui's y,
 * growing downwards.
 */
#include "window/CameraPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace driftholm::window {

using namespace engine;

namespace {
// An upright picture reaching past the screen (the water is hundreds of metres tall, the sky and
// the ice wider than the view) is cut to the part on screen first, its texture with it: the
// software rasteriser mis-samples triangles that run far outside its target.
bool DrawClipped(const SpritePen& pen, const view::CameraItem& item, const ImVec2 q[4], Vec2 screen) {
  // Corners run bottom left, top left, top right, bottom right. A turned or mirrored picture fails
  // these tests and is drawn uncut.
  const bool axis = std::fabs(q[0].x - q[1].x) < 0.01f && std::fabs(q[1].y - q[2].y) < 0.01f;
  const float left = q[0].x, right = q[3].x, bottom = q[0].y, top = q[1].y;  // ImGui: bottom is the larger y
  const bool out = left < 0 || top < 0 || right > screen.x || bottom > screen.y;
  if (!axis || !out || right <= left || bottom <= top) {
    return pen.DrawQuad(item.key, q, item.colour, item.u0, item.v0, item.u1, item.v1);
  }
  const float x0 = std::max(left, 0.0f), x1 = std::min(right, screen.x);
  const float y0 = std::max(top, 0.0f), y1 = std::min(bottom, screen.y);
  // Wholly off screen, nothing is drawn, yet true is returned so that the record does not call it
  // a placeholder.
  if (x1 <= x0 || y1 <= y0) return true;
  // Texture coordinates follow the cut: a picture from x -100 to 300 with u from 0 to 1 starts at
  // u 0.25 once cut at 0. `v0` belongs to the bottom edge.
  auto u = [&](float x) { return item.u0 + (item.u1 - item.u0) * (x - left) / (right - left); };
  auto v = [&](float y) { return item.v0 + (item.v1 - item.v0) * (bottom - y) / (bottom - top); };
  const ImVec2 cut[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
  return pen.DrawQuad(item.key, cut, item.colour, u(x0), v(y1), u(x1), v(y0));
}
}  // namespace

void CameraPainter::Prepare(Vec2 screen, FontSet& fonts) {
  screen_ = screen;
  view::CameraViews(screen, views_);
  for (const view::CameraView& v : views_) {
    for (const view::CameraItem& item : v.items) {
      if (item.text) fonts.Want(item.key);
    }
  }
}

void CameraPainter::Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const {
  ImDrawList& list = *pen.list;
  for (const view::CameraView& view : views_) {
    list.AddRectFilled({0, 0}, {screen_.x, screen_.y}, view.background);
    for (const view::CameraItem& item : view.items) {
      const ImVec2 q[4] = {{item.q[0].x, item.q[0].y}, {item.q[1].x, item.q[1].y}, {item.q[2].x, item.q[2].y}, {item.q[3].x, item.q[3].y}};
      DrawnThing d;
      if (item.text) {
        // Without a font the text is neither drawn nor recorded.
        if (!pen.font) continue;
        const char* s = item.key.c_str();
        const ImVec2 size = pen.font->CalcTextSizeA(item.pixels, FLT_MAX, 0, s, s + item.key.size());
        const float mid = (q[1].y + q[0].y) / 2;
        const float anchorX = q[0].x + (q[3].x - q[0].x) * item.align;
        // The same fraction of the box and of the text meet: in a box from 100 to 300, a text 80
        // wide with align 0.5 starts at 160.
        const ImVec2 at{anchorX - size.x * item.align, mid - size.y / 2};
        const float edge = std::max(1.0f, item.pixels / 16);
        // The shadow goes down first, under the text; at 48 pixels it lies 1.5 to the right and 3
        // below.
        list.AddText(pen.font, item.pixels, {at.x + edge * 0.5f, at.y + edge}, IM_COL32(10, 20, 30, 170), s, s + item.key.size());
        list.AddText(pen.font, item.pixels, at, item.colour, s, s + item.key.size());
        d.kind = DrawnThing::Kind::Text;
        d.text = item.key;
        // Recorded bounds count y from the bottom: on a screen 1334 high, a text 40 high whose top
        // is at 100 gets y 1194.
        d.bounds = {at.x, screen_.y - at.y - size.y, size.x, size.y};
      } else {
        if (item.glow) {
          // A rare fish shines: a soft halo behind it, larger than the fish.
          ImVec2 c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
          float r = 0;
          // Reaching to the farthest corner covers a turned picture too.
          for (const ImVec2& p : q) r = std::max(r, std::hypot(p.x - c.x, p.y - c.y));
          r *= 1.15f;
          // The halo takes the picture's alpha, so both fade together.
          pen.Draw("fishing_glow", {c.x - r, c.y - r}, {c.x + r, c.y + r}, WithAlpha(IM_COL32_WHITE, ((item.colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f));
        }
        const bool art = DrawClipped(pen, item, q, screen_);
        d.kind = DrawnThing::Kind::Image;
        d.sprite = item.key;
        d.placeholder = !art;
        d.bounds = view::CameraItemBox(item, screen_);
      }
      if (!record) continue;
      d.path = item.path;
      d.name = item.name;
      d.worldSpace = true;
      drawn.push_back(std::move(d));
    }
  }
}

}  // namespace driftholm::window
