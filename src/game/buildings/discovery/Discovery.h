#pragma once
// The discovery boat (building 16). The voyage itself (its timers, cargo amounts, rewards and
// repair) is the exploration manager's; the boat stages what the player sees of it: the crew
// seated on deck fishing or netting material, the departure with its change of sky, a cargo
// display that fills as the voyage runs, the return with the crew walking home, and the repair.
// Its units also set the voyage's numbers in the exploration manager.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "game/actors/LinePath.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildAttribute.h"
#include "game/core/Ids.h"
#include "game/core/Currency.h"

namespace driftholm {

class Actor;
class Character;

// What the boat asks of the exploration manager, and tells it; bound by the exploration feature.
struct ExploreLink {
  std::function<float()> GetTimePecent;  // the voyage's progress, 0 to 1
  std::function<Currency()> BaseWoodCurrency;
  std::function<Currency()> BaseFishCurrency;
  std::function<void()> UnlockMgr;
  std::function<void(int)> SetSurvivorNumber;
  std::function<void(float)> SetMaxExplorTime;
  std::function<void(int)> SetWarehouseNumber;
  static ExploreLink& Get();
};

// The cargo display: two groups (wood, fish) of layouts 0 to 10, each a set of pile pieces.
class DiscoveryFishWood : public engine::Component {
 public:
  engine::Handle<engine::GameObject> WoodObj, FishObj;
  int CurFoodPecent = 0;

  void OnCloned(const engine::CloneMap& map) override {
    WoodObj = map.Remap(WoodObj);
    FishObj = map.Remap(FishObj);
  }
  void Awake() override { HideAll(); }
  void HideAll();
  void InitChangePecent(int pecent);
  void ChangeWoodFoodChild(float pecent);
  void ChangeFoodFish();
  // The pieces shown in the current layout of one group.
  int ShownPieces(bool wood) const;
};

// One explorer's place on deck.
class DiscoveryPos : public engine::Component {
 public:
  engine::Handle<engine::PlayableDirector> FishingTimeLine;
  std::map<std::string, engine::TimelineOutput> bindingDict;
  engine::Handle<Character> character;
  bool IsCatchMaterial = false;

  void OnCloned(const engine::CloneMap& map) override { FishingTimeLine = map.Remap(FishingTimeLine); }
  void Start() override;
  void GoToEnd();
  void Stop();
  void SetFishingTimelineDynamic(const std::string& trackName, engine::Object* target);
};

class Discovery : public BuildSceneBase, public CharacterHolder {
 public:
  static constexpr float kCargoRefresh = 60;
  // The boat's speed out to sea and home, units a second: a few seconds each way.
  static constexpr float kSailSpeed = 4;

  Discovery() : BuildSceneBase(IdBuildUnit::Discovery) {}
  Discovery(const Discovery& o) = default;
  void OnCloned(const engine::CloneMap& map) override;

  std::vector<engine::Handle<engine::Transform>> PosList;
  std::vector<engine::Handle<Character>> CharacterList;
  engine::Handle<engine::Transform> UI_Camera, ModelParent, ShipParent, outSide;
  engine::Handle<engine::GameObject> ModelPref, Fx1, Fx2, RepairObj;
  engine::Handle<LinePath> BackLinePath, GotoSleepPath;
  engine::Handle<engine::Animator> ShipAnimator;
  engine::Handle<engine::Renderer> Sky;
  engine::Handle<DiscoveryFishWood> FishWood;
  bool IsGoExplore = false;
  float UpdateTime = 0;
  std::shared_ptr<Attribute> ExplorTime, Warehouse, Kitchen;
  // Whether the boat rocks (its animator's play state).
  bool rocking = true;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void ChangeModel() override;
  void Unlock() override;
  void UnitUpGrade(int unitId, int level) override;
  void CreateGreenMode(int Id) override;
  bool Into(Character* character, CharBehaviorType charStateType, WorkType workType) override;
  // The crew on deck, at sea and on the way home.
  bool HoldsCharacter(const Character* character) const override;

  // The exploration manager's calls.
  void GoExplore(const std::vector<int>& IdList);
  void GoExploreInit(const std::vector<int>& IdList);
  void AdsBackHome();
  void ExploreRewardInit();
  void GetReward();
  void SetRepair(bool isshow);

  // Whether explorer `index` of `count` fishes (else nets material), with a wood share of
  // `woodPercent` % of the cargo slots.
  static bool Fishes(int index, int count, int woodPercent, bool woodCargo, bool fishCargo);
  // The cargo layout for a wood share: 10 minus the nearest tenth, halves to the even one.
  static int CargoLayout(int woodPercent);
  float SkyAlpha() const;
  // Whether the boat is under way (out to sea, or home with its crew still on deck).
  bool IsSailing() const { return sailing_; }

 private:
  void Seat(const std::vector<int>& IdList);
  void AtSea(bool animate);
  void CargoInit();
  void GoHome();
  void ReadPositions();
  void Sail(const std::vector<engine::Vec3>& way, std::function<void()> arrived);
  void Berth();
  void FinishReturn();
  int WoodPercent() const;
  std::shared_ptr<Actor> mover_;
  // The crew's places ride on the boat, out of the level model they come with.
  engine::Handle<engine::GameObject> crewDeck_;
  bool sailing_ = false;
  // The way home is under way: the crew go ashore when the boat berths.
  bool homeward_ = false;
};

void RegisterDiscoverySceneReaders();

}  // namespace driftholm
