#pragma once
// The Camp building scene (building 10): where survivors wait while they have no work. Until the
// camp does its own work (stools, furniture, capacity) it stands in with the part the router
// relies on: survivors wander between the level model's areas, get hungry and tired while they
// idle, and go to eat or sleep when they must.
#include <map>
#include <vector>

#include "game/actors/PostStandIn.h"
#include "game/buildings/camp/Camp_Area.h"

namespace driftholm {

class Camp : public PostStandIn, public CampSeam {
 public:
  Camp() : PostStandIn(10) {}
  Camp(const Camp& o) : PostStandIn(o), areas(o.areas) {}
  void OnCloned(const engine::CloneMap& map) override;

  // Set in the scene: where the router scatters survivors at start-up.
  std::vector<engine::Handle<engine::Transform>> areas;
  std::vector<engine::Handle<Character>> campCharacters;
  std::map<const Character*, float> charIdleTime;
  float idleTime = 15;

  void Start() override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  bool HoldsCharacter(const Character* character) const override;
  std::vector<engine::Transform*> GetAreas() override;
  void CharacterLevelCamp(Character* character) override;
  // The once-a-second idle step.
  void CharacterIdleTime();
  // A random point of an area's rectangle.
  static engine::Vec3 PathRandom(const engine::Transform* range);
  Camp_Area* Area() const;

 private:
  void Leave(Character* character);
};

void RegisterCampSceneReaders();

}  // namespace driftholm
