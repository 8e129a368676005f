#pragma once
// The fish catching building (building 13): fishers queue, take a rod from the rack and fish at
// their seats; every catch goes into the fish storage. The breeding pool grows a batch that
// tapped-in survivors scoop into the storage. Porters load fish at their slot, pull a cart along
// the building's and the raft's paths to the kitchen and bring the empty cart back.
//
// Mended so that no porter waits for good: without a kitchen, or with its fridge full, the front
// of the porters' line goes where work is, and a cart is loaded with no more than the fridge takes.
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/PlayableDirector.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/LinePath.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildAttribute.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingSeams.h"
#include "game/core/Ids.h"
#include "game/buildings/Seat.h"
#include "game/core/Currency.h"

namespace driftholm {

class WarehouseRes;

// The fish storage: catches collect here until porters take them.
class CatchFishResSeat {
 public:
  static constexpr const char* kSaveKey = "catchFishResSeat";

  Currency baseStorageCount_Fish{0};
  std::map<int, int> onceTakeSize;  // porter slot -> fish per trip
  std::vector<engine::Handle<engine::GameObject>> obj;
  std::vector<QueueSeat> queueWorkSeats;  // the carts, one per unlocked porter slot
  engine::Handle<WarehouseRes> warehouseRes;

  bool hasStorage(int slot) const;
  void Add(const Currency& amount) { baseStorageCount_Fish.Add(amount); }
  void RefreshShow(bool needFreshObjStatus);
  void Load();
  void Save() const;
};

// The breeding pool: a batch grows, then its takers scoop it into the storage.
class CatchFishAquacultureArea {
 public:
  std::shared_ptr<Attribute> baseStorageSize_Fish;
  float baseStorageCount_Fish = 0;
  float basePreTakeCount_Fish = 0;
  float workTime = 10;
  PostSeat postSeat;  // the growth timer
  std::vector<engine::Handle<Character>> takeCharacters;
  engine::Handle<engine::Transform> fishBreedFxTrans;
  bool isTaking = false;

  float BatchSize() const { return baseStorageSize_Fish ? baseStorageSize_Fish->value : 0; }
  bool isReady() const { return postSeat.time >= workTime && !isTaking; }
  void RefreshShow();
  // One scoop's worth: the smaller of what is left and the scoop size.
  float GetTakeRes(float onceTakeValue);
  void GetPreTakeRes(float onceTakeValue) { basePreTakeCount_Fish += onceTakeValue * BatchSize(); }
  bool HasLeft() const { return BatchSize() - basePreTakeCount_Fish > 0.001f; }
  void endTaking();
};

class CatchFish : public BuildSceneBase, public CatchFishSeam, public CharacterHolder, public FishPorterSeam {
 public:
  static constexpr int kFishTotalFrames = 814;
  static constexpr int kFishLoopStartFrame = 155;
  static constexpr int kFishLoopEndFrame = 330;
  // The loading moment at which the cart's pieces show: 26/35 of the loading time.
  static constexpr float kCartFillAt = 0.74285716f;

  CatchFish() : BuildSceneBase(IdBuildUnit::CatchFish) {}
  CatchFish(const CatchFish& o);
  void OnCloned(const engine::CloneMap& map) override;

  // Scene.
  engine::Handle<engine::Transform> workTransParent;
  engine::Handle<CQueue> workCQueue, transportCQueue;
  engine::Handle<engine::Transform> transportTransParent, breedTransParent;
  engine::Handle<PathManager> pathManager;
  // The raft's paths between the fish building and the kitchen.
  engine::Handle<PathManager> globalPathManager;
  std::vector<engine::Handle<engine::PlayableDirector>> playableDirectors_Fish, playableDirectors_Porter,
      catchFishAquacultureArea_PlayableDirector;

  // Fishing.
  std::vector<PostSeat> queueWorkSeats;
  std::vector<QueueSeat> FishingRods;
  engine::Handle<engine::Transform> fishRodTransParent, fishRodWorkTrans;
  std::vector<engine::Handle<engine::GameObject>> fishBoards, fishResStorages;
  engine::Handle<Seat> levelShowSeat;
  std::shared_ptr<Attribute> workTime, baseFishingReward;
  float fishStartTime = 0, fishEndTime = 0, realEndTime = 0;
  bool IsGuidanceSpeedUp = false;

  // Storage, pool and porters.
  CatchFishResSeat catchFishResSeat;
  CatchFishAquacultureArea catchFishAquacultureArea;
  std::vector<PostSeat> queueWorkSeats_Transport;
  std::map<int, int> queueWorkSeats_TransportDic;  // slot index -> index in the list
  std::shared_ptr<Attribute> transportWorkTime;
  std::vector<PostSeat> breedPostSeat;
  engine::Handle<CQueue> breedTrans;
  float fishBreedWorkTime = 5;
  float fishBreedOneceTakeValue = 1;
  bool unlockBreed = false;
  engine::Handle<engine::GameObject> breedBox, fishBreedCanClickTip;
  float secondTimeStamp = 0;

  void Start() override;
  void Update() override;
  void Init() override;
  void Unlock() override;
  void BuildUpGrade(int level) override;
  void UnitUpGrade(int unitId, int level) override;
  void OhterBuildUpGrade(int buildId, int level) override;
  void UpgradeCameraInfo(int id) override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  void CreateGreenMode(int id) override;

  bool CanPorterFish() override;
  Currency GetCatchFishCount() override { return catchFishResSeat.baseStorageCount_Fish; }
  void SetAquacultureTaking(bool taking) override { catchFishAquacultureArea.isTaking = taking; }
  bool HoldsCharacter(const Character* character) const override;

  // Where a fishing timeline jumps to keep its loop going until the seat's cycle `W` is nearly
  // over, so that its tail ends as the cycle ends; negative when it plays on.
  static float LoopJumpTime(float timelineTime, float seatTime, float start, float end, float realEnd, float W,
                            float D);
  // Fishing seats (and the post's capacity) for a unit value: its whole part, at most `places`.
  static int FishingSeatsFor(float value, int places);
  // Some slot's carry amount fits into the storage.
  static bool CanCarry(const std::map<int, int>& onceTakeSize, int slots, const Currency& storage);
  enum class PorterCall { Dispatch, Wait, Leave };
  // What the front of the porters' line does: `canLoad` when a cart is free with fish in store
  // and no slot is busy.
  static PorterCall DispatchDecision(bool kitchenUnlocked, bool canLoad, bool canPorterFish, const Currency& storage,
                                     const Currency& food, int fridgeFishCount, bool fridgeFull = false);

  void GuidanceFishSpeedUp();
  float GetFishTimeBonus(const Character* character) const;
  void UpdateRealEndTime();
  int GetWorkIndex_Fish(const PostSeat* postSeat) const;
  engine::GameObject* GetNomoalSeatObj(int index) const;
  // The kitchen hands the porter back with its empty cart.
  void ReturnTool(Character* character) override;
  void UpdateCarPorterCamera() override;
  void UpdateCarPorterCamera(int index);
  // The player tapped the ready pool.
  void TapBreedingPool();

 private:
  void DispatchFishers();
  void DispatchPorters();
  void UpdateFishing(float dt);
  void UpdatePorters(float dt);
  void UpdateBreedSeats(float dt);
  void UpdatePool(float dt);
  void FisherAtRack(Character* c, int seat);
  void FisherAtSeat(Character* c, int seat);
  void Catch(int seat, Character* c);
  void ReturnRods(Character* c);
  void EndGuidanceSpeedUp(Character* c);
  void PoolArrive(Character* c, int seat);
  void Scoop(int seat, Character* c);
  void PorterAtSlot(Character* c, int slotIndex);
  void StartTrip(int slotIndex, Character* c);
  void PorterAtCart(Character* c, int cart);
  void PorterBack(Character* c);
  void PlaceSlotsAndPool();
  void WorkEnd() { catchFishResSeat.Save(); }
  int CartOf(const Character* c) const;
  bool unlockedPorterUnit(int id) const;
  void ShowCartPieces(engine::GameObject* cart, int amount) const;
  engine::GameObject* SlotTimelineCart(int slot) const;
  std::vector<engine::Handle<Character>> walkingToQueue_;
  std::vector<std::pair<engine::Handle<Character>, int>> goingToBreed_;  // seat a taker walks to
  bool started_ = false;
};

void RegisterCatchFishSceneReaders();

}  // namespace driftholm
