/*
 * Prepares a colony in the save, waits for the running game to place it, fills its warehouse and
 * records where the run stalls. SeedColony only writes preference keys, so it belongs before the
 * world loads. WaitForPlacement then steps the host until the survivors are routed and the
 * warehouse has settled, after which FillRooms and RoomsFull have rooms to work on. LivenessWatch
 * keeps its own counters between samples and reads the same warehouse.
 */
#include "scenarios/Colony.h"

#include <algorithm>
#include <stdexcept>

#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorData.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/world/GameHost.h"

namespace driftholm::scenarios {

const char* FillName(Fill fill) {
  switch (fill) {
    case Fill::Fresh: return "Fresh";
    case Fill::WoodFull: return "WoodFull";
    case Fill::MetalFull: return "MetalFull";
  }
  return "?";
}

namespace {
// Every unit of world 1 that wood builds: the extra posts, rooms, beds, stoves and furniture.
const std::vector<std::pair<int, int>> kEveryUnit = {
    {100201, 1}, {100301, 1}, {100401, 1}, {100501, 1}, {100601, 1}, {100701, 1}, {110202, 1}, {110203, 1},
    {110302, 1}, {110303, 1}, {110501, 1}, {120102, 1}, {120103, 1}, {130301, 1}, {130402, 1}, {130403, 1},
    {130404, 1}, {130405, 1}, {140102, 1}, {140103, 1}, {140301, 1}, {150102, 1}, {150103, 1}, {150104, 1},
    {160301, 1}, {160401, 1}};
}  // namespace

std::vector<ColonyState> World1States() {
  return {
      {"NothingUnlocked", {}, {}},
      {"FishingOnly", {13}, {}},
      {"FishingAndKitchen", {13, 14}, {}},
      {"KitchenWithoutFishOrBeds", {14}, {}},
      {"FirstThree", {13, 14, 15}, {}},
      {"Everything", {13, 14, 15, 16}, kEveryUnit},
  };
}

// The list is static, so the returned reference stays valid between calls. An unknown name throws
// instead of falling back to some other state.
const ColonyState& World1State(const std::string& name) {
  static const std::vector<ColonyState> states = World1States();
  for (const auto& s : states) {
    if (s.name == name) return s;
  }
  throw std::invalid_argument("no state " + name);
}

std::string Roster(int count) {
  // White survivors of every job: a fisher, a catcher, a porter, a cook and one with none.
  static constexpr int kKinds[] = {1, 2, 17, 18, 15};
  // Made an array explicitly, so a count of 0 is saved as an empty list and not as null.
  nlohmann::json ids = nlohmann::json::array();
  // Kinds repeat after five while unique ids keep rising: a count of 7 gives kinds 1, 2, 17, 18,
  // 15, 1, 2 with ids 101 to 107.
  for (int i = 0; i < count; ++i) ids.push_back({{"survivorId", kKinds[i % 5]}, {"uniqueId", 101 + i}});
  nlohmann::json roster = {{"curSurvivors", nlohmann::json::array()},
                           {"worldSurvivors", {{{"worldId", 1}, {"survivorIds", ids}}}},
                           {"curSurvivorValues", nlohmann::json::array()}};
  return roster.dump();
}

void SeedColony(const ColonyState& state, int survivors) {
  PlayerPrefsDictionary::SetString(SurvivorSaveData::SAVE_KEY, Roster(survivors));
  for (int building : state.buildings) {
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(building, UpgradeManager::buildingSave, 1), 1);
  }
  // Written ahead of the state's own units, so a state that lists 120201 itself would override
  // this level.
  PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(120201, UpgradeManager::unitSave, 1), 1);
  for (auto [unit, level] : state.units) {
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(unit, UpgradeManager::unitSave, 1), level);
  }
}

bool WaitForPlacement(GameHost& host, double dt, double maxSeconds) {
  for (double t = 0; t < maxSeconds; t += dt) {
    if (!RaftCharPathManager::IsNull() && RaftCharPathManager::Instance()->IsInitPostChar) {
      // The warehouse lines its rooms up with the wallet a second after it starts.
      for (int i = 0; i < static_cast<int>(2 / dt); ++i) host.Step(dt);
      return true;
    }
    host.Step(dt);
  }
  return false;
}

namespace {
// The cast gives null when building 12 is of another type or the lookup returns null, so callers
// test the result before using it.
Warehouse* TheWarehouse() { return dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(12)); }
}  // namespace

void FillRooms(Fill fill) {
  if (fill == Fill::Fresh) return;
  Warehouse* w = TheWarehouse();
  if (!w) return;
  const ResourcesType type = fill == Fill::WoodFull ? ResourcesType::Wood : ResourcesType::Metal;
  Currency room;
  // Adds up the space left in each unfilled room of the type, so that one credit covers them
  // together.
  for (const auto& r : w->resourceCanvasGroup) {
    if (r->resourcesType != type || r->isFull()) continue;
    room.Add(Currency::GetDistanceValue(r->baseStorageSize, r->baseStorageCount));
  }
  if (room > Currency(0)) GameManager::Instance()->AddResource(type, room, "test");
}

bool RoomsFull(const char* type) {
  Warehouse* w = TheWarehouse();
  if (!w) return false;
  // Rooms of another type pass automatically: with wood full and metal half empty, asking for
  // "Wood" gives true and asking with null gives false. A type that has no room at all also gives
  // true.
  return std::all_of(w->resourceCanvasGroup.begin(), w->resourceCanvasGroup.end(), [type](const auto& r) {
    return (type && std::string(ToName(r->resourcesType)) != type) || r->isFull();
  });
}

double Number(const nlohmann::json& value) {
  // Text that doesn't start with a number makes stod throw, whereas a value that is neither text
  // nor number counts as 0.
  if (value.is_string()) return std::stod(value.get<std::string>());
  return value.is_number() ? value.get<double>() : 0.0;
}

void StepFor(GameHost& host, double seconds) {
  const double dt = 1.0 / 60.0;
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) host.Step(dt);
}

double Diamonds(const GameHost& host) {
  const auto wallet = host.Summary()["wallet"];
  return wallet.contains("Diamond") ? Number(wallet["Diamond"]) : 0;
}

void LivenessWatch::Sample(GameHost& host) {
  // Time here is the number of calls, so sampling at another rate would distort every figure
  // reported in seconds.
  ++seconds_;
  auto* router = RaftCharPathManager::IsNull() ? nullptr : RaftCharPathManager::Instance();
  // Once a stranding is recorded the search is skipped, which keeps the report on the first case.
  if (router && firstStranded_ < 0 && !CharacterManager::IsNull()) {
    for (Character* c : CharacterManager::Instance()->Survivors()) {
      if (!router->IsStranded(c)) continue;
      firstStranded_ = seconds_;
      strandedReport_ = c->gameObject()->name() + " doing " + std::string(EnumName(c->behaviorType)) + " building " +
                        std::to_string(c->buildId) + " post " + std::to_string(c->postId) + " work " +
                        std::string(EnumName(c->workType));
      break;
    }
  }
  double wood = 0;
  if (Warehouse* w = TheWarehouse()) wood = w->woodCredited.GetValueFloat();
  // lastWood_ starts at -1, so a first reading of 0 already counts as a change and starts the
  // stretch at second 1. If wood changes at second 10 and next at 25, the longest stretch becomes
  // 14, reached at second 24.
  if (wood != lastWood_) {
    lastWood_ = wood;
    woodFlatSince_ = seconds_;
  }
  longestFlatWood_ = std::max(longestFlatWood_, seconds_ - woodFlatSince_);
  // A run shorter than 3600 samples leaves hourly_ empty and last_ null.
  if (seconds_ % 3600 == 0) {
    last_ = host.Summary();
    hourly_.push_back(last_);
  }
}

}  // namespace driftholm::scenarios
