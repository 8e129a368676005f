#pragma once
// One stove of the kitchen with its cook. For each hungry survivor waiting unserved the cook takes
// one portion of Food from the fridge, cuts it, cooks it and carries the plate to the head of the
// eat queue.
#include <memory>

#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/buildings/BuildAttribute.h"

namespace driftholm {

class Kitchen;
class KitchenCutFishTimeline;

enum class KitchenWorkState : int {
  Idle = 0,
  GoRead = 1,
  GoCutFish = 2,
  CutFish = 3,
  GoWork = 4,
  Work = 5,
  GoWait = 6
};

class KitchenWorkSeat {
 public:
  int Id = 0;
  PostSeat ReadSeat, WorkSeat;
  engine::Handle<Character> WorkCharacter;
  Kitchen* kitchen = nullptr;
  std::shared_ptr<Attribute> WorkTime;
  engine::Handle<KitchenCutFishTimeline> CutFishTimeline;
  bool IsEat = false;
  KitchenWorkState kitchenWorkState = KitchenWorkState::Idle;
  bool FoodCookOver = false;
  bool GiveFood = false;
  bool IdleOnce = false;

  void SeatWorkCharacter(Character* character);
  void UpdateTime(float dt);
  bool JudgeCanWork();
  void GotoRead();
  void Read_Work_CutFish(engine::Transform* workpos);
  void JudgeGoToOtherWork();
  void UpdateReadSeatTime(float dt);
  void UpdateWorkSeatTime(float dt);
  void WaitGiveFood();
  void GotoGiveFood(engine::Transform* pos);
  void StopWork();
  void NoPeopleStopWork();
  void UpdatePos();
  void RefreshCookSpeedADSStatus(bool isOn);

  engine::GameObject* ReadObj(int index) const;
  engine::GameObject* WorkObj(int index) const;

 private:
  Character* Cook() const { return WorkCharacter.get(); }
  // A step of the cycle that arrives later; it runs only while this cycle is still the current one.
  void Then(float seconds, std::function<void(KitchenWorkSeat&)> step);
  // The walk to the fish was cut short: its portion is no longer reserved.
  void ReleaseGoRead();
  void Turn(engine::Transform* to, float seconds, float yawOffset = 0);
  unsigned cycle_ = 0;
};

// Whether the cook-speed ad boost runs (the ad controller sets it).
struct CookSpeedAd {
  inline static bool IsADSSpeedCook = false;
};

}  // namespace driftholm
