#pragma once
// Paints the world of a frame as the view lays it out: the moving sea, the raft, each piece
// (building, survivor, decor) with its picture, what floats over the survivors, and the names
// over the buildings, kept clear of each other.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "game/view/DrawList.h"
#include "game/view/WorldScene.h"
#include "window/DrawnThing.h"
#include "window/Fonts.h"
#include "window/LabelLayout.h"
#include "window/SpriteDraw.h"
#include "window/StaticLayer.h"

namespace driftholm::window {

using view::ViewPoint;
using view::WorldView;

class WorldPainter {
 public:
  // Lays the world out (the view walks the scene, with the records when `records`), and hands the
  // label texts to the font before drawing.
  void Prepare(const WorldView& view, double seconds, engine::Vec2 pointer, FontSet& fonts, bool records);
  // With a `layer`, what does not move goes into it (painted only when it changes) and the frame
  // copies it under the moving things.
  void Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn, StaticLayer* layer = nullptr);
  // The sea is drawn this frame (it covers the whole screen).
  bool DrawsSea() const { return scene_.frame().view.fromCamera && scene_.frame().view.cullingMask != 0; }
  // What the still picture shows this frame, summed up.
  std::uint64_t StillKey() const;

  const view::WorldScene& scene() const { return scene_; }
  const view::WorldFrame& frame() const { return scene_.frame(); }
  // The buildings drawn this frame, far to near, for taps on their pictures.
  const std::vector<view::BuildingHit>& buildings() const { return scene_.frame().buildings; }

 private:
  void DrawOverlays(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const;
  void DrawDebugLines(ImDrawList& list, bool record, std::vector<DrawnThing>& drawn) const;
  void DrawSeaBase(const SpritePen& pen) const;
  // Pictures' boxes on the screen.
  using Boxes = std::vector<std::pair<ImVec2, ImVec2>>;
  // The moving sea over its base, kept off the still buildings' boxes.
  void DrawWaves(const SpritePen& pen, const Boxes& keepOff) const;
  void DrawFoam(const SpritePen& pen, const Boxes& keepOff) const;
  // Which pieces lie still under everything that moves this frame (still_), and their boxes.
  void SortStill();
  void DrawRaft(const SpritePen& pen) const;
  // A piece's picture; false when it drew as the placeholder.
  bool DrawPiece(const SpritePen& pen, const view::WorldPiece& p) const;
  static bool Still(const view::WorldPiece& p) { return p.kind == view::WorldPiece::Kind::Building; }
  ImVec2 ToImGui(engine::Vec2 p) const { return {p.x, scene_.frame().view.screenSize.y - p.y}; }
  ImVec2 Ground(float x, float z) const { return ToImGui(scene_.frame().view.Project({x, 0, z}).screen); }

  view::WorldScene scene_;
  std::vector<LabelBox> boxes_;
  std::vector<std::size_t> labelled_;  // piece index per box
  std::vector<bool> still_;
  static constexpr long long kStayMovingFrames = 90;
  long long frames_ = 0;
  std::map<std::string, long long, std::less<>> movingUntil_;  // by the piece's path
  Boxes stillBoxes_;
};

}  // namespace driftholm::window
