#include "window/WorldPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Debug.h"
#include "window/FigureCache.h"

namespace driftholm::window {

using namespace engine;
using view::WorldOverlay;
using view::WorldPiece;

static_assert(view::Rgba(1, 2, 3, 4) == IM_COL32(1, 2, 3, 4), "the view packs colours as the painter does");

namespace {

// A steady number per name, for phases and jitter that do not flicker between frames.
std::uint32_t CellHash(int x, int z) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}
float CellUnit(std::uint32_t h) { return static_cast<float>(h % 10000u) / 10000.0f; }

// How far the raft's near logs hang below its deck, in world units.
constexpr float kRaftEdge = 0.7f;

bool Overlaps(const ImVec2& alo, const ImVec2& ahi, const ImVec2& blo, const ImVec2& bhi) {
  return alo.x < bhi.x && blo.x < ahi.x && alo.y < bhi.y && blo.y < ahi.y;
}

}  // namespace

void WorldPainter::Prepare(const WorldView& view, double seconds, Vec2 pointer, FontSet& fonts, bool records) {
  scene_.Build(view, seconds, pointer, records);
  for (const WorldPiece& p : scene_.frame().pieces) {
    if (!p.label.empty()) fonts.Want(p.label);
  }
  for (const WorldOverlay& o : scene_.frame().overlays) {
    if (o.kind == WorldOverlay::Kind::Value) fonts.Want(o.text);
  }
}

void WorldPainter::DrawOverlays(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const {
  ImDrawList& list = *pen.list;
  const Vec2 screen = scene_.frame().view.screenSize;
  for (const WorldOverlay& o : scene_.frame().overlays) {
    if (!o.onScreen) continue;
    ImVec2 lo{o.lo.x, o.lo.y}, hi{o.hi.x, o.hi.y};
    const ImVec2 c = ToImGui(o.screen);
    bool art = true;
    switch (o.kind) {
      case WorldOverlay::Kind::Bar: {
        // Hunger over stamina, each a fill in its track.
        const float w = o.w, h = o.h;
        const ImU32 fills[2] = {IM_COL32(245, 160, 60, 255), IM_COL32(90, 180, 245, 255)};
        const float values[2] = {o.a, o.b};
        pen.Fill(lo, hi, IM_COL32(20, 24, 32, 200), 3);
        for (int i = 0; i < 2; ++i) {
          ImVec2 blo{c.x - w / 2, c.y + static_cast<float>(i) * (h + 1)}, bhi{c.x + w / 2, blo.y + h};
          // A white meter tinted per meter, rounded at both ends at any fill.
          if (values[i] > 0) pen.DrawSliced("world/meter", blo, {blo.x + std::max(w * values[i], h), bhi.y}, fills[i], h / 16);
        }
        break;
      }
      case WorldOverlay::Kind::Bubble: {
        const float w = o.w, h = o.h;
        pen.Draw("world/bubble", lo, hi, IM_COL32_WHITE);
        const float e = w * 0.55f;
        art = pen.Draw(o.sprite, {c.x - e / 2, lo.y + h * 0.12f}, {c.x + e / 2, lo.y + h * 0.12f + e}, IM_COL32_WHITE);
        break;
      }
      case WorldOverlay::Kind::Value: {
        if (!pen.font || o.text.empty()) continue;
        const float size = 20;
        ImVec2 ts = pen.font->CalcTextSizeA(size, FLT_MAX, 0, o.text.c_str(), o.text.c_str() + o.text.size());
        lo = {c.x - ts.x / 2, c.y - ts.y / 2};
        hi = {lo.x + ts.x, lo.y + ts.y};
        list.AddText(pen.font, size, {lo.x + 1, lo.y + 1.5f}, WithAlpha(IM_COL32(0, 0, 0, 255), 0.6f * o.a), o.text.c_str(),
                     o.text.c_str() + o.text.size());
        list.AddText(pen.font, size, lo, WithAlpha(o.colour, o.a), o.text.c_str(), o.text.c_str() + o.text.size());
        break;
      }
    }
    if (record) {
      DrawnThing d = view::OverlayRecord(o, screen);
      d.placeholder = !art;
      if (o.kind == WorldOverlay::Kind::Value) {
        d.bounds = {lo.x, screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
        d.ink = d.bounds;
      }
      drawn.push_back(std::move(d));
    }
  }
}

void WorldPainter::DrawSeaBase(const SpritePen& pen) const {
  const WorldView& view = scene_.frame().view;
  ImDrawList& list = *pen.list;
  const Vec2 screen = view.screenSize;
  // Deeper water far off, lighter near the camera.
  const auto bg = [&](float k) {
    auto ch = [&](float v) { return static_cast<unsigned>(std::lround(std::clamp(v * k, 0.0f, 1.0f) * 255)); };
    return IM_COL32(ch(view.background.r), ch(view.background.g), ch(view.background.b), 255);
  };
  // In flat bands: a software renderer fills plain rectangles far faster than shaded triangles.
  constexpr int kBands = 24;
  for (int i = 0; i < kBands; ++i) {
    const float k = 0.8f + 0.38f * static_cast<float>(i) / (kBands - 1);
    list.AddRectFilled({0, screen.y * static_cast<float>(i) / kBands}, {screen.x, screen.y * static_cast<float>(i + 1) / kBands + 1}, bg(k));
  }
}

void WorldPainter::DrawWaves(const SpritePen& pen, const Boxes& keepOffToo) const {
  const WorldView& view = scene_.frame().view;
  const double seconds = scene_.frame().seconds;
  const bool haveRaft = scene_.frame().haveRaft;
  const float* raft = scene_.frame().raft;
  const Vec2 screen = view.screenSize;
  // The raft's picture on the screen, its hanging edge included: the crests keep off it, so they
  // may be drawn over the still picture without crossing the deck.
  Boxes keepOff;
  if (haveRaft) {
    ImVec2 rlo{FLT_MAX, FLT_MAX}, rhi{-FLT_MAX, -FLT_MAX};
    for (const ImVec2 c : {Ground(raft[0], raft[1]), Ground(raft[2], raft[1]), Ground(raft[0], raft[3]), Ground(raft[2], raft[3])}) {
      rlo = {std::min(rlo.x, c.x), std::min(rlo.y, c.y)};
      rhi = {std::max(rhi.x, c.x), std::max(rhi.y, c.y + kRaftEdge * view.PixelsPerUnit())};
    }
    keepOff.emplace_back(rlo, rhi);
  }
  keepOff.insert(keepOff.end(), keepOffToo.begin(), keepOffToo.end());
  // Wave crests on a grid of the sea plane around the point the view centres on; they bob and drift.
  Vec3 fwd = view.rotation * Vec3{0, 0, 1};
  Vec3 centre = view.position;
  if (std::fabs(fwd.y) > 1e-3f) centre = view.position + fwd * (-view.position.y / fwd.y);
  const float ppu = view.PixelsPerUnit();
  const float reach = view.orthographicSize * 1.8f + 6;
  const float cell = 4.5f;
  const float t = static_cast<float>(seconds);
  const int n = static_cast<int>(std::ceil(reach / cell));
  const int cx = static_cast<int>(std::floor(centre.x / cell)), cz = static_cast<int>(std::floor(centre.z / cell));
  for (int iz = cz - n; iz <= cz + n; ++iz) {
    for (int ix = cx - n; ix <= cx + n; ++ix) {
      const std::uint32_t h = CellHash(ix, iz);
      const float phase = CellUnit(h) * 6.283f;
      float x = (static_cast<float>(ix) + CellUnit(h * 7u)) * cell + 0.8f * std::sin(t * 0.35f + phase);
      float z = (static_cast<float>(iz) + CellUnit(h * 13u)) * cell;
      if (haveRaft && x > raft[0] - 0.5f && x < raft[2] + 0.5f && z > raft[1] - 0.5f && z < raft[3] + 0.5f) continue;
      ViewPoint p = view.Project({x, 0, z});
      if (p.screen.x < -60 || p.screen.x > screen.x + 60 || p.screen.y < -30 || p.screen.y > screen.y + 30) continue;
      const float a = 0.25f + 0.45f * (0.5f + 0.5f * std::sin(t * 1.3f + phase));
      const float w = (1.1f + 0.6f * CellUnit(h * 31u)) * ppu;
      ImVec2 c = ToImGui(p.screen);
      const ImVec2 lo{c.x - w / 2, c.y - w * 0.19f}, hi{c.x + w / 2, c.y + w * 0.19f};
      if (std::any_of(keepOff.begin(), keepOff.end(), [&](const auto& k) { return Overlaps(lo, hi, k.first, k.second); })) continue;
      pen.Draw("world/sea_wave", {c.x - w / 2, c.y - w * 0.19f}, {c.x + w / 2, c.y + w * 0.19f}, WithAlpha(IM_COL32_WHITE, a));
    }
  }
}

void WorldPainter::DrawFoam(const SpritePen& pen, const Boxes& keepOff) const {
  const float* raft = scene_.frame().raft;
  if (!scene_.frame().haveRaft) return;
  const float x0 = raft[0], z0 = raft[1], x1 = raft[2], z1 = raft[3];
  const float t = static_cast<float>(scene_.frame().seconds);
  const float ppu = scene_.frame().view.PixelsPerUnit();
  // Foam where the sea meets the raft.
  for (float x = x0; x <= x1; x += 1.6f) {
    for (float z : {z0 - 0.3f, z1 + 0.3f}) {
      ImVec2 c = Ground(x + 0.3f * std::sin(t + x), z);
      float r = (0.38f + 0.12f * std::sin(t * 2 + x)) * ppu;
      const ImVec2 lo{c.x - r, c.y - r * 0.4f}, hi{c.x + r, c.y + r * 0.4f};
      if (std::any_of(keepOff.begin(), keepOff.end(), [&](const auto& k) { return Overlaps(lo, hi, k.first, k.second); })) continue;
      pen.Draw("world/foam", {c.x - r, c.y - r * 0.4f}, {c.x + r, c.y + r * 0.4f}, IM_COL32(235, 248, 255, 110));
    }
  }
}

// The raft lies still, as the buildings on it do: it is part of the picture painted once.
void WorldPainter::DrawRaft(const SpritePen& pen) const {
  const WorldView& view = scene_.frame().view;
  const bool haveRaft = scene_.frame().haveRaft;
  const float* raft = scene_.frame().raft;
  if (!haveRaft) return;
  const float tile = 3.0f;
  const float x0 = raft[0], z0 = raft[1], x1 = raft[2], z1 = raft[3];
  const float ppu = view.PixelsPerUnit();
  // The near edge's logs hang below the deck.
  const float edge = kRaftEdge * ppu;
  for (float x = x0; x < x1 - 1e-3f; x += tile) {
    const float xe = std::min(x + tile, x1);
    ImVec2 a = Ground(x, z0), b = Ground(xe, z0);
    ImVec2 q[4] = {{a.x, a.y + edge}, a, b, {b.x, b.y + edge}};
    pen.DrawQuad("world/raft_edge", q, IM_COL32_WHITE, 0, 0, (xe - x) / tile, 1);
  }
  // The deck: plain planks with their seams, drawn as fills (the texture's look, at a fraction of
  // the cost of stretching it over half the screen).
  ImDrawList& list = *pen.list;
  ImVec2 q[4] = {Ground(x0, z0), Ground(x0, z1), Ground(x1, z1), Ground(x1, z0)};
  list.AddQuadFilled(q[0], q[1], q[2], q[3], IM_COL32(185, 138, 85, 255));
  const float plank = 0.75f;
  int row = 0;
  for (float z = z0 + plank; z < z1 - 1e-3f; z += plank, ++row) {
    ImVec2 a = Ground(x0, z), b = Ground(x1, z);
    list.AddLine(a, b, IM_COL32(138, 97, 54, 255), std::max(1.5f, ppu * 0.07f));
    // Seams where one plank ends and the next begins, staggered row by row.
    for (float x = x0 + (row % 2 ? 1.4f : 3.1f); x < x1; x += 3.4f) {
      ImVec2 s0 = Ground(x, z), s1 = Ground(x, z - plank);
      list.AddLine(s0, s1, IM_COL32(154, 109, 64, 255), std::max(1.0f, ppu * 0.05f));
    }
  }
  ImVec2 lo{std::min(q[0].x, q[1].x), std::min(q[1].y, q[2].y)}, hi{std::max(q[2].x, q[3].x), std::max(q[0].y, q[3].y)};
  list.AddRect(lo, hi, IM_COL32(90, 60, 32, 255), 0, 0, std::max(2.0f, ppu * 0.1f));
  (void)tile;
}

bool WorldPainter::DrawPiece(const SpritePen& pen, const WorldPiece& p) const {
  const ImVec2 lo{p.lo.x, p.lo.y}, hi{p.hi.x, p.hi.y};
  ImU32 tint = WithAlpha(p.kind == WorldPiece::Kind::Survivor ? IM_COL32_WHITE : p.tint, p.alpha);
  if (p.hovered && p.kind == WorldPiece::Kind::Building) tint = Mix(tint, IM_COL32(255, 250, 220, 255), 0.18f);
  if (p.kind == WorldPiece::Kind::Unknown) {
    pen.Placeholder(p.name, lo, hi, tint);
    return false;
  }
  if (p.kind != WorldPiece::Kind::Survivor) return pen.Draw(p.sprite, lo, hi, tint);
  // The body, then the shirt in the job's colour over it, its face, then what it carries; all
  // mirrored when it heads left, so the tool leads the way it walks.
  const bool m = p.mirrored;
  const float w = p.width, h = p.height;
  using L = FigureLayout;
  const ImU32 shirt = WithAlpha(p.tint, 0.92f);
  // A survivor shown whole is one picture made of its layers (only the body fades, so a fading
  // one draws in layers). The cache asks for the parts' art only when it composes a picture.
  if (pen.cache && p.alpha >= 1) {
    const Figure f = pen.cache->figures().Get({p.sprite, p.head, p.prop, shirt}, h);
    if (f) {
      const float x0 = m ? hi.x - w * f.across : lo.x, x1 = m ? hi.x : lo.x + w * f.across;
      const ImVec2 q[4] = {{x0, hi.y}, {x0, lo.y}, {x1, lo.y}, {x1, hi.y}};
      pen.DrawTexture(f.texture, q, tint, m ? 1.0f : 0.0f, 0, m ? 0.0f : 1.0f, 1);
      return true;
    }
  }
  auto draw = [&](const std::string& key, ImVec2 a, ImVec2 b, ImU32 col, float v0 = 0, float v1 = 1) {
    const ImVec2 q[4] = {{a.x, b.y}, a, {b.x, a.y}, b};
    return pen.DrawQuad(key, q, col, m ? 1.0f : 0.0f, v0, m ? 0.0f : 1.0f, v1);
  };
  const bool face = !p.head.empty() && pen.cache && pen.cache->HasArt(p.head);
  const bool art = draw(p.sprite, lo, hi, tint);
  pen.Fill({lo.x + w * L::kShirtX0, lo.y + h * L::kShirtY0}, {lo.x + w * L::kShirtX1, lo.y + h * L::kShirtY1}, shirt, w * L::kShirtRounding);
  if (face) {
    const float x0 = lo.x + w * L::kFaceX0, y0 = lo.y + h * L::kFaceY0;
    draw(p.head, {x0, y0}, {x0 + w * L::kFaceW, y0 + h * L::kFaceH}, IM_COL32_WHITE, 1 - L::kFaceRows, 1);
  }
  if (!p.prop.empty()) {
    const float pw = w * L::kPropW, ph = pw * L::kPropAspect;
    const ImVec2 plo{m ? lo.x + w * (1 - L::kPropX0) - pw : lo.x + w * L::kPropX0, lo.y + h * L::kPropY0};
    draw(p.prop, plo, {plo.x + pw, plo.y + ph}, IM_COL32_WHITE);
  }
  return art;
}

void WorldPainter::SortStill() {
  const view::WorldFrame& frame = scene_.frame();
  still_.assign(frame.pieces.size(), false);
  stillBoxes_.clear();
  // Far to near: a building with something moving behind it is drawn in its turn with the moving
  // things, so it still hides them; the rest go under all. The raft's plots keep buildings apart,
  // so one building is not weighed against another.
  // One that had something behind it stays with the moving things a while, so a walker at its
  // edge does not have the picture painted again every frame.
  ++frames_;
  Boxes moving;
  for (const std::uint32_t i : frame.order) {
    const WorldPiece& p = frame.pieces[i];
    if (!p.onScreen) continue;
    const ImVec2 lo{p.lo.x, p.lo.y}, hi{p.hi.x, p.hi.y};
    if (!Still(p)) {
      moving.emplace_back(lo, hi);
      continue;
    }
    long long& until = movingUntil_[p.path];
    if (std::any_of(moving.begin(), moving.end(), [&](const auto& m) { return Overlaps(lo, hi, m.first, m.second); })) {
      until = frames_ + kStayMovingFrames;
    }
    if (frames_ >= until) {
      still_[i] = true;
      stillBoxes_.emplace_back(lo, hi);
    }
  }
}

std::uint64_t WorldPainter::StillKey() const {
  const view::WorldFrame& frame = scene_.frame();
  const WorldView& v = frame.view;
  LayerKey key;
  key.Add(v.screenSize);
  key.Add(v.position);
  key.Add(v.rotation);
  key.Add(v.orthographicSize);
  key.Add(v.background);
  key.Add(frame.haveRaft);
  for (int i = 0; i < 4; ++i) key.Add(frame.raft[i]);
  for (const std::uint32_t i : frame.order) {
    const WorldPiece& p = frame.pieces[i];
    if (!p.onScreen || !still_[i]) continue;
    key.Bytes(p.sprite.data(), p.sprite.size());
    key.Add(p.lo);
    key.Add(p.hi);
    key.Add(p.tint);
    key.Add(p.alpha);
    key.Add(p.hovered);
  }
  return key.h;
}

void WorldPainter::Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn, StaticLayer* layer) {
  const view::WorldFrame& frame = scene_.frame();
  ImDrawList& list = *pen.list;
  const Vec2 screen = frame.view.screenSize;
  // A camera that draws nothing (the raft culled behind a full-screen game) shows no sea either.
  const bool sea = DrawsSea();
  // The still picture: the sea's base, the raft and the buildings, painted when they change.
  if (!sea || (layer && !layer->texture())) layer = nullptr;
  SortStill();
  SpritePen still = pen;
  bool paintStill = false;
  if (layer) {
    paintStill = layer->Begin(StillKey());
    still.list = &layer->list();
  }
  // Art still being made leaves the picture to be painted again next frame.
  auto stillDraw = [&](auto&& draw) {
    const long long before = pen.cache ? pen.cache->waiting() : 0;
    const auto drew = draw();
    if (layer && pen.cache && pen.cache->waiting() != before) layer->MarkIncomplete();
    return drew;
  };
  if (sea) {
    if (!layer || paintStill) {
      DrawSeaBase(still);
      if (!layer) DrawWaves(pen, stillBoxes_);
      stillDraw([&] { DrawRaft(still); return true; });
    }
    if (layer) {
      list.AddImage(layer->texture(), {0, 0}, {screen.x, screen.y});
      layer->CoversScreen();
      DrawWaves(pen, stillBoxes_);
    }
    // The sea's moving things keep off the still buildings, which lie under them.
    DrawFoam(pen, stillBoxes_);
  }
  boxes_.clear();
  labelled_.clear();
  for (const std::uint32_t i : frame.order) {
    const WorldPiece& p = frame.pieces[i];
    if (!p.onScreen) continue;
    const ImVec2 g = ToImGui(p.at.screen);
    const ImVec2 lo{p.lo.x, p.lo.y}, hi{p.hi.x, p.hi.y};
    const bool hovered = p.hovered;
    bool art = true;
    if (layer && still_[i]) {
      if (paintStill) art = stillDraw([&] { return DrawPiece(still, p); });
    } else {
      art = DrawPiece(pen, p);
    }
    if (record) {
      DrawnThing d = view::PieceRecord(p);
      d.placeholder = !art;
      drawn.push_back(std::move(d));
    }
    if (!p.label.empty()) {
      const float size = view::kLabelPixels;
      ImVec2 ts = pen.font ? pen.font->CalcTextSizeA(size, FLT_MAX, 0, p.label.c_str(), p.label.c_str() + p.label.size()) : ImVec2{0, 0};
      const float w = ts.x + 24, h = size + 10;
      // Just over the roof: the pictures grow taller with the level.
      const float top = lo.y + p.height * p.labelAt;
      LabelBox box;
      box.rect = {g.x - w / 2, screen.y - top, w, h};
      box.hovered = hovered;
      boxes_.push_back(box);
      labelled_.push_back(i);
    }
  }
  DrawOverlays(pen, record, drawn);
  DrawDebugLines(list, record, drawn);
  // Names over the buildings, nearest first so the front row keeps its places.
  std::vector<std::size_t> order(boxes_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes_[a].rect.y < boxes_[b].rect.y; });
  std::vector<LabelBox> sorted;
  sorted.reserve(order.size());
  for (std::size_t i : order) sorted.push_back(boxes_[i]);
  LayOutLabels(sorted, 4, 90);
  // The labels never overlap: all their boards first, then all their names, two batches.
  for (const LabelBox& b : sorted) {
    if (b.shown) pen.DrawSliced("world/label", {b.rect.x, screen.y - b.rect.yMax()}, {b.rect.xMax(), screen.y - b.rect.y}, IM_COL32_WHITE, 0.8f);
  }
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const LabelBox& b = sorted[k];
    if (!b.shown) continue;
    const WorldPiece& p = frame.pieces[labelled_[order[k]]];
    ImVec2 lo{b.rect.x, screen.y - b.rect.yMax()};
    if (pen.font) {
      const float size = view::kLabelPixels;
      ImVec2 at{lo.x + 12, lo.y + 5};
      list.AddText(pen.font, size, {at.x + 1, at.y + 1.5f}, IM_COL32(0, 0, 0, 170), p.label.c_str(), p.label.c_str() + p.label.size());
      list.AddText(pen.font, size, at, IM_COL32(255, 255, 255, 255), p.label.c_str(), p.label.c_str() + p.label.size());
    }
    if (record) {
      DrawnThing d = view::LabelRecord(p, b.rect);
      d.ink = {b.rect.x + 12, b.rect.y + 5, b.rect.width - 24, view::kLabelPixels};
      drawn.push_back(std::move(d));
    }
  }
}

// The lines components drew for the developer this frame, over the world and under its labels.
void WorldPainter::DrawDebugLines(ImDrawList& list, bool record, std::vector<DrawnThing>& drawn) const {
  const WorldView& view = scene_.frame().view;
  const auto lines = engine::Debug::Lines();
  if (lines.empty()) return;
  Rect box{};
  bool first = true;
  for (const engine::DebugLine& l : lines) {
    const Vec2 a = view.Project(l.start).screen, b = view.Project(l.end).screen;
    list.AddLine(ToImGui(a), ToImGui(b), ImGui::ColorConvertFloat4ToU32({l.color.r, l.color.g, l.color.b, l.color.a}), 2.0f);
    if (!record) continue;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    if (first) {
      box = {x0, y0, x1 - x0, y1 - y0};
      first = false;
    } else {
      const float lx = std::min(box.x, x0), ly = std::min(box.y, y0);
      box = {lx, ly, std::max(box.xMax(), x1) - lx, std::max(box.yMax(), y1) - ly};
    }
  }
  if (record) {
    DrawnThing d;
    d.kind = DrawnThing::Kind::Other;
    d.path = "debug/lines";
    d.name = "debug lines";
    d.text = std::to_string(lines.size());
    d.worldSpace = true;
    d.bounds = box;
    drawn.push_back(std::move(d));
  }
}

}  // namespace driftholm::window