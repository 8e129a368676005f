#pragma once
// What one production building, or a subsystem above them, asks of a building that is not its
// own. No building folder includes another: the building that answers implements the seam, and
// the asker finds it through the building registry by the building's id, so a building that is
// missing answers as an empty one. The router's own questions are in actors/PostBuildings.h.
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

namespace engine {
class GameObject;
}
class Character;

// What the kitchen asks of the fish building about its porters.
class FishPorterSeam {
 public:
  virtual ~FishPorterSeam() = default;
  // A porter leaving the kitchen walks back to the fish building and puts its cart away.
  virtual void ReturnTool(Character* porter) = 0;
  // The porters' camera areas follow their carts again.
  virtual void UpdateCarPorterCamera() = 0;
};

// What the fish building asks of the kitchen about its unloading place.
class KitchenUnloadingSeam {
 public:
  virtual ~KitchenUnloadingSeam() = default;
  // While this porter unloads, the unloading's own cart stands for the porter's; null otherwise.
  virtual engine::GameObject* UnloadingCartOf(const Character* porter) const = 0;
};

// What the kitchen's ad boost asks of the kitchen.
class KitchenBoostSeam {
 public:
  virtual ~KitchenBoostSeam() = default;
  // The cooks' speed boost of an ad starts or ends.
  virtual void RefreshCookSpeedADSStatus(bool IsOn) = 0;
};

// What the camp and the sleep ad ask of the bedroom.
class BedroomSeam {
 public:
  virtual ~BedroomSeam() = default;
  // The camp's level changed: the bridge over to the bedroom shows or hides.
  virtual void RefreshBridge() = 0;
  // Someone sleeps in a bed now.
  virtual bool AnyoneSleeping() const = 0;
  // Everyone asleep wakes up rested.
  virtual void EndSleep() = 0;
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

}  // namespace driftholm
