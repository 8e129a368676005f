#pragma once
// The hand-over at a place, the same for every production building: once the survivor at the
// front of a place's line has arrived there, the place decides whether it takes it now (on the
// first of its places that can have it), lets it wait, or turns it away; and what a porter carried
// in is credited kind by kind. What a place checks, which of its places may take someone, what a
// survivor does there and where one turned away goes are the building's own.
#include <cstddef>
#include <map>

#include "engine/GameObject.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/buildings/BuildingDelay.h"
#include "game/buildings/ProductionStats.h"
#include "game/core/Currency.h"
#include "game/core/GameManager.h"

namespace driftholm::hand_over {

// What a place says to the survivor at the front of its line.
enum class Call { Take, Wait, TurnAway };
// What became of the front of a line on one look at it.
enum class Served { Nothing, Placed, TurnedAway };

// The survivor at the front of `line`, out of it; null when the front held none.
inline Character* TakeFront(CQueue& line) {
  engine::Transform* u = line.Dequeue();
  return u ? u->gameObject()->GetComponent<Character>() : nullptr;
}

// The first of `count` places `open(i)` says may take someone, -1 when none may.
template <class Open>
int FirstOpen(std::size_t count, Open open) {
  for (std::size_t i = 0; i < count; ++i) {
    if (open(i)) return static_cast<int>(i);
  }
  return -1;
}

// One look at a place's line. Nothing happens until its front has arrived; then `decide()` says
// what the place does. Taken, the front leaves the line only when `place()` finds one of the
// places (>= 0) and goes to `give(place, survivor)`; turned away, it leaves the line for
// `away(survivor)`. A front that held no survivor is out of the line all the same.
template <class Decide, class Place, class Give, class Away>
Served ServeFront(CQueue* line, Decide decide, Place place, Give give, Away away) {
  if (!line || !line->IsArrive()) return Served::Nothing;
  const Call call = decide();
  if (call == Call::Wait) return Served::Nothing;
  if (call == Call::TurnAway) {
    if (Character* c = TakeFront(*line)) away(c);
    return Served::TurnedAway;
  }
  const int at = place();
  if (at < 0) return Served::Nothing;
  Character* c = TakeFront(*line);
  if (!c) return Served::Nothing;
  give(at, c);
  return Served::Placed;
}

// A place that takes whoever comes, as soon as one of its places is free.
template <class Place, class Give>
Served ServeFront(CQueue* line, Place place, Give give) {
  return ServeFront(
      line, [] { return Call::Take; }, place, give, [](Character*) {});
}

// Each kind of a carried load with something in it, in the load's order.
template <class Take>
void ForEachCarried(const std::map<ResourcesType, Currency>& load, Take take) {
  for (const auto& [what, amount] : load) {
    if (amount.CompareTo(Currency()) > 0) take(what, amount);
  }
}

// Food carried in goes to the wallet through the kitchen and counts as credited; false (nothing
// credited, nothing counted) while the game has no manager to hold it.
inline bool CreditFood(const Currency& amount) {
  GameManager* gm = Existing<GameManager>();
  if (!gm) return false;
  gm->AddResource(ResourcesType::Food, amount, "Kitchen", false, false, -1);
  ProductionStats::Add("foodCredited", amount.GetValueFloat());
  return true;
}

}  // namespace driftholm::hand_over
