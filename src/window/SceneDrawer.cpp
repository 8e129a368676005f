/*
 * Turns a frame's interface pieces into ImGui shapes and text, on top of the world and the camera
 * pictures that its painters draw. Prepare gathers the pieces and scroll bars and tells the fonts
 * which glyphs they need; Draw then walks the same lists, so it must follow Prepare within the
 * frame. Pieces hold engine coordinates with y running up, and ToImGui flips them against the
 * screen height that Prepare stored. While recording is on, shown pieces marked for it also leave
 * entries in drawn_, which Prepare empties.
 */
#include "window/SceneDrawer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Runtime.h"
#include "game/view/Interface.h"
#include "game/view/WorldScene.h"

namespace driftholm::window {

// The window draws and feeds the engine's own objects.
using namespace engine;
using view::BoundsOf;

namespace {

// `alpha` scales only the colour's own alpha; channels are clamped before rounding, so 0.5 becomes
// 128 and 1.2 becomes 255.
ImU32 ToU32(Color c, float alpha) {
  auto ch = [](float v) { return static_cast<unsigned>(std::lround(Clamp01(v) * 255.0f)); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The sprite's short name: its last path part without the extension.
std::string_view SpriteLabel(std::string_view key) {
  if (auto slash = key.find_last_of('/'); slash != std::string_view::npos) key.remove_prefix(slash + 1);
  // A dot in first place is not taken for an extension, so such a name is kept whole instead of
  // becoming empty.
  if (auto dot = key.rfind('.'); dot != std::string_view::npos && dot > 0) key = key.substr(0, dot);
  return key;
}

// Corners run from the lower left up and round to the lower right; sides may be off by less than a
// hundredth of a pixel.
bool AxisAligned(const Vec2 q[4]) {
  constexpr float e = 0.01f;
  return std::fabs(q[0].x - q[1].x) < e && std::fabs(q[1].y - q[2].y) < e && std::fabs(q[2].x - q[3].x) < e &&
         std::fabs(q[3].y - q[0].y) < e;
}

// Where a ray from `c` along `d` leaves the box [0,w]x[0,h] (c inside or on its edge).
Vec2 ExitPoint(Vec2 c, Vec2 d, float w, float h) {
  // The nearest wall ahead wins: from (50, 20) in a 100 by 40 box along (0.6, 0.8), x allows 83.3
  // and y allows 25, so the ray leaves at (65, 40).
  float t = FLT_MAX;
  // The small threshold matters for rays along a wall: a cosine of 90 degrees can come out just
  // below zero, and from x = 0 it would otherwise give t = 0 and fold the point back onto `c`.
  if (d.x > 1e-6f) t = std::min(t, (w - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (h - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  if (t == FLT_MAX) t = 0;
  return c + d * t;
}

}  // namespace

ImU32 SceneDrawer::clear() const { return ToU32(view_.background, 1); }

ImU32 SceneDrawer::TagColor(std::string_view tag) { return view::TagColour(tag); }

void SceneDrawer::Prepare(FontSet& fonts, Vec2 screenSize, double seconds, Vec2 pointer) {
  screen_ = screenSize;
  view_ = WorldView::FromScene(screenSize);
  pieces_.clear();
  scrollBars_.clear();
  drawn_.clear();
  // The lists are emptied before this return, so last frame's pieces are not drawn again when no
  // runtime exists.
  if (!Runtime::TryCurrent()) return;
  // The recording flag is read here and again in Draw, so it has to be set before Prepare and left
  // alone until Draw is done.
  world_.Prepare(view_, seconds, pointer, fonts, record_);
  cameras_.Prepare(screenSize, fonts);
  world_.scene().ListInterface(pieces_, scrollBars_);
  for (const view::UiPiece& p : pieces_) {
    if (p.kind == view::UiPiece::Kind::Text) {
      fonts.Want(p.text);
    } else if (p.kind == view::UiPiece::Kind::Image) {
      // A picture may end up as a placeholder, which is given this label, so its glyphs are asked
      // for as well.
      fonts.Want(SpriteLabel(p.sprite));
    }
  }
}

void SceneDrawer::Draw(ImDrawList& list, ImFont* font, SpriteCache* sprites, StaticLayer* still) {
  // ImGui's anti-aliasing adds a soft fringe and extra vertices round shapes. The flags stay off
  // on this list after the call.
  list.Flags &= ~(ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines);
  // The sea covers the whole screen when it is drawn.
  if (!world_.DrawsSea()) list.AddRectFilled({0, 0}, {screen_.x, screen_.y}, clear());
  SpritePen pen{&list, sprites, font};
  world_.Draw(pen, record_, drawn_, still);
  cameras_.Draw(pen, record_, drawn_);
  // One pass merges both lists, which needs the bars sorted by `after`: with 2, 2 and 5, two bars
  // follow piece 2 and one follows piece 5, each below the pieces that come later.
  std::size_t bar = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    DrawItem(pen, pieces_[i]);
    for (; bar < scrollBars_.size() && scrollBars_[bar].after == i; ++bar) DrawScrollBar(pen, scrollBars_[bar]);
  }
}

void SceneDrawer::DrawScrollBar(const SpritePen& pen, const view::ScrollBarMark& bar) const {
  const Rect b = BoundsOf(bar.q);
  const float thick = 6;
  // A bar of height 208 has a track of 200; a share of 0.25 gives a thumb of 50. posY = 1 puts it
  // at the top and posY = 0 puts it 150 lower, because y is flipped.
  if (bar.vertical) {
    const float track = b.height - 8, thumb = std::max(24.0f, track * bar.shareY);
    const float top = (screen_.y - b.yMax()) + 4 + (track - thumb) * (1 - bar.posY);
    const float x = b.xMax() - thick - 3;
    pen.list->AddRectFilled({x, screen_.y - b.yMax() + 4}, {x + thick, screen_.y - b.y - 4}, IM_COL32(0, 0, 0, 40), thick / 2);
    pen.list->AddRectFilled({x, top}, {x + thick, top + thumb}, IM_COL32(255, 255, 255, 150), thick / 2);
  }
  // Across, both spaces run the same way, so posX = 0 is the left end without a flip.
  if (bar.horizontal) {
    const float track = b.width - 8, thumb = std::max(24.0f, track * bar.shareX);
    const float left = b.x + 4 + (track - thumb) * bar.posX;
    const float y = screen_.y - b.y - thick - 3;
    pen.list->AddRectFilled({b.x + 4, y}, {b.xMax() - 4, y + thick}, IM_COL32(0, 0, 0, 40), thick / 2);
    pen.list->AddRectFilled({left, y}, {left + thumb, y + thick}, IM_COL32(255, 255, 255, 150), thick / 2);
  }
}

void SceneDrawer::DrawItem(const SpritePen& pen, const view::UiPiece& p) {
  // A hidden piece leaves no record either.
  if (!p.shows) return;
  const Vec2* q = p.q;
  ImDrawList& list = *pen.list;
  if (p.clipped) {
    // The clip's upper left corner is (xMin, yMax) in engine space. The last argument intersects
    // it with the clip already in force instead of replacing it.
    list.PushClipRect(ToImGui({p.clip.xMin(), p.clip.yMax()}), ToImGui({p.clip.xMax(), p.clip.yMin()}), true);
  }
  if (p.kind == view::UiPiece::Kind::Image) {
    if (p.glow) {
      // A rare fish's picture shines, as it does in the water.
      const Rect b = BoundsOf(q);
      // A little over half the longer side: a picture 100 wide gets a glow 124 wide, 12 beyond
      // each end.
      const float r = std::max(b.width, b.height) * 0.62f;
      const ImVec2 c = ToImGui({b.x + b.width / 2, b.y + b.height / 2});
      pen.Draw("fishing_glow", {c.x - r, c.y - r}, {c.x + r, c.y + r}, ToU32(Color::white(), p.alpha));
    }
    const bool art = DrawImage(pen, p);
    if (record_ && p.recorded) {
      DrawnThing d = p.record;
      // Only a record that names a sprite can be a placeholder; a plain coloured image is complete
      // as it is.
      d.placeholder = !art && !d.sprite.empty();
      drawn_.push_back(std::move(d));
    }
  } else if (p.kind == view::UiPiece::Kind::Text) {
    const TextInk ink = DrawText(pen, p);
    if (record_ && p.recorded) {
      DrawnThing d = p.record;
      d.ink = ink.ink;
      d.cut = ink.cut;
      drawn_.push_back(std::move(d));
    }
  } else if (p.color.a * p.alpha > 0.004f) {
    // Other kinds are plain quads. They are recorded only when visible, whereas images and texts
    // are recorded even when too faint to draw.
    list.AddQuadFilled(ToImGui(q[0]), ToImGui(q[1]), ToImGui(q[2]), ToImGui(q[3]), ToU32(p.color, p.alpha));
    if (record_ && p.recorded) drawn_.push_back(p.record);
  }
  // Must match the push above, so nothing between the two may return early.
  if (p.clipped) list.PopClipRect();
}

// Settles the tint and the shadow first, then takes the first branch that fits: straight fill,
// pie, nine-sliced art, whole art, and last the shapes that stand in for a missing sprite.
bool SceneDrawer::DrawImage(const SpritePen& pen, const view::UiPiece& image) {
  const Vec2* q = image.q;
  const float alpha = image.alpha, canvasScale = image.canvasScale;
  // An alpha of 0.004 is about one step of 255. True is returned so that the record does not call
  // it a placeholder.
  if (image.color.a * alpha <= 0.004f) return true;  // a click area
  ImDrawList& list = *pen.list;
  Vec2 sq[4];
  // Only this copy moves: a positive sink lowers the picture, since y runs up, while `q` keeps the
  // piece's own place.
  for (int i = 0; i < 4; ++i) sq[i] = {q[i].x, q[i].y - image.sink};
  // Positions inside the rectangle as fractions (u right, v up) map onto the quad.
  auto at = [&](float u, float v) { return ToImGui(sq[0] + (sq[3] - sq[0]) * u + (sq[1] - sq[0]) * v); };
  // The part of the rectangle the picture covers: u from 0.1 to 0.9 in a rectangle 200 wide draws
  // 160 of it, starting 20 from the left.
  const float u0 = image.u0, v0 = image.v0, u1 = image.u1, v1 = image.v1;
  const Vec2 own = image.own;
  const std::string& key = image.sprite;
  // HasArt is a forecast that neither loads nor rasterises anything, so the pen's own answer
  // further down replaces it in the result.
  const bool hasArt = !key.empty() && pen.cache && pen.cache->HasArt(key);
  ImU32 col = Multiply(ToU32(image.color, alpha), image.lookTint);
  if (image.sink > 0 || image.lookTint != IM_COL32_WHITE) {
    // Hover lightens what the tint would darken; press darkens it.
    if (image.sink < 0) col = Mix(col, IM_COL32(255, 255, 255, 255), 0.15f);
  }
  const float fill = image.fill;
  const bool filled = image.type == view::UiPiece::Type::Filled;
  if (filled && fill <= 0) return true;
  bool art = true;
  if (image.shadow && hasArt && AxisAligned(q)) {
    // A soft shadow under a control makes it read as something to press.
    ImVec2 lo = at(u0, v1), hi = at(u1, v0);
    // The offset grows with the canvas: at scale 2 the shadow falls 8 pixels down and 2.4 to the
    // right. Controls without art draw their own shadow below.
    const float d = 4 * canvasScale;
    list.AddRectFilled({lo.x + d * 0.3f, lo.y + d}, {hi.x + d * 0.3f, hi.y + d}, IM_COL32(0, 0, 0, static_cast<int>(60 * alpha)), 12 * canvasScale);
  }
  const bool axis = AxisAligned(q);
  if (filled && fill < 1 && (image.fillMethod == view::UiPiece::FillMethod::Horizontal || image.fillMethod == view::UiPiece::FillMethod::Vertical)) {
    // One side moves and the other three stay. With u from 0 to 1 and a fill of 0.25, origin 0
    // keeps 0 to 0.25 and origin 1 keeps 0.75 to 1; vertical fills do the same from the bottom or
    // the top.
    float fu0 = u0, fu1 = u1, fv0 = v0, fv1 = v1;
    if (image.fillMethod == view::UiPiece::FillMethod::Horizontal) {
      if (image.fillOrigin == 1) fu0 = u1 - (u1 - u0) * fill; else fu1 = u0 + (u1 - u0) * fill;
    } else {
      if (image.fillOrigin == 1) fv0 = v1 - (v1 - v0) * fill; else fv1 = v0 + (v1 - v0) * fill;
    }
    if (hasArt) {
      ImVec2 p[4] = {at(fu0, fv0), at(fu0, fv1), at(fu1, fv1), at(fu1, fv0)};
      // The picture's own part is shown, not a squeezed whole.
      art = pen.DrawQuad(key, p, col, (fu0 - u0) / (u1 - u0), (fv0 - v0) / (v1 - v0), (fu1 - u0) / (u1 - u0), (fv1 - v0) / (v1 - v0));
    } else {
      list.AddQuadFilled(at(fu0, fv0), at(fu0, fv1), at(fu1, fv1), at(fu1, fv0), col);
      // A plain colour bar is complete without a sprite; a named sprite that has no art is
      // reported as missing.
      art = key.empty();
    }
  } else if (filled && fill < 1) {
    // A pie from the origin corner, edge or centre, in the rectangle's own proportions.
    using M = view::UiPiece::FillMethod;
    // Angles are worked out in the rectangle's own units, so a turned or stretched quad does not
    // bend them. The floor of 1 covers an own size of zero, since mapPt divides by w and h.
    float w = std::max(own.x, 1.0f) * (u1 - u0), h = std::max(own.y, 1.0f) * (v1 - v0);
    // The origin indexes the tables of four below, so it is held to 0 to 3.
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
      // Origins 0 to 3 start at the bottom, left, top and right. From origin 2, a clockwise fill
      // of 0.25 runs from 90 degrees to 0, which is the upper right quarter.
      static constexpr float starts[4] = {-90, 180, 90, 0};
      c = {w / 2, h / 2};
      start = starts[o];
      sweep = 360;
    }
    // With y running up, angles grow anticlockwise, so a clockwise fill counts them down.
    float dir = image.fillClockwise ? -1.0f : 1.0f;
    // One slice for at most ten degrees: a quarter of 360 gives 9 steps, thus 10 rim points and
    // the centre, the steps + 2 reserved below.
    int steps = std::max(2, static_cast<int>(std::ceil(sweep * fill / 10.0f)));
    std::vector<ImVec2> pts;
    pts.reserve(static_cast<std::size_t>(steps) + 2);
    auto mapPt = [&](Vec2 p) { return at(u0 + p.x / w * (u1 - u0), v0 + p.y / h * (v1 - v0)); };
    pts.push_back(mapPt(c));
    for (int i = 0; i <= steps; ++i) {
      float a = (start + dir * sweep * fill * static_cast<float>(i) / static_cast<float>(steps)) * kDeg2Rad;
      // The rim lies on the rectangle's border, not on a circle, so the pie reaches the picture's
      // edges.
      pts.push_back(mapPt(ExitPoint(c, {std::cos(a), std::sin(a)}, w, h)));
    }
    // A fan from the centre: each slice is convex even when the whole is not.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) list.AddTriangleFilled(pts[0], pts[i], pts[i + 1], col);
  } else if (hasArt && image.type == view::UiPiece::Type::Sliced && axis) {
    // Nine-slicing needs upright sides. The scale turns the sprite's border pixels into screen
    // pixels.
    art = pen.DrawSliced(key, at(u0, v1), at(u1, v0), col, canvasScale / image.pixelsPerUnit,
                         image.fillCenter);
  } else if (hasArt) {
    // A sliced picture on a tilted quad also lands here and is stretched whole.
    ImVec2 p[4] = {at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0)};
    art = pen.DrawQuad(key, p, col);
  } else if (image.type == view::UiPiece::Type::Sliced && !image.fillCenter) {
    // Without a centre only the frame may show, so an outline is drawn and what lies behind stays
    // visible.
    ImVec2 p[4] = {at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0)};
    list.AddPolyline(p, 4, col, ImDrawFlags_Closed, 3);
    art = key.empty();
  } else if (key.empty() && axis && image.shadow) {
    // A control without a sprite still reads as a button: rounded, with a darker lip under it.
    ImVec2 lo = at(u0, v1), hi = at(u1, v0);
    // The caps keep small buttons in shape: one 30 high and wide enough, at scale 1, gets a radius
    // of 10 instead of 12 and a lip of 5.
    const float r = std::min({12 * canvasScale, (hi.y - lo.y) / 3, (hi.x - lo.x) / 3});
    const float lip = std::min(5 * canvasScale, (hi.y - lo.y) / 6);
    // Painted from back to front: shadow, lip, face, then a highlight over the upper third.
    list.AddRectFilled({lo.x + 2, lo.y + lip + 3}, {hi.x + 2, hi.y + lip + 3}, IM_COL32(0, 0, 0, static_cast<int>(50 * alpha)), r);
    list.AddRectFilled({lo.x, lo.y + lip}, {hi.x, hi.y + lip}, Mix(col, IM_COL32(0, 0, 0, 255), 0.35f), r);
    list.AddRectFilled(lo, hi, col, r);
    list.AddRectFilled({lo.x + r * 0.6f, lo.y + lip * 0.8f}, {hi.x - r * 0.6f, lo.y + (hi.y - lo.y) * 0.32f},
                       WithAlpha(IM_COL32(255, 255, 255, 255), 0.22f * alpha), r * 0.5f);
  } else if (key.empty() && axis && image.panelWindow) {
    // A panel's window without art of its own still reads as a framed window.
    ImVec2 lo = at(u0, v1), hi = at(u1, v0);
    const float r = 18 * canvasScale, edge = std::max(2.0f, 3 * canvasScale);
    list.AddRectFilled({lo.x + 3, lo.y + 6}, {hi.x + 3, hi.y + 6}, IM_COL32(0, 0, 0, static_cast<int>(70 * alpha)), r);
    list.AddRectFilled(lo, hi, col, r);
    // The line is centred on its path, so an inset of half its width keeps it inside the window.
    list.AddRect({lo.x + edge / 2, lo.y + edge / 2}, {hi.x - edge / 2, hi.y - edge / 2}, Mix(col, IM_COL32(255, 255, 255, 255), 0.35f), r, 0, edge);
    list.AddLine({lo.x + r, lo.y + edge * 2.5f}, {hi.x - r, lo.y + edge * 2.5f}, WithAlpha(IM_COL32(255, 255, 255, 255), 0.18f * alpha), edge * 0.7f);
  } else if (key.empty() && axis && image.backsText) {
    ImVec2 lo = at(u0, v1), hi = at(u1, v0);
    // Half the shorter side gives a pill shape, until the cap of 18 scaled units leaves larger
    // backings merely rounded.
    list.AddRectFilled(lo, hi, col, std::min({(hi.y - lo.y) / 2, (hi.x - lo.x) / 2, 18 * canvasScale}));
  } else if (key.empty()) {
    // No sprite: the image is its colour.
    if (axis) list.AddRectFilled(at(u0, v1), at(u1, v0), col);
    else list.AddQuadFilled(at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0), col);
  } else {
    Rect b = BoundsOf(q);
    pen.Placeholder(SpriteLabel(key), ToImGui({b.xMin(), b.yMax()}), ToImGui({b.xMax(), b.yMin()}), col);
    art = false;
  }
  return art;
}

// Wraps the text, places the block by its alignment and measures what was drawn. Without a font,
// text or visible colour the ink stays empty and `cut` false.
SceneDrawer::TextInk SceneDrawer::DrawText(const SpritePen& pen, const view::UiPiece& g) {
  ImDrawList& list = *pen.list;
  ImFont* font = pen.font;
  TextInk ink;
  if (!font) return ink;
  const Vec2* q = g.q;
  const float alpha = g.alpha;
  const std::string& text = g.text;
  if (text.empty() || g.color.a * alpha <= 0.004f) return ink;
  const float lineSpacing = g.lineSpacing;
  const float px = std::max(g.fontSize * g.canvasScale, 1.0f);
  const float hx = g.alignX, vy = g.alignY;
  Rect b = BoundsOf(q);
  float scale = px / font->FontSize;
  // Spacing multiplies the glyph size; the floor keeps lines from falling onto one another at zero
  // spacing.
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
    // An empty line still takes up height: a text of "a", a blank line and "b" makes three
    // entries.
    if (p == nl) lines.push_back({p, p});
    while (p < nl) {
      // A box no wider than one pixel gives no useful width to wrap at, so the line runs on whole.
      const char* cut = b.width > 1 ? font->CalcWordWrapPositionA(scale, p, nl, b.width) : nl;
      // Without this step a word wider than the box could return the same place and the loop would
      // never end.
      if (cut <= p) cut = p + 1;
      const char* lineEnd = cut;
      while (lineEnd > p && (lineEnd[-1] == ' ')) --lineEnd;
      // Spaces at the break are dropped on both sides, so they do not shift centred or
      // right-aligned lines.
      lines.push_back({p, lineEnd});
      p = cut;
      while (p < nl && *p == ' ') ++p;
    }
    s = nl < end ? nl + 1 : end;
  }

  ImU32 col = ToU32(g.color, alpha);
  // Light text gets a soft dark edge so it reads over the sea, the raft and bright buttons alike.
  const bool edge = Luminance(g.color) > 0.5f && px >= 12;
  // The edge fades with the text, so a nearly clear label does not leave a dark ghost.
  const ImU32 edgeCol = IM_COL32(20, 16, 12, static_cast<int>(std::lround(150 * Clamp01(g.color.a * alpha))));
  // At 36 pixels the edge sits 2 down and 1 to the right.
  const float off = std::max(1.0f, px / 18);
  float total = lineHeight * static_cast<float>(lines.size());
  // vy = 0 sets the block at the top and 1 at the bottom. At 0.5, a block of 60 in a box of 100
  // starts 20 down, and one too tall sticks out equally at both ends.
  float top = (screen_.y - b.yMax()) + (b.height - total) * vy;
  float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;  // the glyphs' box, ImGui space
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.begin == l.end) continue;
    float w = font->CalcTextSizeA(px, FLT_MAX, 0, l.begin, l.end).x;
    ImVec2 at{b.x + (b.width - w) * hx, top + lineHeight * static_cast<float>(i) + (lineHeight - px) / 2};
    if (edge) list.AddText(font, px, {at.x + off * 0.5f, at.y + off}, edgeCol, l.begin, l.end);
    list.AddText(font, px, at, col, l.begin, l.end);
    // The ink is the union of the lines' text boxes; the dark edge is left out.
    x0 = std::min(x0, at.x);
    x1 = std::max(x1, at.x + w);
    y0 = std::min(y0, at.y);
    y1 = std::max(y1, at.y + px);
  }
  if (x1 <= x0 || y1 <= y0) return ink;
  // Back to engine space: y1, the lowest point on screen, becomes the box's lower y.
  ink.ink = {x0, screen_.y - y1, x1 - x0, y1 - y0};
  // Glyphs beyond their own box (a word longer than the line, more lines than fit) or beyond the
  // clip they are drawn in are cut for the player.
  const float slack = std::max(2.0f, px * 0.15f);
  // The slack forgives small overhangs: 3 pixels at a size of 20, and never less than 2.
  ink.cut = ink.ink.x < b.x - slack || ink.ink.xMax() > b.xMax() + slack || ink.ink.y < b.y - slack ||
            ink.ink.yMax() > b.yMax() + slack;
  if (g.clipped) {
    const Rect& c = g.clip;
    // The clip is held to one pixel, as glyphs past it are really missing from the screen.
    ink.cut = ink.cut || ink.ink.x < c.x - 1 || ink.ink.xMax() > c.xMax() + 1 || ink.ink.y < c.y - 1 || ink.ink.yMax() > c.yMax() + 1;
  }
  return ink;
}

}  // namespace driftholm::window
