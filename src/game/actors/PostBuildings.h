#pragma once
// What the work-post router asks of the production buildings beyond the building base, one small
// interface per building. A building scene implements the ones that are its own; the router
// finds them through the building registry, and a building that is missing answers as an empty
// one (no areas, no material, no fish). The material, warehouse, fish and kitchen seams are the
// buildings' own, which the router asks as well.
#include <vector>

#include "engine/GameObject.h"
#include "game/buildings/BuildingSeams.h"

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

// A building that keeps characters in its queues, on its seats or walking to them answers whether
// it holds one; the survivors' dashboard counts a survivor no one holds as stranded.
class CharacterHolder {
 public:
  virtual ~CharacterHolder() = default;
  virtual bool HoldsCharacter(const Character* character) const = 0;
};

}  // namespace driftholm
