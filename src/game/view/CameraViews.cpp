/*
 * Builds a flat picture of the scene for each secondary camera. Every enabled sprite and world
 * text on a layer the camera draws is projected to a screen quad, dropped if it falls outside, and
 * collected with its path, colour and order. The items are then sorted for painting from back to
 * front. Quads use a top-left origin, while the records made from them later use a lower-left one,
 * so the box helper does the flip.
 */
#include "game/view/CameraViews.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "game/view/Interface.h"

namespace driftholm::view {

using namespace engine;

namespace {
std::uint32_t ColourOf(Color c) {
  auto ch = [](float v) { return static_cast<unsigned>(std::lround(Clamp01(v) * 255.0f)); };
  return Rgba(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// An orthographic view: the point is turned into the camera's own axes, scaled by pixels per unit
// and centred on the screen. Depth does not change the size; it is handed out only for sorting. Y
// is subtracted because the quads count downwards from the top.
struct Projection {
  Vec3 position;
  Quat inverse;
  float ppu;
  Vec2 screen;
  Vec2 operator()(Vec3 w, float* depth = nullptr) const {
    const Vec3 local = inverse * (w - position);
    if (depth) *depth = local.z;
    return {screen.x / 2 + local.x * ppu, screen.y / 2 - local.y * ppu};
  }
};

// Tests the box around the quad, so a rotated quad may be kept although only its box reaches the
// screen. Touching an edge counts as on screen.
bool OffScreen(const Vec2 q[4], Vec2 screen) {
  float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
  for (int i = 0; i < 4; ++i) {
    x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x), y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
  }
  return x1 < 0 || y1 < 0 || x0 > screen.x || y0 > screen.y;
}
}  // namespace

void CameraViews(Vec2 screen, std::vector<CameraView>& out) {
  out.clear();
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  const Camera* main = Camera::main();
  for (Camera* cam : Camera::allCameras()) {
    if (cam == main || cam->cullingMask == 0) continue;
    CameraView view;
    view.background = ColourOf(cam->backgroundColor);
    const Transform* ct = cam->transform();
    const float size = cam->orthographicSize > 1e-6f ? cam->orthographicSize : 1.0f;
    // The orthographic size is half the visible height: at 1334 pixels and size 5, one world unit
    // is 133.4 pixels. The fallback to 1 above keeps a zero or negative size from breaking this
    // division.
    const Projection project{ct->position(), ct->rotation().Inverse(), screen.y / (2 * size), screen};
    for (SpriteRenderer* r : rt->FindObjectsOfType<SpriteRenderer>()) {
      if (!r || !r->enabled() || !r->visible || r->sprite.empty() || r->color.a <= 0.004f) continue;
      const GameObject* o = r->gameObject();
      if (!cam->DrawsLayer(o->layer())) continue;
      CameraItem item;
      const Transform* t = r->transform();
      // The pivot is a share of the size, so the object's origin falls on it: pivot 0.5 and width
      // 2 give -1 to 1.
      const float x0 = -r->pivot.x * r->size.x, x1 = (1 - r->pivot.x) * r->size.x;
      const float y0 = -r->pivot.y * r->size.y, y1 = (1 - r->pivot.y) * r->size.y;
      const Vec3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
      // The first corner, bottom left, supplies the depth for the whole sprite.
      for (int i = 0; i < 4; ++i) item.q[i] = project(t->TransformPoint(corners[i]), i == 0 ? &item.depth : nullptr);
      if (OffScreen(item.q, screen)) continue;
      // Flipping swaps texture coordinates and leaves the corners alone, so the quad keeps its
      // documented corner order.
      if (r->flipX) std::swap(item.u0, item.u1);
      if (r->flipY) std::swap(item.v0, item.v1);
      item.key = r->sprite;
      item.colour = ColourOf(r->color);
      item.glow = r->sharedMaterial && r->sharedMaterial->shader == "FishGlow";
      item.order = r->sortingOrder;
      item.path = PathOf(*o);
      item.name = o->name();
      view.items.push_back(std::move(item));
    }
    for (WorldText* w : rt->FindObjectsOfType<WorldText>()) {
      if (!w || !w->enabled() || w->text.empty() || w->color.a <= 0.004f) continue;
      const GameObject* o = w->gameObject();
      if (!cam->DrawsLayer(o->layer())) continue;
      CameraItem item;
      item.text = true;
      const Transform* t = w->transform();
      const Vec2 at = project(t->position(), &item.depth);
      // The absolute value keeps the height positive under a mirrored scale, and tiny text is held
      // at 4 pixels.
      item.pixels = std::max(4.0f, w->height * std::fabs(t->lossyScale().y) * project.ppu);
      // A guess of 0.6 of the height per byte of text: 5 bytes at 20 pixels give 60, so centred
      // text starts 30 pixels left of its point.
      const float width = item.pixels * 0.6f * static_cast<float>(w->text.size());
      item.align = Clamp01(w->align);
      const float left = at.x - width * item.align;
      item.q[0] = {left, at.y + item.pixels / 2};
      item.q[1] = {left, at.y - item.pixels / 2};
      item.q[2] = {left + width, at.y - item.pixels / 2};
      item.q[3] = {left + width, at.y + item.pixels / 2};
      if (OffScreen(item.q, screen)) continue;
      item.key = w->text;
      item.colour = ColourOf(w->color);
      item.order = w->sortingOrder;
      item.path = PathOf(*o);
      item.name = o->name();
      view.items.push_back(std::move(item));
    }
    // Lower sorting orders first; within one, the farther first.
    std::stable_sort(view.items.begin(), view.items.end(), [](const CameraItem& a, const CameraItem& b) {
      if (a.order != b.order) return a.order < b.order;
      return a.depth > b.depth + 1e-4f;
    });
    // Added even without items, so the camera's background colour still reaches the caller.
    out.push_back(std::move(view));
  }
}


Rect CameraItemBox(const CameraItem& item, Vec2 screen) {
  float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
  for (const Vec2& p : item.q) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  // The lowest edge on screen has the largest y in the quad, hence y1: on a 1334 pixel screen, a
  // quad from 100 to 300 gets y 1034 and height 200.
  return {x0, screen.y - y1, x1 - x0, y1 - y0};
}

void CameraRecords(const std::vector<CameraView>& views, Vec2 screen, std::vector<DrawnThing>& out) {
  for (const CameraView& view : views) {
    for (const CameraItem& item : view.items) {
      DrawnThing d;
      d.kind = item.text ? DrawnThing::Kind::Text : DrawnThing::Kind::Image;
      (item.text ? d.text : d.sprite) = item.key;
      d.bounds = CameraItemBox(item, screen);
      d.path = item.path;
      d.name = item.name;
      d.worldSpace = true;
      out.push_back(std::move(d));
    }
  }
}

}  // namespace driftholm::view
