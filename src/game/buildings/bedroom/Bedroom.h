#pragma once
// The bedroom (building 15): four beds, each with its sleep queue and sleeping places. A tired
// survivor joins the queue of the best bed, sleeps there for the bed's sleep time, gains the Sleep
// row of the meters and goes back to work. Nothing here is saved.
//
// Mended: a sleeper that walked to a line of the bedroom's old level model takes a bed of the new
// one, and one that a line cannot take waits in the camp, so nobody is left holding nothing.
#include <memory>
#include <vector>

#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildAttribute.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingSeams.h"
#include "game/core/Ids.h"
#include "game/buildings/Seat.h"

namespace driftholm {

class Bedroom;

class BedPostSeat : public PostSeat {
 public:
  engine::Handle<engine::Transform> goPos, sleepPos;
  engine::Handle<engine::Transform> goCharater;  // the character given this place
};

class BedroomSeat {
 public:
  int unitIdOfBed = 0;
  engine::Handle<engine::GameObject> unlockItem;
  std::vector<BedPostSeat> queueSleepSeats;
  engine::Handle<CQueue> sleepCQueue;
  engine::Handle<Seat> seat;
  Bedroom* bedroom = nullptr;
  engine::Handle<engine::Transform> trans;
  std::shared_ptr<Attribute> SleepTime;

  bool isVacancy() const;
  bool IsUnlock() const;
  // Gives the first Idle place to the character; false when there is none.
  bool NowSleep(Character* character);
  void Refresh(engine::GameObject* item) { unlockItem = engine::Handle<engine::GameObject>(item); }
  void RefreshSmokeTrans(engine::Transform* t) { trans = engine::Handle<engine::Transform>(t); }
  void RefreshCQueue(CQueue* q) { sleepCQueue = engine::Handle<CQueue>(q); }
  void Init(Seat* bedSeat);
  void EndSleep(float dt);
  void StopSleep(Character* character);
};

class Bedroom : public BuildSceneBase, public CharacterHolder, public BedroomSeam {
 public:
  static constexpr float kWakeDelay = 0.2f;

  Bedroom() : BuildSceneBase(IdBuildUnit::Bedroom) {}
  Bedroom(const Bedroom& o) : BuildSceneBase(o), LockWaitQueue(o.LockWaitQueue) {}
  void OnCloned(const engine::CloneMap& map) override;

  engine::Handle<CQueue> LockWaitQueue;
  std::vector<BedroomSeat> lstBedroomSeat;
  bool isInitBuilding = false;
  bool hasSurvivorIsSleeping = false;

  void Update() override;
  void ChangeModel() override;
  void UnitUnlock(int id) override;
  // Shows one bird on the diamond unit's model per bed that stands.
  void UpdatebirdPos();
  void MakeUpgrade() override;
  void MakeUnlockUnit(int unitId) override;
  void BuildUpGrade(int level) override;
  void UnitUpGrade(int unitId, int level) override;
  void OhterBuildUpGrade(int buildId, int level) override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  void CreateGreenMode(int id) override;
  bool HoldsCharacter(const Character* character) const override;

  struct BedView {
    bool unlocked = false;
    bool vacancy = false;
    int queued = 0;
  };
  // The bed a tired survivor goes to: the first unlocked one with a free place, else the unlocked
  // one with the shortest line (the earlier on a tie); -1 with none unlocked. `vacancy` tells
  // which of the two it was.
  static int ChooseBed(const std::vector<BedView>& beds, bool& vacancy);
  // A sleeper has walked to the back of `line`: it joins it.
  void ArriveAtLine(Character* character, CQueue* line);

  void RefreshBridge() override;
  // Every sleeper wakes in the next frame (the sleep-speed ad).
  void EndSleep() override;
  bool AnyoneSleeping() const override { return hasSurvivorIsSleeping; }
  bool HereisOnSleeping() const;
  void TakePlace(BedroomSeat& bed, int place, Character* character);

 private:
  void RefreshBedroom();
  void RefreshBedroomSeat();
  void RefreshBedroomSeatOtherBuild();
  void ServeQueue(BedroomSeat& bed);
  void UpdateSleep(BedroomSeat& bed, float dt);
  void RelineQueues(const std::vector<CQueue*>& before);
  void UpdateSleeping();
  std::vector<engine::Handle<Character>> walkingToQueue_;
  std::vector<engine::Handle<Character>> waking_;
};

void RegisterBedroomSceneReaders();

}  // namespace driftholm
