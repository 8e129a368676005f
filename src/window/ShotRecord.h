#pragma once
// The record of a drawn frame, as the screenshot's FILE.json holds it: the screen, the picture's
// size, the sea colour, the camera, what was drawn where (with each text's colour, the box its
// glyphs fill and whether they overflow their own box) and the language the texts came from.
#include <nlohmann/json.hpp>

#include "window/FramePainter.h"

namespace driftholm::window {

// `imageWidth` and `imageHeight` are the picture's pixels (the renderer's output).
nlohmann::json ShotRecord(const FramePainter& painter, int imageWidth, int imageHeight);

}  // namespace driftholm::window
