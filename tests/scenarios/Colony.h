#pragma once
// Reachable states of world 1 for whole-game runs: which buildings stand, how many survivors live
// on the raft and how full the warehouse is. A state is written into the save before the world
// starts (levels, roster); the warehouse is filled through the game's own resource API once the
// world runs. LivenessWatch then follows the run second by second.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace driftholm {
class GameHost;
}

namespace driftholm::scenarios {

enum class Fill { Fresh, WoodFull, MetalFull };
const char* FillName(Fill fill);

struct ColonyState {
  std::string name;
  // Buildings built (level 1) beyond those a fresh world has.
  std::vector<int> buildings;
  // Unit levels written beyond a fresh world's.
  std::vector<std::pair<int, int>> units;
};

// The states a player reaches on the way through world 1: nothing unlocked; the fishing deck;
// the fishing deck and the kitchen; a kitchen with neither fish nor beds; the first three
// buildings; everything of the world with every unit built.
std::vector<ColonyState> World1States();
const ColonyState& World1State(const std::string& name);

// A roster of `count` survivors, every job in turn.
std::string Roster(int count);
// Writes the state's levels and a roster of `survivors` into the current save. Every state has
// the warehouse's metal room, so a full wood room leaves room for metal and the other way round.
void SeedColony(const ColonyState& state, int survivors);
// Steps `host` until the router has placed the saved survivors (false if it never does).
bool WaitForPlacement(GameHost& host, double frameSeconds, double maxSeconds = 120);
// Credits wood or metal until every room of that type is full.
void FillRooms(Fill fill);

// Whether every warehouse room of a type (or of every type) is full now.
bool RoomsFull(const char* type = nullptr);

// Follows a run once a game second: survivors no building holds, and the production counts.
class LivenessWatch {
 public:
  // Samples now; call once per game second.
  void Sample(GameHost& host);
  int seconds() const { return seconds_; }
  // The first second with a stranded survivor, with what the dashboard said then; -1 when none.
  int firstStrandedSecond() const { return firstStranded_; }
  const std::string& strandedReport() const { return strandedReport_; }
  // The longest stretch of seconds over which wood coming in (the warehouse's credits) stayed flat.
  int longestFlatWoodSeconds() const { return longestFlatWood_; }
  // Counter values at the end of each whole game hour.
  const std::vector<nlohmann::json>& hourly() const { return hourly_; }
  const nlohmann::json& last() const { return last_; }

 private:
  int seconds_ = 0;
  int firstStranded_ = -1;
  std::string strandedReport_;
  double lastWood_ = -1;
  int woodFlatSince_ = 0;
  int longestFlatWood_ = 0;
  std::vector<nlohmann::json> hourly_;
  nlohmann::json last_;
};

// A number the dashboard writes as text or as a number.
double Number(const nlohmann::json& value);

// Steps the host in frames of 1/60 s for `seconds` of game time.
void StepFor(GameHost& host, double seconds);
// The diamonds in the wallet, as the headless summary shows them.
double Diamonds(const GameHost& host);

}  // namespace driftholm::scenarios
