#pragma once
// What the cameras other than the raft's see (the ice-fishing game's camera): their background,
// then the pictures and texts standing in the world on the layers each camera draws, by sorting
// order and distance. It reads the scene and never changes it.
#include <string>
#include <vector>

#include <imgui.h>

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

  struct Item {
    bool text = false;
    ImVec2 q[4];  // bottom-left, top-left, top-right, bottom-right (ImGui points)
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    std::string key;  // sprite key, or the text
    ImU32 colour = IM_COL32_WHITE;
    bool glow = false;
    float pixels = 0;   // a text's height
    float align = 0.5f;  // a text's anchor across: 0 left, 0.5 centre, 1 right
    int order = 0;
    float depth = 0;
    std::string path, name;
  };
  struct View {
    ImU32 background = 0;
    std::vector<Item> items;
  };
  const std::vector<View>& views() const { return views_; }

 private:
  std::vector<View> views_;
  engine::Vec2 screen_{750, 1334};
};

}  // namespace driftholm::window
