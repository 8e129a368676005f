#pragma once
// Paints the world of a frame as the view lays it out: the moving sea, the raft, each piece
// (building, survivor, decor) with its picture, what floats over the survivors, and the names
// over the buildings, kept clear of each other.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "game/view/DrawList.h"
#include "game/view/WorldScene.h"
#include "window/DrawnThing.h"
#include "window/Fonts.h"
#include "window/LabelLayout.h"
#include "window/SpriteDraw.h"

namespace driftholm::window {

using view::ViewPoint;
using view::WorldView;

class WorldPainter {
 public:
  // Lays the world out (the view walks the scene, with the records when `records`), and hands the
  // label texts to the font before drawing.
  void Prepare(const WorldView& view, double seconds, engine::Vec2 pointer, FontSet& fonts, bool records);
  void Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn);

  const view::WorldScene& scene() const { return scene_; }
  const view::WorldFrame& frame() const { return scene_.frame(); }
  // The buildings drawn this frame, far to near, for taps on their pictures.
  const std::vector<view::BuildingHit>& buildings() const { return scene_.frame().buildings; }

 private:
  void DrawOverlays(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const;
  void DrawDebugLines(ImDrawList& list, bool record, std::vector<DrawnThing>& drawn) const;
  void DrawSea(const SpritePen& pen);
  void DrawRaft(const SpritePen& pen);
  ImVec2 ToImGui(engine::Vec2 p) const { return {p.x, scene_.frame().view.screenSize.y - p.y}; }
  ImVec2 Ground(float x, float z) const { return ToImGui(scene_.frame().view.Project({x, 0, z}).screen); }

  view::WorldScene scene_;
  std::vector<LabelBox> boxes_;
  std::vector<std::size_t> labelled_;  // piece index per box
};

}  // namespace driftholm::window
