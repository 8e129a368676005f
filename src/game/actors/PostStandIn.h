#pragma once
// Until the production buildings do their own work, a building scene takes survivors in through
// this stand-in: a walk to the station's line, a wait in it, a walk to a free place, then timed
// cycles that spend (or refill) the survivor's meters and ask the router where it goes next, as
// the buildings will. Nothing is produced. Every call the router makes is recorded.
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "game/actors/ActorTypes.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildSceneBase.h"

namespace driftholm {

class PostStandIn : public BuildSceneBase, public CharacterHolder {
 public:
  static constexpr float kDefaultCycle = 10;

  struct Place {
    engine::Handle<engine::Transform> at;
    engine::Handle<Character> user;
    SeatState state = SeatState::Idle;
    float time = 0;
  };
  // One kind of work (or meal, or rest) the building hosts.
  struct Station {
    CharBehaviorType behaviour = CharBehaviorType::Work;
    WorkType work = WorkType::None;
    int post = 0;  // the router's post, or the place id of eating and sleeping
    StaminaSpendMeterType meter = StaminaSpendMeterType::None;
    std::string animation = "Idle";
    PropName prop = PropName::None;  // held while at the place
    float cycle = kDefaultCycle;
    engine::Handle<CQueue> queue;
    std::vector<Place> places;
    int open = 0;  // the places in use: the rest wait for their units
  };
  struct Call {
    int id;
    CharBehaviorType behaviour;
    WorkType work;
  };

  std::vector<Call> intos;
  std::vector<int> stops, directs;

  explicit PostStandIn(int buildingId) : BuildSceneBase(buildingId) {}
  PostStandIn(const PostStandIn& o) : BuildSceneBase(o) {}

  void Update() override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  void CharacterDirectWork(Character* character, int postId) override;
  bool HoldsCharacter(const Character* character) const override;
  void BuildUpGrade(int level) override;
  void UnitUpGrade(int unitId, int level) override;

  const std::vector<Station>& Stations() const { return stations; }
  // Survivors standing on a place of the building, at work.
  int Working() const;

 protected:
  std::vector<Station> stations;
  // Re-reads the stations' places from the building's scene and its current level model.
  virtual void RefreshStations() {}
  // A unit's level changed (its capacity reaches the router here).
  virtual void OnUnit(int /*unitId*/, int /*level*/) {}
  // The end of one cycle of a worker; true while it keeps its place.
  virtual bool WorkCycleDone(Station& station, Character* character);
  Station* StationFor(CharBehaviorType behaviour, WorkType work);
  // Points the places at `points` (keeping their users) and opens the first `open` of them.
  static void SetPlaces(Station& station, const std::vector<engine::Transform*>& points, int open);
  // The number of this building's units of one type at level 1 or more.
  static int UnlockedUnits(int unitType, int count);
  static float UnitValue(int unitId, float fallback);

 private:
  struct Visit {
    int station = -1;
    int place = -1;
  };
  std::vector<std::pair<engine::Handle<Character>, Visit>> visits_;
  Visit* VisitOf(const Character* c);
  void Forget(const Character* c);
  int FreePlace(const Station& s) const;
  void SendToPlace(Character* c, int station, int place, bool jump);
  void Arrived(Character* c, int station, int place);
  void FinishCycle(int station, int place);
};

}  // namespace driftholm
