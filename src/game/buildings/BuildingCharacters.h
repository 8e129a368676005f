#pragma once
// What the base building asks of the characters' subsystem: its part in taking a character in
// (the building framework knows characters only by name) and the level-up burst of the effect
// manager. The characters bind them; unbound, the calls do nothing.
#include <functional>

#include "engine/Math.h"

namespace driftholm {
class Character;
}

namespace driftholm::building_characters {

// The character now stands in `buildingId`, and the router's status event is raised.
void Entered(Character* character, int buildingId);
// The character is put at the end of the walk it is given, at once.
void DirectWork(Character* character);
// The first world's tutorial step; unbound, the guide counts as finished.
int GuideIndex();
// The level-up burst at a world position.
void LevelUpBurst(engine::Vec3 at);

struct Slots {
  std::function<void(Character*, int)> entered;
  std::function<void(Character*)> directWork;
  std::function<int()> guideIndex;
  std::function<void(engine::Vec3)> levelUpBurst;
};
Slots& Bind();

}  // namespace driftholm::building_characters
