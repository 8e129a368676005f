#pragma once
// The game's side of drawing: walks the running scene and its interface and turns them into the
// plain records of game/view/DrawList.h. It reads the scene and never changes it. Defined in
// game/view/scene, which knows the game's classes; what includes this header needs none of them.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UITree.h"
#include "game/view/DrawList.h"
#include "game/view/Interface.h"

namespace driftholm::view {

struct FrameRecord;
class WalkMemory;

class WorldScene {
 public:
  WorldScene();
  ~WorldScene();
  WorldScene(const WorldScene&) = delete;
  WorldScene& operator=(const WorldScene&) = delete;

  // The world as a player sees it: the raft, each building at its level with its translated
  // name, survivors with their current job, piles that grow with the stock, debris drifting in,
  // and whatever else stands in the scene. `pointer` (engine pixels) shows hovered names. Without
  // `records` the pieces carry no record of what they are (paths and tags cost every frame).
  void Build(const WorldView& view, double seconds, engine::Vec2 pointer, bool records = true);
  const WorldFrame& frame() const { return frame_; }

  // What the world canvas floats over a survivor (its meter bar, its bubble) keeps its place
  // beside our picture, which stands taller than the game's own figure: moves those items.
  void FollowSurvivors(std::vector<engine::UIDrawItem>& items) const;
  // The interface over the world just built: one piece per drawn graphic, back to front, and the
  // scroll views' bars.
  void ListInterface(std::vector<UiPiece>& pieces, std::vector<ScrollBarMark>& bars) const;

 private:
  WorldFrame frame_;
  // Stock read from the wallet now and then (it moves slowly).
  double wood_ = 0, metal_ = 0, food_ = 0;
  long long frames_ = 0;
  // What the walk made of each object and each survivor's job, kept with what they were read
  // from: most frames nothing changed.
  std::unique_ptr<WalkMemory> memory_;
};

// The job a survivor shows, read from words in its animation and its props' names.
struct Job {
  const char* word;
  const char* name;
  const char* prop;
  std::uint32_t shirt;
};
const Job* JobFor(std::string_view words);
// Whether the window would draw `o` (an object of the world, inside a building's scene or not)
// as a labelled placeholder for want of a picture.
bool ShowsPlaceholder(const engine::GameObject* o, bool insideBuilding);
// Whether the walk goes on to the children of `o` (not when `o` is drawn whole, as a survivor,
// an effect, a marker or a known piece is).
bool DrawsItsChildren(const engine::GameObject* o, bool insideBuilding);
// Where something floating at `world` over the survivor at `foot` shows beside our picture.
engine::Vec2 OverSurvivor(const WorldView& view, const engine::Transform& foot, engine::Vec3 world);
// The picture of one particle of the effect named so.
const char* ParticleSprite(std::string_view effect);

// The language pack the texts are drawn in ("" before the game has one).
std::string LanguageShown();

// The running game's frame as the view gives it before it is painted, on a screen of `screen`
// engine pixels at `seconds` of the run: the world's records, then the interface's.
FrameRecord RecordFrame(engine::Vec2 screen, double seconds);

// A tap on a building's picture (`hits` as last drawn), where neither the interface nor anything
// of the world takes it, is handed to the game as a tap on the building's own place. `at` is
// where the tap was let go. True when it was handed on.
bool TapThroughPicture(const std::vector<BuildingHit>& hits, engine::Vec2 at);

}  // namespace driftholm::view
