/*
 * Passes calls from the buildings to functions held in one shared slot table; an empty slot drops
 * the call, or answers 27 for the guide index.
 */
#include "game/buildings/BuildingCharacters.h"

namespace driftholm::building_characters {

Slots& Bind() {
  static Slots slots;
  return slots;
}

void Entered(Character* character, int buildingId) {
  if (auto& f = Bind().entered) f(character, buildingId);
}

void DirectWork(Character* character) {
  if (auto& f = Bind().directWork) f(character);
}

int GuideIndex() {
  auto& f = Bind().guideIndex;
  return f ? f() : 27;
}

void LevelUpBurst(engine::Vec3 at) {
  if (auto& f = Bind().levelUpBurst) f(at);
}

}  // namespace driftholm::building_characters
