/*
 * Turns a frame's world pieces and overlays into plain DrawnThing records, and answers which
 * building picture lies under a point. WorldRecords drives the record functions in paint order:
 * pieces far to near, then overlays, then names. Pieces and overlays keep corners with a top left
 * origin, while record bounds have a lower left one, so y is flipped on the way. Nothing is kept
 * between calls.
 */
#include "game/view/DrawList.h"

#include <algorithm>
#include <cmath>

namespace driftholm::view {

// Hashes the tag (32-bit FNV-1a) to a hue at fixed saturation and value, so equal tags get equal
// colours. With h % 360 = 90, hue is 1.5 and x is half of c, which gives about (157, 217, 98).
std::uint32_t TagColour(std::string_view tag) {
  std::uint32_t h = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended, which would change the hash where
  // char is signed.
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
  auto ch = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  return Rgba(ch(r + m), ch(g + m), ch(b + m), 255);
}

void WorldPiece::Renew() {
  // A string field missing from this list would still be reset, but its buffer would be lost.
  static constexpr std::string WorldPiece::*kTexts[] = {&WorldPiece::path, &WorldPiece::tag,  &WorldPiece::name,
                                                        &WorldPiece::sprite, &WorldPiece::prop, &WorldPiece::head,
                                                        &WorldPiece::job,  &WorldPiece::label};
  WorldPiece fresh;
  for (std::string WorldPiece::*text : kTexts) {
    (fresh.*text).swap(this->*text);
    (fresh.*text).clear();
  }
  *this = std::move(fresh);
}

const char* KindName(DrawnThing::Kind k) {
  switch (k) {
    case DrawnThing::Kind::WorldObject: return "world";
    case DrawnThing::Kind::Survivor: return "survivor";
    case DrawnThing::Kind::Label: return "label";
    case DrawnThing::Kind::Image: return "image";
    case DrawnThing::Kind::Text: return "text";
    default: return "graphic";
  }
}

// Walks the hits backwards because the nearest comes last. A box 100 wide at x = 200 accepts x
// from 220 to 280. The result points into `hits`, so it lasts only while that vector is unchanged.
const BuildingHit* BuildingDrawnAt(const std::vector<BuildingHit>& hits, engine::Vec2 at) {
  // The middle of the picture, where the building is drawn, not its empty corners.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    const engine::Rect& r = it->box;
    const float mx = r.width * 0.2f, my = r.height * 0.1f;
    if (at.x >= r.x + mx && at.x <= r.xMax() - mx && at.y >= r.y + my && at.y <= r.yMax() - my) return &*it;
  }
  return nullptr;
}

DrawnThing PieceRecord(const WorldPiece& p) {
  DrawnThing d;
  d.kind = p.kind == WorldPiece::Kind::Survivor ? DrawnThing::Kind::Survivor : DrawnThing::Kind::WorldObject;
  d.path = p.path;
  d.tag = p.tag;
  d.name = p.name;
  d.sprite = p.sprite;
  d.job = p.job;
  d.worldSpace = true;
  d.bounds = p.box;
  return d;
}

DrawnThing OverlayRecord(const WorldOverlay& o, engine::Vec2 screen) {
  DrawnThing d;
  switch (o.kind) {
    case WorldOverlay::Kind::Bar:
      d.kind = DrawnThing::Kind::Image;
      d.sprite = "world/meter";
      d.name = "bar";
      break;
    case WorldOverlay::Kind::Bubble:
      d.kind = DrawnThing::Kind::Image;
      d.sprite = o.sprite;
      d.name = "bubble";
      break;
    case WorldOverlay::Kind::Value:
      d.kind = DrawnThing::Kind::Text;
      d.text = o.text;
      // Red sits in the lowest byte; alpha comes from `a`, not from the packed colour.
      d.color = {static_cast<float>(o.colour & 0xFF) / 255.0f, static_cast<float>((o.colour >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((o.colour >> 16) & 0xFF) / 255.0f, o.a};
      d.name = "value";
      break;
  }
  d.path = (o.owner.empty() ? std::string("WorldLabels") : o.owner) + "/" + d.name;
  d.worldSpace = true;
  // On a screen 1334 high, lo.y = 100 and hi.y = 140 give y = 1194 and height 40.
  d.bounds = {o.lo.x, screen.y - o.hi.y, o.hi.x - o.lo.x, o.hi.y - o.lo.y};
  return d;
}

// Appends to `out` without clearing it.
void WorldRecords(const WorldFrame& frame, std::vector<DrawnThing>& out) {
  for (const std::uint32_t i : frame.order) {
    if (frame.pieces[i].onScreen) out.push_back(PieceRecord(frame.pieces[i]));
  }
  const engine::Vec2 screen = frame.view.screenSize;
  for (const WorldOverlay& o : frame.overlays) {
    if (o.onScreen && (o.kind != WorldOverlay::Kind::Value || !o.text.empty())) out.push_back(OverlayRecord(o, screen));
  }
  // The names, each where its foot goes before it is measured and kept clear of the others.
  for (const std::uint32_t i : frame.order) {
    const WorldPiece& p = frame.pieces[i];
    if (!p.onScreen || p.label.empty()) continue;
    // With lo.y = 400, height 200 and labelAt 0.3, the foot is 460 from the top, so y is 874 on a
    // 1334 screen.
    out.push_back(LabelRecord(p, {p.at.screen.x, screen.y - (p.lo.y + p.height * p.labelAt), 0, kLabelPixels + 10}));
  }
}

DrawnThing LabelRecord(const WorldPiece& p, engine::Rect box) {
  DrawnThing d;
  d.kind = DrawnThing::Kind::Label;
  d.path = p.name + "/label";
  d.name = p.name;
  d.text = p.label;
  d.sprite = "world/label";
  d.worldSpace = true;
  d.bounds = box;
  return d;
}

}  // namespace driftholm::view
