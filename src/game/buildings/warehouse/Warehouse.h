#pragma once
// The warehouse (building 12): the colony's wood and metal shown as stock in up to three wood
// rooms and one metal room, and where the material porters unload. The wallet holds the amounts;
// the rooms spread the wallet's Wood and Metal over the room models, labels and fill levels. The
// resource API stores every credit here and takes every spend out again.
//
// Mended: a room is saved as its amount's text beside the float the rooms always had, so amounts
// past 2^24 and fractions come back whole; a porter without a cart is sent back to work rather
// than unloading nothing; the metal of a mixed load unloaded at a wood post other than the first
// is stored as any credit is, so the rooms keep mirroring the wallet. A porter's load goes in only
// as far as the rooms of its kind have space, the rest back onto the material building's piles,
// so no room holds more than it can; a porter whose line's rooms all filled while it was on its
// way takes its load back rather than wait for good.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneReaders.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class Attribute;
class Seat;
class WarehouseRes;

// One room.
class WarehouseResSeat {
 public:
  engine::Handle<WarehouseRes> warehouseRes;
  engine::Handle<engine::GameObject> car;
  ResourcesType resourcesType = ResourcesType::Wood;
  Currency baseStorageSize;
  Currency baseStorageCount;
  std::vector<engine::Handle<engine::GameObject>> showObjs;
  int SeatIndex = 0;
  // The label and fill models wait for the frame's end (set by credits and spends).
  bool viewStale = false;

  bool isFull() const { return baseStorageCount.Enough(baseStorageSize); }
  void RefreshValue();
};

class Warehouse : public BuildSceneBase, public WarehouseSeam, public CharacterHolder {
 public:
  static constexpr const char* kSaveWarehouseData = "SaveWarehouseData";

  Warehouse() : BuildSceneBase(IdBuildUnit::Warehouse) {}
  Warehouse(const Warehouse& o);
  void OnCloned(const engine::CloneMap& map) override;

  // Set in the scene: child i is the standing point of the i-th unloading post of that type, and
  // the lines porters wait in for a post.
  engine::Handle<engine::Transform> woodWorkTransParent, metalWorkTransParent;
  engine::Handle<engine::GameObject> workCQueues_Wood, workCQueues_Metal;

  std::vector<std::shared_ptr<WarehouseResSeat>> resourceCanvasGroup;
  std::vector<std::shared_ptr<PostSeat>> queueWarehouseSeats_Wood, queueWarehouseSeats_Matal;
  Seat* modelSeat = nullptr;
  std::shared_ptr<Attribute> workTime;

  // The resource API's side.
  void AddRes(ResourcesType resourcesType, const Currency& currency, int index);
  void UseRes(ResourcesType resourcesType, const Currency& currency);
  bool IsWoodFull() const override;
  bool IsFull(ResourcesType type) const override;
  Currency Capacity(ResourcesType type) const override;
  // The space left in the rooms of a kind.
  Currency Room(ResourcesType type) const;
  // Credits as much of `amount` as the rooms of its kind can take, into room `roomIndex` first
  // (-1: any); the rest goes back onto the piles. What was credited.
  Currency CreditWhatFits(ResourcesType type, const Currency& amount, int roomIndex, bool isScene);
  Currency& FindMaxResStorage(ResourcesType type);
  WarehouseResSeat* GetWarehouseSeat(ResourcesType type, int seatIndex);
  void SetWarehouseSize(int seatIndex, int size, ResourcesType type);
  float GetSaveData(int seatIndex, ResourcesType type) const;
  void SaveData(int seatIndex, ResourcesType type, float value);
  // What the rooms of a type hold together.
  Currency Stock(ResourcesType type) const;
  // Shows and saves what credits and spends left for the frame's end, now.
  void FlushRooms();

  // The building's operations.
  void Update() override;
  void OnDestroy() override;
  void Init() override;
  void UnitUnlock(int) override {}
  void MakeUnlockUnit(int unitId) override;
  void BuildUpGrade(int level) override;
  void UnitUpGrade(int unitId, int level) override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  void CreateGreenMode(int id) override;
  bool HoldsCharacter(const Character* character) const override;

  // The spreads of the wallet over the rooms.
  void InitRes();
  void InitResData(ResourcesType type);
  void InitResData();

  // Credits everything a porter carries, as an unload at the post of `seatIndex` does; the type
  // last credited (None when it carried nothing).
  ResourcesType CreditLoad(Character* character, int seatIndex);

  // Unloads finished and what they credited since the scene started.
  int unloads = 0;
  Currency woodCredited, metalCredited;

 private:
  CQueue* Line(ResourcesType type) const;
  std::vector<std::shared_ptr<PostSeat>>& Posts(ResourcesType type);
  Seat* RoomsSeat(ResourcesType type) const;
  void InitRoom(ResourcesType type, int seatIndex, int unitId);
  void FillShowObjs(WarehouseResSeat& room);
  void SaveRoom(const WarehouseResSeat& room);
  void Spread(bool wood, bool metal, bool save);
  void CharacterArrive(ResourcesType type);
  void PostSeatWork(PostSeat& post, Character* character, ResourcesType type, int seatIndex);
  void ReadTheArticle(ResourcesType type);
  void FinishUnload(PostSeat& post, ResourcesType type, int seatIndex);
  // A resource change shows and saves the rooms once, at the frame's end: a frame credits and
  // spends many times and only its last state is seen and committed.
  void RoomsChanged(bool save);
  std::vector<int> unlockedRooms_;
  bool restored_ = false;
  bool flushQueued_ = false;
  bool saveQueued_ = false;
};

DH_SCENE_FIELDS(Warehouse, woodWorkTransParent, metalWorkTransParent, workCQueues_Wood, workCQueues_Metal)

void RegisterWarehouseSceneReaders();
// Binds the resource API's warehouse calls (the game's assembly does this).
void RegisterWarehouseHooks();

}  // namespace driftholm
