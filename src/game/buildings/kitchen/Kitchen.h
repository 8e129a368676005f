#pragma once
// The kitchen (building 14). Fish porters unload their carts at the fridge, which credits the
// load as Food; cooks take Food from the fridge, cut and cook it at a stove and serve the hungry
// survivor at the head of the eat queue, who then eats at a table. Nothing here is saved.
//
// Mended so the kitchen never holds survivors for good: a cook with nobody to cook for goes back
// to the router after a while; an eater whom no cook comes to serve helps itself to a plate; an
// eater that the fridge cannot feed goes to rest in the camp.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/LinePath.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildAttribute.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingSeams.h"
#include "game/core/Ids.h"
#include "game/buildings/Seat.h"
#include "game/buildings/kitchen/KitchenIdlePos.h"
#include "game/buildings/kitchen/KitchenTimelines.h"
#include "game/buildings/kitchen/KitchenWorkSeat.h"
#include "game/core/Currency.h"
#include "game/core/GameManager.h"

namespace driftholm {


class Kitchen : public BuildSceneBase,
                public CharacterHolder,
                public KitchenSeam,
                public KitchenUnloadingSeam,
                public KitchenBoostSeam {
 public:
  static constexpr float kTick = 0.5f;
  // Game seconds a cook waits with nobody to cook for before it goes where work is.
  static constexpr float kCookPatience = 20;
  // Game seconds eaters wait with no cook in the kitchen before the first helps itself.
  static constexpr float kSelfServeAfter = 10;
  // Game seconds eaters wait at an empty fridge before they go to rest in the camp.
  static constexpr float kNoFoodPatience = 60;

  Kitchen() : BuildSceneBase(IdBuildUnit::Kitchen) {}
  Kitchen(const Kitchen& o);
  void OnCloned(const engine::CloneMap& map) override;

  // Scene.
  engine::Handle<CQueue> workCQueue, TransportCQueue, eatCQueue;
  std::vector<engine::Handle<Seat>> SeatList;
  std::vector<engine::Handle<KitchenCutFishTimeline>> CutFishTimelines;
  engine::Handle<KitchenTransportTimeline> T_timeline;
  engine::Handle<LinePath> T_LinePath;
  engine::Handle<engine::GameObject> NumberTextObject, MaxImage;
  bool IsNoUseFish = false;

  std::vector<PostSeat> queueEatSeats;
  PostSeat TransportSeats;
  std::vector<engine::Handle<Character>> WorkWaitList, RemoveList;
  engine::Handle<engine::Transform> WorkTranform, EatTranform, TransportTranform, ReadTranform;
  std::vector<engine::Handle<KitchenIdlePos>> IdlePosList;
  std::vector<std::unique_ptr<KitchenWorkSeat>> WorkSeatList;
  std::vector<std::pair<engine::Handle<Character>, engine::Handle<CQueue>>> CharacterIntoList;
  engine::Handle<Seat> ChairSeat;
  bool AddOnce = false;
  engine::Handle<LinePath> OutLinePath;
  // The fish building its porters come from and go back to.
  engine::Handle<BuildSceneBase> catchFish;
  int NowFishNumber = 0;
  std::map<ResourcesType, Currency> NowFishCurrency;
  float AddFishTime = 0, PlayAddFishTime = 0;
  int goreadnumber = 0;
  float UpdateTime = 0;
  std::shared_ptr<Attribute> ReadTime, EatTime, TransportTime, FishWarehouse;
  // The fridge display as shown: "F/C" and its colour.
  std::string numberText;
  engine::Color numberColor = engine::Color::white();

  void Start() override;
  void Update() override;
  void Init() override;
  void ChangeModel() override;
  void UnitUpGrade(int unitId, int level) override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  void CharacterStopWork(Character* character) override;
  void CreateGreenMode(int id) override;
  bool HoldsCharacter(const Character* character) const override;
  bool HasEatersWaiting() const override;
  bool IsFridgeFull() const override { return WarehouseIsMax(); }
  bool CanFeed() const override;
  Currency FridgeRoom() const override;

  int GetCharacterWaitEatNumber() const;
  int GetWorkNumber() const;
  int NowWorkNumber() const;
  KitchenWorkSeat* GetWorkSeatNeedWorker();
  float GetFoodAndCookBonus(const Character* character) const;
  void GoToEat(Character* character, KitchenWorkSeat* workseat);
  void GetOneEatPostAndGo(Character* character, CQueue* eatQueue);
  void WorkIdle(Character* character);
  void WorkIdleImmediately(Character* character);
  void StopIdle(Character* character);
  void TransportOutKitchen(Character* character);
  bool WarehouseIsMax() const;
  void UpdateText();
  void RefreshCookSpeedADSStatus(bool IsOn) override;
  engine::GameObject* UnloadingCartOf(const Character* porter) const override;
  void CharacterPosChange();
  void UpdateEatChair();
  void RemoveIntoList(Character* character);
  Character* GetOneCharacterEatCQueue() const;
  void WorkEnd(int, Character*) {}
  // The unloading timeline has a porter ready at the fridge: its timer starts.
  void StartUnloading(Character* porter);
  float KitchenUseFood() const;
  // Eat places for a table value: places are added while fewer than the value, so a fraction
  // gives the next whole number; never more than the tables have.
  static int EatPlacesFor(float value, int places);
  Seat* LevelSeat() const;

 private:
  void Tick();
  // The waits above, run on the tick.
  void WatchWaits();
  float noEatersFor_ = 0, noCookFor_ = 0, noFoodFor_ = 0;
  void UpdateEatSeats(float dt);
  void UpdateTransport(float dt);
  void PorterAtFridge(Character* porter);
  void IntoArrived(Character* c, bool cook);
  void EaterAtPlace(Character* c, int place);
  void CreditLoad(Character* porter);
  engine::Vec3 TransportBarOffset() const;
  ResSubscription addSub_, useSub_;
};

void RegisterKitchenSceneReaders();

}  // namespace driftholm
