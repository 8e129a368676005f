#include "window/CameraPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"

namespace driftholm::window {

using namespace engine;

namespace {
ImU32 ToU32(Color c) {
  auto ch = [](float v) { return static_cast<unsigned>(std::lround(Clamp01(v) * 255.0f)); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

std::string PathOf(const GameObject* o) {
  std::string path = o->name();
  for (Transform* t = o->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

struct Projection {
  Vec3 position;
  Quat inverse;
  float ppu;
  Vec2 screen;
  ImVec2 operator()(Vec3 w, float* depth = nullptr) const {
    const Vec3 local = inverse * (w - position);
    if (depth) *depth = local.z;
    return {screen.x / 2 + local.x * ppu, screen.y / 2 - local.y * ppu};
  }
};

bool OffScreen(const ImVec2 q[4], Vec2 screen) {
  float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
  for (int i = 0; i < 4; ++i) {
    x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x), y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
  }
  return x1 < 0 || y1 < 0 || x0 > screen.x || y0 > screen.y;
}

// An upright picture reaching past the screen (the water is hundreds of metres tall, the sky and
// the ice wider than the view) is cut to the part on screen first, its texture with it: the
// software rasteriser mis-samples triangles that run far outside its target.
bool DrawClipped(const SpritePen& pen, const CameraPainter::Item& item, Vec2 screen) {
  const ImVec2* q = item.q;
  const bool axis = std::fabs(q[0].x - q[1].x) < 0.01f && std::fabs(q[1].y - q[2].y) < 0.01f;
  const float left = q[0].x, right = q[3].x, bottom = q[0].y, top = q[1].y;  // ImGui: bottom is the larger y
  const bool out = left < 0 || top < 0 || right > screen.x || bottom > screen.y;
  if (!axis || !out || right <= left || bottom <= top) {
    return pen.DrawQuad(item.key, q, item.colour, item.u0, item.v0, item.u1, item.v1);
  }
  const float x0 = std::max(left, 0.0f), x1 = std::min(right, screen.x);
  const float y0 = std::max(top, 0.0f), y1 = std::min(bottom, screen.y);
  if (x1 <= x0 || y1 <= y0) return true;
  auto u = [&](float x) { return item.u0 + (item.u1 - item.u0) * (x - left) / (right - left); };
  auto v = [&](float y) { return item.v0 + (item.v1 - item.v0) * (bottom - y) / (bottom - top); };
  const ImVec2 cut[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
  return pen.DrawQuad(item.key, cut, item.colour, u(x0), v(y1), u(x1), v(y0));
}
}  // namespace

void CameraPainter::Prepare(Vec2 screen, FontSet& fonts) {
  screen_ = screen;
  views_.clear();
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  const Camera* main = Camera::main();
  for (Camera* cam : Camera::allCameras()) {
    if (cam == main || cam->cullingMask == 0) continue;
    View view;
    view.background = ToU32(cam->backgroundColor);
    const Transform* ct = cam->transform();
    const float size = cam->orthographicSize > 1e-6f ? cam->orthographicSize : 1.0f;
    const Projection project{ct->position(), ct->rotation().Inverse(), screen.y / (2 * size), screen};
    for (SpriteRenderer* r : rt->FindObjectsOfType<SpriteRenderer>()) {
      if (!r || !r->enabled() || !r->visible || r->sprite.empty() || r->color.a <= 0.004f) continue;
      const GameObject* o = r->gameObject();
      if (!cam->DrawsLayer(o->layer())) continue;
      Item item;
      const Transform* t = r->transform();
      const float x0 = -r->pivot.x * r->size.x, x1 = (1 - r->pivot.x) * r->size.x;
      const float y0 = -r->pivot.y * r->size.y, y1 = (1 - r->pivot.y) * r->size.y;
      const Vec3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
      for (int i = 0; i < 4; ++i) item.q[i] = project(t->TransformPoint(corners[i]), i == 0 ? &item.depth : nullptr);
      if (OffScreen(item.q, screen)) continue;
      if (r->flipX) std::swap(item.u0, item.u1);
      if (r->flipY) std::swap(item.v0, item.v1);
      item.key = r->sprite;
      item.colour = ToU32(r->color);
      item.glow = r->sharedMaterial && r->sharedMaterial->shader == "FishGlow";
      item.order = r->sortingOrder;
      item.path = PathOf(o);
      item.name = o->name();
      view.items.push_back(std::move(item));
    }
    for (WorldText* w : rt->FindObjectsOfType<WorldText>()) {
      if (!w || !w->enabled() || w->text.empty() || w->color.a <= 0.004f) continue;
      const GameObject* o = w->gameObject();
      if (!cam->DrawsLayer(o->layer())) continue;
      Item item;
      item.text = true;
      const Transform* t = w->transform();
      const ImVec2 at = project(t->position(), &item.depth);
      item.pixels = std::max(4.0f, w->height * std::fabs(t->lossyScale().y) * project.ppu);
      const float width = item.pixels * 0.6f * static_cast<float>(w->text.size());
      item.align = Clamp01(w->align);
      const float left = at.x - width * item.align;
      item.q[0] = {left, at.y + item.pixels / 2};
      item.q[1] = {left, at.y - item.pixels / 2};
      item.q[2] = {left + width, at.y - item.pixels / 2};
      item.q[3] = {left + width, at.y + item.pixels / 2};
      if (OffScreen(item.q, screen)) continue;
      item.key = w->text;
      item.colour = ToU32(w->color);
      item.order = w->sortingOrder;
      item.path = PathOf(o);
      item.name = o->name();
      fonts.Want(w->text);
      view.items.push_back(std::move(item));
    }
    // Lower sorting orders first; within one, the farther first.
    std::stable_sort(view.items.begin(), view.items.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      return a.depth > b.depth + 1e-4f;
    });
    views_.push_back(std::move(view));
  }
}

void CameraPainter::Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const {
  ImDrawList& list = *pen.list;
  for (const View& view : views_) {
    list.AddRectFilled({0, 0}, {screen_.x, screen_.y}, view.background);
    for (const Item& item : view.items) {
      DrawnThing d;
      if (item.text) {
        if (!pen.font) continue;
        const char* s = item.key.c_str();
        const ImVec2 size = pen.font->CalcTextSizeA(item.pixels, FLT_MAX, 0, s, s + item.key.size());
        const float mid = (item.q[1].y + item.q[0].y) / 2;
        const float anchorX = item.q[0].x + (item.q[3].x - item.q[0].x) * item.align;
        const ImVec2 at{anchorX - size.x * item.align, mid - size.y / 2};
        const float edge = std::max(1.0f, item.pixels / 16);
        list.AddText(pen.font, item.pixels, {at.x + edge * 0.5f, at.y + edge}, IM_COL32(10, 20, 30, 170), s, s + item.key.size());
        list.AddText(pen.font, item.pixels, at, item.colour, s, s + item.key.size());
        d.kind = DrawnThing::Kind::Text;
        d.text = item.key;
        d.bounds = {at.x, screen_.y - at.y - size.y, size.x, size.y};
      } else {
        if (item.glow) {
          // A rare fish shines: a soft halo behind it, larger than the fish.
          ImVec2 c{(item.q[0].x + item.q[2].x) / 2, (item.q[0].y + item.q[2].y) / 2};
          float r = 0;
          for (const ImVec2& p : item.q) r = std::max(r, std::hypot(p.x - c.x, p.y - c.y));
          r *= 1.15f;
          pen.Draw("fishing_glow", {c.x - r, c.y - r}, {c.x + r, c.y + r}, WithAlpha(IM_COL32_WHITE, ((item.colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f));
        }
        const bool art = DrawClipped(pen, item, screen_);
        d.kind = DrawnThing::Kind::Image;
        d.sprite = item.key;
        d.placeholder = !art;
        float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
        for (const ImVec2& p : item.q) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        d.bounds = {x0, screen_.y - y1, x1 - x0, y1 - y0};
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
