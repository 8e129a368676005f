#include "window/ShotRecord.h"

#include "game/view/FrameRecord.h"
#include "game/view/WorldScene.h"

namespace driftholm::window {

nlohmann::json ShotRecord(const FramePainter& painter, int imageWidth, int imageHeight) {
  view::FrameRecord record;
  record.logical = painter.logical();
  record.clear = painter.drawer().view().background;
  record.fromCamera = painter.drawer().view().fromCamera;
  record.drawn = painter.drawer().drawn();
  // The pack the texts were drawn in, so a check can hold them to it.
  record.language = view::LanguageShown();
  nlohmann::json j = view::ToJson(record);
  j["image"] = {imageWidth, imageHeight};
  j["fontHasChinese"] = painter.fonts().hasCjk();
  return j;
}

}  // namespace driftholm::window
