#pragma once
// The material catching building (building 11). Catchers stand at catch posts on the raft's
// edge, throw a hook at the nearest floating debris within reach and pull it in; each catch adds
// wood to the wood pile and, once the warehouse has its metal room, every so many catches add
// metal to the metal pile. Porters load the piles into carts, metal first, and pull them to the
// warehouse, where the load reaches the wallet.
//
// Mended: a pile weight of 0 counts as one pile model rather than dividing by zero; a porter
// back from the warehouse without a post of its own goes back to work; a catcher that is no
// longer at work when its catch completes gives its post up before it is routed; the piles of a
// world past the first are kept under keys of their own. Porters carry only what the warehouse's
// rooms of its kind can take (metal while the metal room has space, wood while the wood rooms
// have), and their post closes only when no pile holds such a load; a pile holds no more than
// the rooms of its kind do, and what a full pile cannot take goes back into the sea.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneReaders.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/buildings/catchmaterial/CatchFloatingObj.h"
#include "game/core/Currency.h"

namespace driftholm {

class Attribute;
class Seat;

// A catch post and its hook sequence.
class CatchMaterialPostSeat : public PostSeat {
 public:
  std::shared_ptr<FloatingObj> wood;
  bool animationEnd = true;
  std::shared_ptr<Attribute> weight;
  // The hook sequence: its step, the time left in it, its speed and pull time.
  int hookStep = 0;
  float hookLeft = 0;
  float hookSpeed = 1;
  float pullTime = 0;
  engine::Vec3 hookFrom{};
};

// A porter post with its cart and trip.
class PoterMaterialPostSeat : public PostSeat {
 public:
  engine::Handle<engine::GameObject> cart;
  std::shared_ptr<Attribute> weight;
  // The trip: its step, whether it carries metal, the loading point and time left loading.
  int tripStep = 0;
  bool metalTrip = false;
  int loadingPoint = -1;
  float loadLeft = 0;
  float loadTotal = 0;
};

class CatchMaterial : public BuildSceneBase, public CatchMaterialSeam, public CharacterHolder {
 public:
  static constexpr const char* kWoodPileKey = "FloatingObjectWoodPileCount";
  static constexpr const char* kMetalPileKey = "FloatingObjectMetalPileCount";
  static constexpr float kHookReach = 15;

  CatchMaterial() : BuildSceneBase(IdBuildUnit::CatchMaterial) {}
  CatchMaterial(const CatchMaterial& o) : BuildSceneBase(o), workCQueue(o.workCQueue), porterCQueue(o.porterCQueue) {}
  void OnCloned(const engine::CloneMap& map) override;

  engine::Handle<CQueue> workCQueue, porterCQueue;

  std::vector<std::shared_ptr<PostSeat>> catchRailSeats;
  std::vector<std::shared_ptr<CatchMaterialPostSeat>> catchWorkSeats;
  std::vector<std::shared_ptr<PoterMaterialPostSeat>> poterWorkSeats;
  std::vector<std::shared_ptr<QueueSeat>> floatingObjectSortingNode;
  engine::Handle<engine::GameObject> floatingObjStackingParent;
  int floatingObjStackingCount = 0;
  engine::Handle<CatchFloatingObj> catchFloatingObj;
  Currency woodPileCount, metalPileCount;
  int catchWorkCount = 0;
  int porterWorkCount = 0;
  int catchMaterialMetalCount = 1;
  int catchMaterialCount = 10;
  int catchMaterialCountNow = 0;
  bool materWarehouseUnlock = false;
  engine::Handle<engine::GameObject> hookSeat;
  std::vector<engine::Handle<engine::GameObject>> hookSeatList;
  bool IsGuidanceSpeedUp = false;
  std::shared_ptr<Attribute> WorkTime, SortingTime;
  engine::Handle<engine::GameObject> woodText, metalText;

  // Counts since the scene started, for the dashboard.
  int woodCatches = 0, metalCatches = 0, porterTrips = 0;
  Currency woodCaught, metalCaught;

  // The router's questions.
  bool HasWoodAndMater() override;
  bool CanPorterWarehouseNoFull() override;
  bool HasLoadWithRoom() override;
  void ReturnToPile(ResourcesType type, const Currency& amount) override;
  // What a pile can still take before it holds as much as the warehouse's rooms of its kind.
  Currency PileRoom(ResourcesType type) const;
  void MaterWarehouseUnlock() override;
  void PorterReturnCart(Character* character) override;
  bool HoldsCharacter(const Character* character) const override;

  void Update() override;
  void Init() override;
  void Unlock() override;
  void BuildUpGrade(int level) override;
  void UnitUpGrade(int unitId, int level) override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  void CreateGreenMode(int id) override;

  void MaterWarehouseGuidanceShow();
  void GuidanceWoodSpeedUp();
  void AddWood(const Currency& count);
  void AddMetal(const Currency& count);
  Currency UseWood(const Currency& count);
  Currency UseMetal(const Currency& count);
  void WorkEnd(int unitId, Character* character, int amount);
  void FloatingObjStackingUpdate();
  void SavePiles();
  // One trip's load out of the piles, up to `capacity`: a metal trip takes metal first and tops up
  // with wood.
  std::map<ResourcesType, Currency> TakeFromPiles(bool metalTrip, const Currency& capacity);
  // The number of wood pile models a pile shows.
  static int StackingCount(const Currency& pile, float weight, int models);
  // The catch time the hook sequence runs at, and how long it takes (for the timings).
  static float HookSpeed(float catchTime) { return catchTime < 3.25f ? 2.0f : 1.0f; }
  static std::string PileKey(const char* base);

 private:
  void RefreshLabels();
  bool RoomFor(ResourcesType type) const;
  void RecomputeStacking();
  void DispatchCatchers();
  void DispatchPorters();
  void UpdateCatchPost(CatchMaterialPostSeat& post, int index, float dt);
  void StartHook(CatchMaterialPostSeat& post, int index);
  void StepHook(CatchMaterialPostSeat& post, int index, float dt);
  void CompleteCatch(CatchMaterialPostSeat& post);
  void StartTrip(PoterMaterialPostSeat& post, Character* porter);
  void StepTrip(PoterMaterialPostSeat& post, float dt);
  void EndLoading(PoterMaterialPostSeat& post, Character* porter);
  void ParkCart(PoterMaterialPostSeat& post);
  engine::GameObject* HookOf(int index) const;
  std::vector<engine::Handle<Character>> members_;
  void Join(Character* c);
  void Leave(const Character* c);
};

void RegisterCatchMaterialSceneReaders();

}  // namespace driftholm
