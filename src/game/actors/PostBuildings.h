#pragma once
// What the work-post router asks of the production buildings beyond the building base, one small
// interface per building. A building scene implements the ones that are its own; the router
// finds them through the building registry, and a building that is missing answers as an empty
// one (no areas, no material, no fish).
#include <vector>

#include "engine/GameObject.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class Character;

class CampSeam {
 public:
  virtual ~CampSeam() = default;
  // The places where survivors idle; the start-up placement scatters them there.
  virtual std::vector<engine::Transform*> GetAreas() = 0;
  // Takes a survivor out of the camp (its seats and timers).
  virtual void CharacterLevelCamp(Character* character) = 0;
};

class CatchMaterialSeam {
 public:
  virtual ~CatchMaterialSeam() = default;
  // The wood or the metal pile holds something.
  virtual bool HasWoodAndMater() = 0;
  // True when the warehouse is full.
  virtual bool CanPorterWarehouseNoFull() = 0;
  // A pile holds something that the warehouse's rooms of its kind can still take: a porter has a
  // trip to make.
  virtual bool HasLoadWithRoom() { return HasWoodAndMater() && !CanPorterWarehouseNoFull(); }
  // What a porter carried and the rooms could not take goes back onto its pile.
  virtual void ReturnToPile(ResourcesType /*type*/, const Currency& /*amount*/) {}
  // The warehouse has its metal room: metal may be caught from now on.
  virtual void MaterWarehouseUnlock() {}
  // A porter has unloaded at the warehouse and holds its cart again.
  virtual void PorterReturnCart(Character* /*character*/) {}
};

// What the material building asks of the warehouse.
class WarehouseSeam {
 public:
  virtual ~WarehouseSeam() = default;
  // Every room is full (also when there is none yet).
  virtual bool IsWoodFull() const = 0;
  // Every room of one kind is full (also when there is none of it).
  virtual bool IsFull(ResourcesType /*type*/) const { return IsWoodFull(); }
  // What the rooms of one kind hold at most together.
  virtual Currency Capacity(ResourcesType /*type*/) const { return Currency(); }
};

class CatchFishSeam {
 public:
  virtual ~CatchFishSeam() = default;
  // Some porter load fits into the fish storage.
  virtual bool CanPorterFish() = 0;
  virtual Currency GetCatchFishCount() = 0;
  // The breeding pool's harvest starts (its `isTaking`).
  virtual void SetAquacultureTaking(bool taking) = 0;
};

// What the router asks of the kitchen.
class KitchenSeam {
 public:
  virtual ~KitchenSeam() = default;
  // Someone waits to be served, or walks in to eat: a cook has work.
  virtual bool HasEatersWaiting() const = 0;
  // The fridge holds as much Food as it can: fish porters have nowhere to unload.
  virtual bool IsFridgeFull() const = 0;
  // The fridge holds a plate's worth of Food.
  virtual bool CanFeed() const = 0;
  // The Food the fridge can still take.
  virtual Currency FridgeRoom() const = 0;
};

// A building that keeps characters in its queues, on its seats or walking to them answers whether
// it holds one; the survivors' dashboard counts a survivor no one holds as stranded.
class CharacterHolder {
 public:
  virtual ~CharacterHolder() = default;
  virtual bool HoldsCharacter(const Character* character) const = 0;
};

}  // namespace driftholm
