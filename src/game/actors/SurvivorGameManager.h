#pragma once
// New survivors reach the raft by a rescue boat. The arrival manager counts down to the next
// boat (once a second and over time away; ads and diamonds shorten it), sails the boat in along
// its lane, keeps the HUD survivors button up to date and creates a world's starting survivors.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/ActorTypes.h"
#include "game/actors/CarTure.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class LinePath;
class PanelBase;

// The person waiting aboard the boat, with a bubble over them.
class DyingPerson : public engine::Component {
 public:
  void ShowEmoji(EmojiType type);
  void HideEmoji();
  bool showing = false;
};

// The rescue boat: sails in along its lane, then waits for a tap.
class Boat : public engine::Component {
 public:
  Boat() = default;
  Boat(const Boat& o) : Component(o), speed(o.speed), stopSpeed(o.stopSpeed) {}

  CarTure carTure;
  engine::Handle<LinePath> enter, leave;
  float speed = 1;
  int stopSpeed = 1;
  engine::Handle<engine::Component> clickCollider;
  engine::Handle<engine::GameObject> effctGold, water;
  engine::Handle<DyingPerson> dyingPerson;
  bool isMove = false;
  std::function<void()> action;

  void Update() override;
  void OnDestroy() override;
  // Chooses the lanes under `holder` and puts the boat at the sea end of the way in.
  void SetPosition(engine::GameObject* holder);
  void StartMove();
  void Move(std::vector<engine::Vec3> points, std::function<void()> arrived, bool frontMove);
  void Arrive();
  void DestroyBoat();

 private:
  // Finds its parts under itself (the template's children), once.
  void Bind();
  bool bound_ = false;
};

DH_SCENE_FIELDS(Boat, speed, stopSpeed)

// What the arrival manager asks of the tips panel it created.
class ArrivalTips {
 public:
  virtual ~ArrivalTips() = default;
  virtual void Init() = 0;
  virtual void UpdateSurvivorTime() = 0;
  virtual void UpdateAdsSpeedCount() = 0;
};

class SurvivorGameManager : public SingleInstance<SurvivorGameManager> {
 public:
  static constexpr const char* Survivors_TimeSave = "Survivors_TimeSave";
  static constexpr const char* Survivors_AdsSave = "Survivors_AdsSave";
  static constexpr const char* kNoMoreKey = "noMore";
  // The countdown when the configured list cannot time an arrival.
  static constexpr float kDefaultSurvivorCd = 600;

  float NowSurvivorTime = 0;
  float MaxSurvivorCD = kDefaultSurvivorCd;
  int TodaySpeedUpNumber = 0;
  bool isSupplementOrUpdate = true;
  bool isReady = false;
  bool IsUnlock = false;
  bool PanelActive = false;
  // The arrival manager has started; the router's start-up waits for it.
  bool init = false;
  engine::Handle<engine::GameObject> boatTemplate;
  engine::Handle<Boat> boatVehicle;
  std::vector<engine::Handle<engine::GameObject>> boats;
  engine::Handle<engine::GameObject> survivorButtonTag;
  engine::Handle<PanelBase> survivorTips;
  // Boats that sailed in, and survivors recruited, since this world started.
  int boatsArrived = 0;
  int recruitedCount = 0;

  // The countdown of arrival `count` (from 1) with the list `cds` taken in turn.
  static float CountdownFor(int count, const std::vector<int>& cds);

  void Init() override;
  void SurvivorCome();
  void JudgeTime();
  float GetSurvivorTime(float& fraction) const;
  float GetSurvivorTime() const {
    float f = 0;
    return GetSurvivorTime(f);
  }
  bool IsTimeUp() const { return NowSurvivorTime >= MaxSurvivorCD; }
  bool IsNeedCountDown() const { return isSupplementOrUpdate; }
  bool IsFinishSupplementOrUpdate() const { return isSupplementOrUpdate; }
  void SpeedUpCome();
  void GuidanceSpeedUp() { SpeedUpCome(); }
  void AdsSpeedUpCome();
  void FinishUpdateOrAddSurvivor();
  void UpdateSurvivorCount();
  // Creates the world's starting survivors; with `IsGM` they go to work at once, otherwise they
  // are left for the router (or the guide) to place.
  void SpawnSurvivors(bool IsGM);
  void offlineTime(float seconds);
  void DailyUpdateSpeedUpNumber();
  void ResetNoMore();
  void RrefreshPosByBuild(int buildId, int level);
  void RrefreshPosByUnit(int unitId, int level);
  void UpdateBoatPosition();
  void ShowBoat();
  // The lanes' holder, "BoatPos".
  engine::GameObject* BoatPos() const;
  // The camp's capacity as the recruiting reads it.
  static float CampCapacity();
  // For the dashboard: seconds to the next arrival, whether a round is open, recruits so far.
  nlohmann::json Summary() const;
  // The HUD element "SurvivorButton", when the HUD has one.
  engine::GameObject* SurvivorButtonObject();

 private:
  void SaveTime();
  void SetButtonTexts(bool counting);
  ArrivalTips* Tips() const;
  engine::GameObject* MakeBoatTemplate();
};

}  // namespace driftholm
