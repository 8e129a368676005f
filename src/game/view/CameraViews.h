#pragma once
// What the cameras other than the raft's see (the ice-fishing game's camera): their background,
// then the pictures and texts standing in the world on the layers each camera draws, by sorting
// order and distance. It reads the scene and never changes it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/view/DrawList.h"

namespace driftholm::view {

struct CameraItem {
  bool text = false;
  engine::Vec2 q[4];  // bottom-left, top-left, top-right, bottom-right (top left origin)
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  std::string key;  // sprite key, or the text
  std::uint32_t colour = kWhite;
  bool glow = false;
  float pixels = 0;    // a text's height
  float align = 0.5f;  // a text's anchor across: 0 left, 0.5 centre, 1 right
  int order = 0;
  float depth = 0;
  std::string path, name;
};
struct CameraView {
  std::uint32_t background = 0;
  std::vector<CameraItem> items;
};
// Every camera but the main one that draws anything, on a screen of `screen` engine pixels.
void CameraViews(engine::Vec2 screen, std::vector<CameraView>& out);

// The box an item's quad covers (engine pixels); a text's is its estimate until it is measured.
engine::Rect CameraItemBox(const CameraItem& item, engine::Vec2 screen);
// The records the views give before they are painted.
void CameraRecords(const std::vector<CameraView>& views, engine::Vec2 screen, std::vector<DrawnThing>& out);

}  // namespace driftholm::view
