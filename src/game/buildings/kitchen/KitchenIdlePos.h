#pragma once
// A spot where an idle cook of the kitchen waits; taken from the moment a cook is sent to it. A
// cook standing there moves on to another free spot after a while.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class Character;
class Kitchen;

class KitchenIdlePos : public engine::Component {
 public:
  static constexpr float kMinStay = 5, kMaxStay = 10;

  engine::Handle<Character> character;
  engine::Handle<Kitchen> kitchen;

  KitchenIdlePos() = default;
  KitchenIdlePos(const KitchenIdlePos&) : Component() {}

  void GoIdle(Character* c);
  void IdleImmediately(Character* c);
  void StopIdle();

 private:
  void Arrived();
  engine::RoutineId next_ = 0;
};

}  // namespace driftholm
