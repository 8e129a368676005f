#pragma once
// What one production building, or a subsystem above them, asks of a building that is not its
// own. No building folder includes another: the building that answers implements the seam, and
// the asker finds it through the building registry by the building's id, so a building that is
// missing answers as an empty one. The router's own questions are in actors/PostBuildings.h.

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

}  // namespace driftholm
