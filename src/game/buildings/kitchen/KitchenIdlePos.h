#pragma once
// A spot where an idle cook of the kitchen waits; taken from the moment a cook is sent to it.
#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class Character;

class KitchenIdlePos : public engine::Component {
 public:
  engine::Handle<Character> character;

  KitchenIdlePos() = default;
  KitchenIdlePos(const KitchenIdlePos&) : Component() {}
};

}  // namespace driftholm
