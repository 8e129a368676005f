#pragma once
// What the base building does to the characters it takes in, bound by the characters themselves
// (the building framework knows them only by name). Unbound, the calls do nothing.
#include <functional>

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

struct Slots {
  std::function<void(Character*, int)> entered;
  std::function<void(Character*)> directWork;
  std::function<int()> guideIndex;
};
Slots& Bind();

}  // namespace driftholm::building_characters
