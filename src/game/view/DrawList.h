#pragma once
// What a frame shows, as plain records the window paints: the world's pieces (buildings,
// survivors, decor) with their pictures, places, tints and labels, what floats over the
// survivors, and the record of what was drawn where (the screenshot's and the draw list file's
// "drawn"). Nothing here knows how it is painted; points are engine pixels (origin lower left).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "game/view/WorldView.h"

namespace driftholm::view {

// A colour packed red in the lowest byte, alpha in the highest (as the window's painter packs it).
constexpr std::uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(r);
}
constexpr std::uint32_t kWhite = Rgba(255, 255, 255);
// A steady colour per tag, for what has no picture of its own.
std::uint32_t TagColour(std::string_view tag);

// One thing drawn, as the record of a frame holds it.
struct DrawnThing {
  enum class Kind { WorldObject, Survivor, Label, Image, Text, Other };
  Kind kind = Kind::Other;
  std::string path;  // slash path from the root object
  std::string tag;
  engine::Rect bounds{};
  bool worldSpace = false;
  std::string name;         // the object's name (a decor piece: its owner's, then what it is)
  std::string text;         // what a text or a label shows
  std::string sprite;       // the sprite key drawn
  bool placeholder = false; // the sprite has no art and drew as its placeholder
  std::string job;          // a survivor's job
  // A text's and a picture's colour (a picture's alpha says how much shows through it); a text's
  // box its glyphs fill (engine pixels), and whether they overflow the
  // text's own box (or the clip it is drawn in).
  engine::Color color{1, 1, 1, 1};
  engine::Rect ink{};
  bool cut = false;
};
const char* KindName(DrawnThing::Kind kind);

// Something standing in the world, drawn far to near.
struct WorldPiece {
  enum class Kind { Building, Survivor, Decor, Unknown };
  Kind kind = Kind::Unknown;
  std::string path;   // of the object it stands for
  std::string tag;    // of that object
  std::string name;   // the record's name: the object's, or owner/what for decor
  std::string sprite;
  std::string prop;   // a survivor's carried thing
  std::string head;   // a survivor's own face, hair and hat (its portrait's top)
  std::string job;    // a survivor's job as read from its animation and props
  bool walking = false;
  bool mirrored = false;  // a survivor heading left
  int level = 0;      // a building's
  std::uint32_t tint = kWhite;
  ViewPoint at;       // the ground point
  engine::Vec3 place{};  // the object's own place in the world
  float width = 1, height = 1;  // pixels
  engine::Vec2 anchor{0.5f, 0.9f};  // the ground point inside the picture (from its top left)
  float alpha = 1;
  std::string label;  // the translated name over it (buildings), or a hovered survivor's name
  float labelAt = 0.3f;  // where the label's foot sits, as a share of the picture from its top
  // Where the picture goes this frame (engine pixels, a walker's step included; and its corners
  // top left origin, as it is painted), and whether any of it is on the screen.
  engine::Rect box{};
  engine::Vec2 lo{}, hi{};
  bool onScreen = false;
  bool hovered = false;  // the pointer is over its picture

  // Back to a new piece, its texts' room kept: a frame's pieces are filled in where the last
  // frame's stood, so a hundred survivors' names and pictures cost no allocation a frame.
  void Renew();
};

// What stands over the survivors: their hunger and stamina bar, a bubble, floating values.
struct WorldOverlay {
  enum class Kind { Bar, Bubble, Value };
  Kind kind = Kind::Bar;
  engine::Vec2 screen{};
  float a = 0, b = 0;   // a bar's hunger and stamina; a bubble's scale; a value's alpha
  std::string sprite;   // a bubble's emoji
  std::string text;     // a value's text
  std::uint32_t colour = kWhite;
  std::string owner;    // the name of the survivor it follows
  bool onScreen = false;  // near enough to the screen to be drawn
  // A bar's meters' width and height, a bubble's size (pixels); the box a bar or a bubble takes,
  // top left origin (a value's point, its text measured where it is painted).
  float w = 0, h = 0;
  engine::Vec2 lo{}, hi{};
};

// The building drawn over a part of the screen, for taps on its picture.
struct BuildingHit {
  std::string path;
  engine::Vec3 place{};  // the building's place on the deck
  engine::Rect box{};    // its picture as drawn (engine pixels)
};
// The nearest building whose picture's middle covers `at` (hits far to near), or null.
const BuildingHit* BuildingDrawnAt(const std::vector<BuildingHit>& hits, engine::Vec2 at);

// The world of one frame: its pieces in walk order and their order far to near, the overlays,
// and the raft's deck under the buildings.
struct WorldFrame {
  WorldView view;
  double seconds = 0;
  bool records = true;  // the pieces and the interface's carry their records
  std::vector<WorldPiece> pieces;
  std::vector<std::uint32_t> order;
  std::vector<WorldOverlay> overlays;
  std::vector<BuildingHit> buildings;  // the buildings on the screen, far to near
  bool haveRaft = false;
  float raft[4] = {0, 0, 0, 0};  // x0, z0, x1, z1
};

// World units a building's picture is wide (its ground point sits near the bottom).
inline constexpr float kBuildingUnits = 6.6f;
inline constexpr float kSurvivorUnits = 1.6f;  // tall on screen, whatever the camera's tilt
// How tall the game's own figures stand in the world: their bars float at 1.7, their bubbles at
// 2.4. What floats over a survivor keeps that place relative to our larger picture.
inline constexpr float kFigureUnits = 1.5f;
inline constexpr float kLabelPixels = 22;  // text height of a world label

// The records the world of `frame` gives before it is painted, in the order it is painted
// (pieces far to near, the overlays, the names): what a painter without fonts or art knows of
// them. A name's box is its foot's place, no wider than nothing until its text is measured.
void WorldRecords(const WorldFrame& frame, std::vector<DrawnThing>& out);
// The record of one piece, of one overlay (a value's box is its point until its text is measured).
DrawnThing PieceRecord(const WorldPiece& piece);
DrawnThing OverlayRecord(const WorldOverlay& overlay, engine::Vec2 screen);
// The record of a piece's name in its box (engine pixels).
DrawnThing LabelRecord(const WorldPiece& piece, engine::Rect box);

}  // namespace driftholm::view
