#pragma once
// Paints what the cameras other than the raft's see (the ice-fishing game's camera), as the view
// lists it: each one's background, then its pictures and texts.
#include <string>
#include <vector>

#include <imgui.h>

#include "game/view/CameraViews.h"
#include "window/DrawnThing.h"
#include "window/Fonts.h"
#include "window/SpriteDraw.h"

namespace driftholm::window {

class CameraPainter {
 public:
  void Prepare(engine::Vec2 screen, FontSet& fonts);
  void Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const;
  // Some camera covered the whole screen with its background.
  bool drewAny() const { return !views_.empty(); }

  const std::vector<view::CameraView>& views() const { return views_; }

 private:
  std::vector<view::CameraView> views_;
  engine::Vec2 screen_{750, 1334};
};

}  // namespace driftholm::window
