#include "game/view/FrameRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace driftholm::view {

using namespace engine;

namespace {
nlohmann::json RectJson(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
int Channel(float v) { return static_cast<int>(std::lround(Clamp01(v) * 255)); }
}  // namespace

nlohmann::json ToJson(const FrameRecord& record) {
  nlohmann::json j;
  j["logical"] = {static_cast<int>(record.logical.x), static_cast<int>(record.logical.y)};
  j["clear"] = {Channel(record.clear.r), Channel(record.clear.g), Channel(record.clear.b)};
  j["camera"] = record.fromCamera;
  nlohmann::json drawn = nlohmann::json::array();
  for (const DrawnThing& d : record.drawn) {
    nlohmann::json e{{"kind", KindName(d.kind)}, {"path", d.path},          {"name", d.name},
                     {"tag", d.tag},             {"worldSpace", d.worldSpace}, {"rect", RectJson(d.bounds)}};
    if (!d.text.empty()) {
      e["text"] = d.text;
      e["color"] = {Channel(d.color.r), Channel(d.color.g), Channel(d.color.b), Channel(d.color.a)};
      if (d.ink.width > 0 && d.ink.height > 0) e["ink"] = RectJson(d.ink);
      if (d.cut) e["cut"] = true;
    }
    // How much of what is under a picture shows through it.
    if (d.kind == DrawnThing::Kind::Image) e["alpha"] = std::lround(Clamp01(d.color.a) * 100) / 100.0;
    if (!d.sprite.empty()) e["sprite"] = d.sprite;
    if (d.placeholder) e["placeholder"] = true;
    if (!d.job.empty()) e["job"] = d.job;
    drawn.push_back(std::move(e));
  }
  j["drawn"] = std::move(drawn);
  if (!record.language.empty()) j["language"] = record.language;
  return j;
}

std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (Transform* t = o.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

Rect BoundsOf(const Vec2 q[4]) {
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, q[i].x);
    x1 = std::max(x1, q[i].x);
    y0 = std::min(y0, q[i].y);
    y1 = std::max(y1, q[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool UiItemShows(const UIDrawItem& item, const WorldView& view, Vec2 q[4]) {
  if (!item.graphic) return false;
  if (item.worldSpace && view.fromCamera && view.cullingMask == 0) return false;
  if (item.worldSpace && !item.onScreen) {
    // A world-space canvas nobody gave a camera: it is seen through the window's view.
    for (int i = 0; i < 4; ++i) q[i] = view.Project(item.world[i]).screen;
  } else {
    for (int i = 0; i < 4; ++i) q[i] = item.screen[i];
  }
  const Rect b = BoundsOf(q);
  const Vec2 screen = view.screenSize;
  return !(b.xMax() < 0 || b.yMax() < 0 || b.x > screen.x || b.y > screen.y);
}

bool UiItemRecord(const UIDrawItem& item, const Vec2 q[4], DrawnThing& d) {
  const Graphic* g = item.graphic.get();
  if (!g) return false;
  if (auto* image = dynamic_cast<const Image*>(g)) {
    if (image->color.a * item.alpha <= 0.004f) return false;
    d.kind = DrawnThing::Kind::Image;
    d.sprite = image->activeSprite();
    d.color = image->color;
    d.color.a *= item.alpha;
  } else if (auto* text = dynamic_cast<const TextGraphic*>(g)) {
    std::string shown = text->displayedText();
    if (shown.empty() || text->color.a * item.alpha <= 0.004f) return false;
    d.kind = DrawnThing::Kind::Text;
    d.text = std::move(shown);
    d.color = text->color;
    d.color.a *= item.alpha;
  } else {
    if (g->color.a * item.alpha <= 0.004f) return false;
    d.kind = DrawnThing::Kind::Other;
  }
  const GameObject* o = g->gameObject();
  d.path = PathOf(*o);
  d.tag = o->tag();
  d.name = o->name();
  d.bounds = BoundsOf(q);
  d.worldSpace = item.worldSpace;
  return true;
}

}  // namespace driftholm::view
