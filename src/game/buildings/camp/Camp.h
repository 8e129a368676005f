#pragma once
// The camp (building 10): where survivors wait while they have no work. They wander between the
// floor areas of the level model or sit at one of the two stools by the fire, and while they idle
// they slowly get hungry and tired; a hungry or tired one is handed to the router, which sends it
// to eat or sleep. The camp's units set how many survivors the world may hold.
//
// Mended: a stool is freed as soon as its survivor leaves the camp or is gone, so a survivor who
// went to eat, sleep or sea never keeps a stool from the next arrivals. A survivor that no kitchen
// or bed can take rests here instead: each idle step gives back what idling costs, until that
// meter is full or the kitchen or bed is there, so a colony without them slows down but never
// stops.
#include <map>
#include <vector>

#include "engine/scene/SceneReaders.h"
#include "game/actors/Character.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/buildings/camp/Camp_Area.h"

namespace driftholm {

class Seat;

// One stool.
struct CampSeat {
  bool isUser = false;
  engine::Handle<engine::Transform> transform;
  engine::Handle<Character> character;
};

class Camp : public BuildSceneBase, public CampSeam, public CharacterHolder {
 public:
  static constexpr int kFurnitureUnits[6] = {IdBuildUnit::CampFurniture1, IdBuildUnit::CampFurniture2,
                                             IdBuildUnit::CampFurniture3, IdBuildUnit::CampFurniture4,
                                             IdBuildUnit::CampFurniture5, IdBuildUnit::CampFurniture6};
  // The areas of the tutorial's placement, in the order the collected survivors take them.
  static constexpr int kGuideAreas[4] = {0, 6, 4, 9};
  // Idle steps a survivor rests, for want of a kitchen or a bed, from an empty meter to a full one.
  static constexpr float kRestSteps = 18;

  Camp() : BuildSceneBase(IdBuildUnit::Camp) {}
  Camp(const Camp& o) : BuildSceneBase(o), areas(o.areas) {}
  void OnCloned(const engine::CloneMap& map) override;

  // Set in the scene: where the router scatters survivors at start-up.
  std::vector<engine::Handle<engine::Transform>> areas;
  std::vector<engine::Handle<Character>> campCharacters;
  std::vector<engine::Handle<Character>> allcampCharacters;
  std::map<const Character*, float> charIdleTime;
  std::vector<CampSeat> campSeats;
  float totalSurvivor = 0;
  float curCampExpandLimit = 0;
  float curCampFurnitureLimit[6] = {0, 0, 0, 0, 0, 0};
  float idleTime = 15;
  bool isFinish = false;

  void Start() override;
  void Update() override;
  void ChangeModel() override;
  void BuildUpGrade(int level) override;
  void UnitUpGrade(int unitId, int level) override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  void CreateGreenMode(int id) override;
  bool HoldsCharacter(const Character* character) const override;
  std::vector<engine::Transform*> GetAreas() override;
  void CharacterLevelCamp(Character* character) override;

  // The once-a-second idle step.
  void CharacterIdleTime();
  // One idle step of a survivor resting for want of a kitchen or a bed.
  void Rest(Character* character);
  void NoviceGuidanceCharacterRandomPos();
  float CalculateTotal() const;
  bool IsFull() const;
  CampSeat* GotoStool();
  void InitSeats();
  void JudgeGotoWork();
  void UnlockFurniture(int level, int index);
  // A random point of an area's rectangle.
  static engine::Vec3 PathRandom(const engine::Transform* range);
  Camp_Area* Area() const;
  // The stool a survivor holds, or null.
  const CampSeat* StoolOf(const Character* character) const;

 private:
  Seat* FurnitureSeat() const;
  // A random area of the current model (never its last one), or null without areas.
  engine::Transform* RandomArea() const;
  static void RandomCampPose(Character* character);
  void WanderTo(Character* character);
  void Leave(Character* character);
};

void RegisterCampSceneReaders();

}  // namespace driftholm
