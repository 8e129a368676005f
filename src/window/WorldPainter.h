#pragma once
// The world as a player sees it: the moving sea, the raft, each building at its level with its
// translated name, survivors with their current job, piles that grow with the stock, debris
// drifting in, and whatever else stands in the scene. It reads the scene and never changes it.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "window/DrawnThing.h"
#include "window/Fonts.h"
#include "window/LabelLayout.h"
#include "window/SpriteDraw.h"
#include "window/WorldView.h"

namespace driftholm::engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace driftholm::engine
namespace driftholm {
class BuildSceneBase;
}  // namespace driftholm

namespace driftholm::window {

class WorldPainter {
 public:
  // World units a building's picture is wide (its ground point sits near the bottom).
  static constexpr float kBuildingUnits = 6.6f;
  static constexpr float kSurvivorUnits = 1.6f;  // tall on screen, whatever the camera's tilt
  // How tall the game's own figures stand in the world: their bars float at 1.7, their bubbles
  // at 2.4. What floats over a survivor keeps that place relative to our larger picture.
  static constexpr float kFigureUnits = 1.5f;
  static constexpr float kLabelPixels = 22;      // text height of a world label

  // Walks the scene: what to draw, and the label texts (handed to the font before drawing).
  void Prepare(const WorldView& view, double seconds, engine::Vec2 pointer, FontSet& fonts);
  void Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn);

  struct Piece {
    enum class Kind { Building, Survivor, Decor, Unknown };
    Kind kind = Kind::Unknown;
    const engine::GameObject* object = nullptr;
    std::string name;   // the record's name: the object's, or owner/what for decor
    std::string sprite;
    std::string prop;   // a survivor's carried thing
    std::string head;   // a survivor's own face, hair and hat (its portrait's top)
    std::string job;    // a survivor's job as read from its animation and props
    bool walking = false;
    bool mirrored = false;  // a survivor heading left
    int level = 0;      // a building's
    ImU32 tint = IM_COL32_WHITE;
    ViewPoint at;       // the ground point
    float width = 1, height = 1;  // pixels
    engine::Vec2 anchor{0.5f, 0.9f};  // the ground point inside the picture (from its top left)
    float alpha = 1;
    std::string label;  // the translated name over it (buildings)
    float labelAt = 0.3f;  // where the label's foot sits, as a share of the picture from its top
  };
  // In the order the scene was walked; they are drawn far to near.
  const std::vector<Piece>& pieces() const { return pieces_; }

  // What stands over the survivors: their hunger and stamina bar, a bubble, floating values.
  struct Overlay {
    enum class Kind { Bar, Bubble, Value };
    Kind kind = Kind::Bar;
    engine::Vec2 screen{};
    float a = 0, b = 0;   // a bar's hunger and stamina; a bubble's scale; a value's alpha
    std::string sprite;   // a bubble's emoji
    std::string text;     // a value's text
    ImU32 colour = IM_COL32_WHITE;
    std::string owner;    // the name of the survivor it follows
  };
  const std::vector<Overlay>& overlays() const { return overlays_; }

  // The job a survivor shows, read from words in its animation and its props' names.
  struct Job {
    const char* word;
    const char* name;
    const char* prop;
    ImU32 shirt;
  };
  static const Job* JobFor(std::string_view words);
  // Whether the window would draw `o` (an object of the world, inside a building's scene or not)
  // as a labelled placeholder for want of a picture.
  static bool ShowsPlaceholder(const engine::GameObject* o, bool insideBuilding);
  // Whether the window goes on to the children of `o` (not when `o` is drawn whole, as a
  // survivor, an effect, a marker or a known piece is).
  static bool DrawsItsChildren(const engine::GameObject* o, bool insideBuilding);
  // The picture of one particle of the effect named so.
  static const char* ParticleSprite(std::string_view effect);

  // The building whose picture, as last drawn, covers `screen` (engine pixels, origin lower
  // left): the nearest such, or null. The pictures stand taller than the buildings' own tap
  // boxes, a locked building's sign above its plot.
  const engine::GameObject* BuildingDrawnAt(engine::Vec2 screen) const;

  // Where something floating at `world` over the survivor at `foot` shows beside our picture.
  engine::Vec2 OverSurvivor(const engine::Transform& foot, engine::Vec3 world) const;

 private:
  void Walk(engine::GameObject* o, bool insideBuilding);
  void AddBuilding(engine::GameObject* o, const BuildSceneBase& b);
  void AddSurvivor(engine::GameObject* o);
  void AddFigure(engine::GameObject* o);
  // A standing figure's piece at its place, the size of a survivor.
  Piece Figure(engine::GameObject* o, Piece::Kind kind) const;
  void AddParticles(engine::GameObject* o, const engine::ParticleSystem& ps);
  void AddDecor();
  void CollectOverlays(FontSet& fonts);
  void DrawOverlays(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const;
  void DrawDebugLines(ImDrawList& list, bool record, std::vector<DrawnThing>& drawn) const;
  void DrawSea(const SpritePen& pen);
  void DrawRaft(const SpritePen& pen);
  ImVec2 ToImGui(engine::Vec2 p) const { return {p.x, view_.screenSize.y - p.y}; }
  ImVec2 Ground(float x, float z) const { return ToImGui(view_.Project({x, 0, z}).screen); }

  WorldView view_;
  double seconds_ = 0;
  engine::Vec2 pointer_{-1, -1};
  std::vector<Piece> pieces_;
  std::vector<std::uint32_t> order_;  // pieces_ far to near
  std::vector<Overlay> overlays_;
  std::vector<LabelBox> boxes_;
  // The buildings' pictures as drawn, far to near (engine pixels, origin lower left).
  std::vector<std::pair<const engine::GameObject*, engine::Rect>> buildingBoxes_;
  std::vector<std::size_t> labelled_;  // piece index per box
  bool haveRaft_ = false;
  float raft_[4] = {0, 0, 0, 0};  // x0, z0, x1, z1
  // Stock read from the wallet now and then (it moves slowly).
  double wood_ = 0, metal_ = 0, food_ = 0;
  long long frames_ = 0;
};

}  // namespace driftholm::window
