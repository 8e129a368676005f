/*
 * Writes a frame's record out as JSON. Each drawn thing carries its kind, path, name, tag, space
 * and box, while the other fields appear only when they hold something. A reader must therefore
 * take a missing key as empty or false.
 */
#include "game/view/FrameRecord.h"

#include <cmath>


namespace driftholm::view {

using namespace engine;

namespace {
nlohmann::json RectJson(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
// Clamps before scaling, so the result stays within 0 to 255; 0.5 gives 128.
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
      // An ink box without area means the glyphs were not measured, so it is left out.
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

}  // namespace driftholm::view
