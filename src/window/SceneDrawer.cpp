#include "window/SceneDrawer.h"

#include "engine/Camera.h"
#include "engine/Render.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterCanvas.h"

namespace driftholm::window {

// The window draws and feeds the engine's own objects.
using namespace engine;

namespace {

ImU32 ToU32(Color c, float alpha) {
  auto ch = [](float v) { return static_cast<unsigned>(std::lround(Clamp01(v) * 255.0f)); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

std::string PathOf(const GameObject* o) {
  std::string path = o->name();
  for (Transform* t = o->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

// The sprite's short name: its last path part without the extension.
std::string_view SpriteLabel(std::string_view key) {
  if (auto slash = key.find_last_of('/'); slash != std::string_view::npos) key.remove_prefix(slash + 1);
  if (auto dot = key.rfind('.'); dot != std::string_view::npos && dot > 0) key = key.substr(0, dot);
  return key;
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

bool AxisAligned(const Vec2 q[4]) {
  constexpr float e = 0.01f;
  return std::fabs(q[0].x - q[1].x) < e && std::fabs(q[1].y - q[2].y) < e && std::fabs(q[2].x - q[3].x) < e &&
         std::fabs(q[3].y - q[0].y) < e;
}

// Horizontal and vertical fractions of the nine positions.
void AlignmentOf(const TextGraphic& g, float& hx, float& vy) {
  int col = 0, row = 0;  // 0 left/top, 1 centre, 2 right/bottom
  if (auto* t = dynamic_cast<const Text*>(&g)) {
    int a = static_cast<int>(t->alignment);
    col = a % 3;
    row = a / 3;
  } else if (auto* r = dynamic_cast<const RichText*>(&g)) {
    auto a = r->alignment;
    if (a <= TextAlignmentOptions::BottomRight) {
      int i = static_cast<int>(a);
      col = i % 3;
      row = i / 3;
    } else if (a == TextAlignmentOptions::Justified || a == TextAlignmentOptions::Flush) {
      col = 0;
      row = 0;
    } else {
      col = 1;
      row = 1;
    }
  }
  hx = static_cast<float>(col) * 0.5f;
  vy = static_cast<float>(row) * 0.5f;
}

float FontSizeOf(const TextGraphic& g, float& lineSpacing) {
  lineSpacing = 1;
  if (auto* t = dynamic_cast<const Text*>(&g)) {
    lineSpacing = t->lineSpacing;
    return static_cast<float>(t->resolvedFontSize());
  }
  if (auto* r = dynamic_cast<const RichText*>(&g)) return r->resolvedFontSize();
  return 14;
}

// Where a ray from `c` along `d` leaves the box [0,w]x[0,h] (c inside or on its edge).
Vec2 ExitPoint(Vec2 c, Vec2 d, float w, float h) {
  float t = FLT_MAX;
  if (d.x > 1e-6f) t = std::min(t, (w - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (h - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  if (t == FLT_MAX) t = 0;
  return c + d * t;
}

}  // namespace

ImU32 SceneDrawer::clear() const { return ToU32(view_.background, 1); }

ImU32 SceneDrawer::TagColor(std::string_view tag) {
  std::uint32_t h = 2166136261u;
  for (char c : tag) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  float hue = static_cast<float>(h % 360u) / 60.0f;
  float s = 0.55f, v = 0.85f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  return ToU32({r + m, g + m, b + m, 1}, 1);
}

void SceneDrawer::Prepare(FontSet& fonts, Vec2 screenSize) {
  screen_ = screenSize;
  view_ = WorldView::FromScene(screenSize);
  boxes_.clear();
  items_.clear();
  drawn_.clear();
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  for (Scene* scene : rt->loadedScenes()) {
    if (!scene) continue;
    for (GameObject* root : scene->GetRootGameObjects()) CollectWorld(root);
  }
  std::stable_sort(boxes_.begin(), boxes_.end(), [](const WorldBox& a, const WorldBox& b) { return a.at.depth > b.at.depth; });
  for (const WorldBox& b : boxes_) fonts.Want(b.label);
  CollectOverlays(fonts);
  ListDrawables(items_);
  for (const UIDrawItem& item : items_) {
    Graphic* g = item.graphic.get();
    if (auto* t = dynamic_cast<TextGraphic*>(g)) {
      fonts.Want(t->displayedText());
    } else if (auto* image = dynamic_cast<Image*>(g)) {
      fonts.Want(SpriteLabel(image->activeSprite()));
    }
  }
}

void SceneDrawer::CollectWorld(GameObject* o) {
  if (!o || !o->activeInHierarchy()) return;
  // Things in the world: tagged objects and what renders; managers and empty roots are not drawn.
  const bool visible = !o->GetComponent<Camera>() &&
                       (!o->CompareTag("Untagged") || o->GetComponent<Renderer>() || o->GetComponent<ParticleSystem>());
  if (visible && !o->rectTransform() && view_.Sees(o->layer())) {
    Vec3 s = o->transform()->lossyScale();
    float ppu = view_.PixelsPerUnit();
    Vec2 half{std::max(std::fabs(s.x) * ppu / 2, 4.0f), std::max(std::fabs(s.y) * ppu / 2, 4.0f)};
    std::string label = o->name();
    if (auto* survivor = o->GetComponent<Character>(); survivor && !survivor->cName.empty()) label = survivor->cName;
    boxes_.push_back({o, view_.Project(o->transform()->position()), half, std::move(label)});
  }
  for (Transform* child : o->transform()->children()) CollectWorld(child->gameObject());
}

void SceneDrawer::Draw(ImDrawList& list, ImFont* font) {
  list.Flags &= ~(ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines);
  list.AddRectFilled({0, 0}, {screen_.x, screen_.y}, clear());
  DrawWorld(list, font);
  DrawOverlays(list, font);
  for (const UIDrawItem& item : items_) DrawItem(list, font, item);
}

void SceneDrawer::DrawWorld(ImDrawList& list, ImFont* font) {
  constexpr float kLabel = 14;
  for (const WorldBox& b : boxes_) {
    ImVec2 c = ToImGui(b.at.screen);
    ImVec2 lo{c.x - b.halfSize.x, c.y - b.halfSize.y}, hi{c.x + b.halfSize.x, c.y + b.halfSize.y};
    if (hi.x < 0 || hi.y < 0 || lo.x > screen_.x || lo.y > screen_.y) continue;
    ImU32 col = TagColor(b.object->tag());
    list.AddRectFilled(lo, hi, col);
    list.AddRect(lo, hi, IM_COL32(0, 0, 0, 160));
    const std::string& name = b.label;
    ImVec2 size = font->CalcTextSizeA(kLabel, FLT_MAX, 0, name.c_str(), name.c_str() + name.size());
    ImVec2 at{c.x - size.x / 2, c.y - size.y / 2};
    list.AddText(font, kLabel, {at.x + 1, at.y + 1}, IM_COL32(0, 0, 0, 200), name.c_str(), name.c_str() + name.size());
    list.AddText(font, kLabel, at, IM_COL32(255, 255, 255, 255), name.c_str(), name.c_str() + name.size());
    if (record_) {
      Vec2 q[4] = {{b.at.screen.x - b.halfSize.x, b.at.screen.y - b.halfSize.y},
                   {b.at.screen.x - b.halfSize.x, b.at.screen.y + b.halfSize.y},
                   {b.at.screen.x + b.halfSize.x, b.at.screen.y + b.halfSize.y},
                   {b.at.screen.x + b.halfSize.x, b.at.screen.y - b.halfSize.y}};
      Record(DrawnThing::Kind::WorldObject, b.object, q, true);
    }
  }
}

// A bubble shows its emoji as a short mark: what the bubble asks for at a glance.
const char* EmojiMark(int type) {
  static const char* kMarks[] = {"...", "h", "!", "*", "~", "Zz", "+", "[]", "#", "**", "!?", "o", ":)", "="};
  return type >= 0 && type < static_cast<int>(std::size(kMarks)) ? kMarks[type] : "?";
}

void SceneDrawer::CollectOverlays(FontSet& fonts) {
  overlays_.clear();
  if (WorldLabels::IsNull()) return;
  const WorldLabels* labels = WorldLabels::Instance();
  for (const auto& [follow, bar] : labels->stateBars()) {
    if (!bar->shown || !bar->follow || !bar->follow->gameObject()->activeInHierarchy()) continue;
    Overlay o;
    o.kind = Overlay::Kind::Bar;
    o.screen = view_.Project(bar->position).screen;
    o.a = Clamp01(bar->hunger.value);
    o.b = Clamp01(bar->stamina.value);
    overlays_.push_back(o);
  }
  for (const auto& [follow, bubble] : labels->bubbles()) {
    if (!bubble.follow || !bubble.follow->gameObject()->activeInHierarchy()) continue;
    Overlay o;
    o.kind = Overlay::Kind::Bubble;
    o.screen = view_.Project(bubble.position).screen;
    o.a = bubble.scale;
    o.type = static_cast<int>(bubble.type);
    o.text = EmojiMark(o.type);
    fonts.Want(o.text);
    overlays_.push_back(o);
  }
  for (const auto& t : labels->floatingTexts()) {
    Overlay o;
    o.kind = Overlay::Kind::Value;
    o.screen = view_.Project(t.position).screen;
    o.a = t.alpha;
    o.type = static_cast<int>(t.kind);
    o.text = t.text;
    fonts.Want(o.text);
    overlays_.push_back(o);
  }
}

void SceneDrawer::DrawOverlays(ImDrawList& list, ImFont* font) {
  const float ppu = view_.PixelsPerUnit();
  for (const Overlay& o : overlays_) {
    const ImVec2 c = ToImGui(o.screen);
    if (c.x < -50 || c.y < -50 || c.x > screen_.x + 50 || c.y > screen_.y + 50) continue;
    switch (o.kind) {
      case Overlay::Kind::Bar: {
        // Hunger above stamina, each a fill over a dark track.
        const float w = std::max(ppu * 1.2f, 24.0f), h = std::max(ppu * 0.12f, 3.0f);
        const ImU32 fills[2] = {IM_COL32(240, 150, 40, 255), IM_COL32(70, 170, 240, 255)};
        const float values[2] = {o.a, o.b};
        for (int i = 0; i < 2; ++i) {
          ImVec2 lo{c.x - w / 2, c.y + i * (h + 1)}, hi{c.x + w / 2, c.y + i * (h + 1) + h};
          list.AddRectFilled(lo, hi, IM_COL32(20, 20, 30, 200));
          list.AddRectFilled(lo, {lo.x + w * values[i], hi.y}, fills[i]);
        }
        break;
      }
      case Overlay::Kind::Bubble: {
        const float r = std::max(ppu * 0.45f, 9.0f) * o.a;
        if (r <= 0.5f) break;
        list.AddCircleFilled(c, r, IM_COL32(255, 255, 255, 235));
        list.AddCircle(c, r, IM_COL32(0, 0, 0, 160));
        const float size = 14 * o.a;
        ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, o.text.c_str(), o.text.c_str() + o.text.size());
        list.AddText(font, size, {c.x - ts.x / 2, c.y - ts.y / 2}, IM_COL32(30, 30, 40, 255), o.text.c_str(),
                     o.text.c_str() + o.text.size());
        break;
      }
      case Overlay::Kind::Value: {
        const ImU32 colours[3] = {IM_COL32(240, 150, 40, 255), IM_COL32(70, 170, 240, 255), IM_COL32(120, 220, 90, 255)};
        ImU32 col = colours[std::clamp(o.type, 0, 2)];
        col = (col & 0x00FFFFFFu) | (static_cast<ImU32>(std::lround(Clamp01(o.a) * 255)) << 24);
        ImVec2 ts = font->CalcTextSizeA(16, FLT_MAX, 0, o.text.c_str(), o.text.c_str() + o.text.size());
        list.AddText(font, 16, {c.x - ts.x / 2, c.y - ts.y / 2}, col, o.text.c_str(), o.text.c_str() + o.text.size());
        break;
      }
    }
  }
}

void SceneDrawer::Record(DrawnThing::Kind kind, const GameObject* o, const Vec2 q[4], bool worldSpace) {
  drawn_.push_back({kind, PathOf(o), o->tag(), BoundsOf(q), worldSpace});
}

void SceneDrawer::DrawItem(ImDrawList& list, ImFont* font, const UIDrawItem& item) {
  Graphic* g = item.graphic.get();
  if (!g) return;
  Vec2 q[4];
  if (item.worldSpace && !item.onScreen) {
    // A world-space canvas nobody gave a camera: it is seen through the window's view.
    for (int i = 0; i < 4; ++i) q[i] = view_.Project(item.world[i]).screen;
  } else {
    for (int i = 0; i < 4; ++i) q[i] = item.screen[i];
  }
  Rect b = BoundsOf(q);
  if (b.xMax() < 0 || b.yMax() < 0 || b.x > screen_.x || b.y > screen_.y) return;
  if (item.clipped) {
    list.PushClipRect(ToImGui({item.clip.xMin(), item.clip.yMax()}), ToImGui({item.clip.xMax(), item.clip.yMin()}), true);
  }
  if (auto* image = dynamic_cast<Image*>(g)) {
    DrawImage(list, font, *image, q, item.alpha);
    if (record_ && image->color.a * item.alpha > 0.004f) Record(DrawnThing::Kind::Image, g->gameObject(), q, item.worldSpace);
  } else if (dynamic_cast<TextGraphic*>(g)) {
    DrawText(list, font, item, q, item.alpha);
    if (record_) Record(DrawnThing::Kind::Text, g->gameObject(), q, item.worldSpace);
  } else if (g->color.a * item.alpha > 0.004f) {
    list.AddQuadFilled(ToImGui(q[0]), ToImGui(q[1]), ToImGui(q[2]), ToImGui(q[3]), ToU32(g->color, item.alpha));
    if (record_) Record(DrawnThing::Kind::Other, g->gameObject(), q, item.worldSpace);
  }
  if (item.clipped) list.PopClipRect();
}

void SceneDrawer::DrawImage(ImDrawList& list, ImFont* font, const Image& image, const Vec2 q[4], float alpha) {
  if (image.color.a * alpha <= 0.004f) return;  // a click area
  // Positions inside the rectangle as fractions (u right, v up) map onto the quad.
  auto at = [&](float u, float v) { return ToImGui(q[0] + (q[3] - q[0]) * u + (q[1] - q[0]) * v); };
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  RectTransform* rt = image.rectTransform();
  Rect own = rt ? rt->rect() : Rect{};
  if (image.preserveAspect && own.width > 0 && own.height > 0) {
    Rect d = image.GetDrawingRect();
    u0 = (d.x - own.x) / own.width;
    v0 = (d.y - own.y) / own.height;
    u1 = u0 + d.width / own.width;
    v1 = v0 + d.height / own.height;
  }
  ImU32 col = ToU32(image.color, alpha);
  float fill = image.fillAmount();
  bool filled = image.type == Image::Type::Filled;
  if (filled && fill <= 0) return;
  if (filled && fill < 1) {
    using M = Image::FillMethod;
    if (image.fillMethod == M::Horizontal) {
      if (image.fillOrigin == 1) u0 = u1 - (u1 - u0) * fill; else u1 = u0 + (u1 - u0) * fill;
      list.AddQuadFilled(at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0), col);
    } else if (image.fillMethod == M::Vertical) {
      if (image.fillOrigin == 1) v0 = v1 - (v1 - v0) * fill; else v1 = v0 + (v1 - v0) * fill;
      list.AddQuadFilled(at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0), col);
    } else {
      // A pie from the origin corner, edge or centre, in the rectangle's own proportions.
      float w = std::max(own.width, 1.0f) * (u1 - u0), h = std::max(own.height, 1.0f) * (v1 - v0);
      int o = std::clamp(image.fillOrigin, 0, 3);
      Vec2 c;
      float start, sweep;
      if (image.fillMethod == M::Radial90) {
        static constexpr Vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float starts[4] = {90, 0, -90, 180};
        c = {corner[o].x * w, corner[o].y * h};
        start = starts[o];
        sweep = 90;
      } else if (image.fillMethod == M::Radial180) {
        static constexpr Vec2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float starts[4] = {180, 90, 0, -90};
        c = {edge[o].x * w, edge[o].y * h};
        start = starts[o];
        sweep = 180;
      } else {
        static constexpr float starts[4] = {-90, 180, 90, 0};
        c = {w / 2, h / 2};
        start = starts[o];
        sweep = 360;
      }
      float dir = image.fillClockwise ? -1.0f : 1.0f;
      int steps = std::max(2, static_cast<int>(std::ceil(sweep * fill / 10.0f)));
      std::vector<ImVec2> pts;
      pts.reserve(static_cast<std::size_t>(steps) + 2);
      auto mapPt = [&](Vec2 p) { return at(u0 + p.x / w * (u1 - u0), v0 + p.y / h * (v1 - v0)); };
      pts.push_back(mapPt(c));
      for (int i = 0; i <= steps; ++i) {
        float a = (start + dir * sweep * fill * static_cast<float>(i) / static_cast<float>(steps)) * kDeg2Rad;
        pts.push_back(mapPt(ExitPoint(c, {std::cos(a), std::sin(a)}, w, h)));
      }
      // A fan from the centre: each slice is convex even when the whole is not.
      for (std::size_t i = 1; i + 1 < pts.size(); ++i) list.AddTriangleFilled(pts[0], pts[i], pts[i + 1], col);
    }
  } else if (image.type == Image::Type::Sliced && !image.fillCenter) {
    ImVec2 p[4] = {at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0)};
    list.AddPolyline(p, 4, col, ImDrawFlags_Closed, 3);
  } else if (AxisAligned(q)) {
    ImVec2 a = at(u0, v1), b = at(u1, v0);
    list.AddRectFilled(a, b, col);
  } else {
    list.AddQuadFilled(at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0), col);
  }

  std::string_view label = SpriteLabel(image.activeSprite());
  Rect b = BoundsOf(q);
  if (label.empty() || b.width < 30 || b.height < 14) return;
  float size = std::clamp(b.height * 0.3f, 9.0f, 14.0f);
  ImU32 ink = Luminance(image.color) > 0.55f ? IM_COL32(0, 0, 0, static_cast<int>(150 * alpha))
                                               : IM_COL32(255, 255, 255, static_cast<int>(170 * alpha));
  ImVec2 lo = ToImGui({b.xMin(), b.yMax()}), hi = ToImGui({b.xMax(), b.yMin()});
  list.PushClipRect(lo, hi, true);
  list.AddText(font, size, {lo.x + 3, lo.y + 2}, ink, label.data(), label.data() + label.size());
  list.PopClipRect();
}

void SceneDrawer::DrawText(ImDrawList& list, ImFont* font, const UIDrawItem& item, const Vec2 q[4], float alpha) {
  auto& g = static_cast<const TextGraphic&>(*item.graphic.get());
  std::string text = g.displayedText();
  if (text.empty() || g.color.a * alpha <= 0.004f) return;
  float lineSpacing = 1;
  float size = FontSizeOf(g, lineSpacing);
  // Canvas units to screen pixels: the rectangle's drawn width over its own width.
  RectTransform* rt = g.rectTransform();
  Rect own = rt ? rt->rect() : Rect{};
  float k = own.width > 0 ? Vec2::Distance(q[0], q[3]) / own.width : (item.canvas ? item.canvas->scaleFactor() : 1.0f);
  float px = std::max(size * k, 1.0f);
  float hx = 0, vy = 0;
  AlignmentOf(g, hx, vy);
  Rect b = BoundsOf(q);
  float scale = px / font->FontSize;
  float lineHeight = px * std::max(lineSpacing, 0.1f);

  struct Line {
    const char* begin;
    const char* end;
  };
  // Wrapped lines; a long unbreakable word still moves on.
  std::vector<Line> lines;
  const char* s = text.c_str();
  const char* end = s + text.size();
  while (s < end) {
    const char* nl = std::find(s, end, '\n');
    const char* p = s;
    if (p == nl) lines.push_back({p, p});
    while (p < nl) {
      const char* cut = b.width > 1 ? font->CalcWordWrapPositionA(scale, p, nl, b.width) : nl;
      if (cut <= p) cut = p + 1;
      const char* lineEnd = cut;
      while (lineEnd > p && (lineEnd[-1] == ' ')) --lineEnd;
      lines.push_back({p, lineEnd});
      p = cut;
      while (p < nl && *p == ' ') ++p;
    }
    s = nl < end ? nl + 1 : end;
  }

  ImU32 col = ToU32(g.color, alpha);
  float total = lineHeight * static_cast<float>(lines.size());
  float top = (screen_.y - b.yMax()) + (b.height - total) * vy;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.begin == l.end) continue;
    float w = font->CalcTextSizeA(px, FLT_MAX, 0, l.begin, l.end).x;
    ImVec2 at{b.x + (b.width - w) * hx, top + lineHeight * static_cast<float>(i) + (lineHeight - px) / 2};
    list.AddText(font, px, at, col, l.begin, l.end);
  }
}

}  // namespace driftholm::window
