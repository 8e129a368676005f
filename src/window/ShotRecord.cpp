#include "window/ShotRecord.h"

#include <cmath>

#include "game/ui/LanguageManager.h"

namespace driftholm::window {

namespace {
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

nlohmann::json RectJson(const engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }
}  // namespace

nlohmann::json ShotRecord(const FramePainter& painter, int imageWidth, int imageHeight) {
  nlohmann::json j;
  const engine::Vec2 logical = painter.logical();
  j["logical"] = {static_cast<int>(logical.x), static_cast<int>(logical.y)};
  j["image"] = {imageWidth, imageHeight};
  const ImU32 clear = painter.drawer().clear();
  j["clear"] = {(clear >> IM_COL32_R_SHIFT) & 0xFF, (clear >> IM_COL32_G_SHIFT) & 0xFF, (clear >> IM_COL32_B_SHIFT) & 0xFF};
  j["camera"] = painter.drawer().view().fromCamera;
  nlohmann::json drawn = nlohmann::json::array();
  for (const DrawnThing& d : painter.drawer().drawn()) {
    nlohmann::json e{{"kind", KindName(d.kind)}, {"path", d.path},          {"name", d.name},
                     {"tag", d.tag},             {"worldSpace", d.worldSpace}, {"rect", RectJson(d.bounds)}};
    if (!d.text.empty()) {
      e["text"] = d.text;
      auto ch = [](float v) { return static_cast<int>(std::lround(engine::Clamp01(v) * 255)); };
      e["color"] = {ch(d.color.r), ch(d.color.g), ch(d.color.b), ch(d.color.a)};
      if (d.ink.width > 0 && d.ink.height > 0) e["ink"] = RectJson(d.ink);
      if (d.cut) e["cut"] = true;
    }
    // How much of what is under a picture shows through it.
    if (d.kind == DrawnThing::Kind::Image) e["alpha"] = std::lround(engine::Clamp01(d.color.a) * 100) / 100.0;
    if (!d.sprite.empty()) e["sprite"] = d.sprite;
    if (d.placeholder) e["placeholder"] = true;
    if (!d.job.empty()) e["job"] = d.job;
    drawn.push_back(std::move(e));
  }
  j["drawn"] = std::move(drawn);
  j["fontHasChinese"] = painter.fonts().hasCjk();
  // The pack the texts were drawn in, so a check can hold them to it.
  if (!LanguageManager::IsInstanceNull()) j["language"] = ToString(LanguageManager::Instance()->NowLanguageType);
  return j;
}

}  // namespace driftholm::window
