#pragma once
// The configuration of one world, "GameData/SceneData/game_scene_" plus the world id: its
// buildings, camera limits, base values, star levels, income formula values, offline and drop rows
// by star level, ad boosts, the router's meter rows, repair points, HUD unlock lists, floating
// debris and the tutorial's dialogue.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonRecord.h"
#include "engine/Math.h"
#include "game/core/Currency.h"
#include "game/core/GameData.h"
#include "game/core/GameSceneDataRows.h"
#include "game/core/ResData.h"

namespace driftholm {

struct CameraBoundary {
  float minSize = 20;
  float maxSize = 30;
  float startSize = 20;
  engine::Vec4 minBoundary;  // pan limits at maxSize: x..y along the right axis, z..w along up
  engine::Vec4 maxBoundary;  // the same at minSize
  engine::Vec2 CameraStartPosition{-20, -6.8f};  // world x and z
};
void to_json(engine::Json& j, const CameraBoundary& r);
void from_json(const engine::Json& j, CameraBoundary& r);

struct SceneBaseData {
  int initWood = 0;  // granted on the first entry
  int KitchenUseFood = 2;
  int campIdleHungerTime = 15;
  int CatchMaterial_SortingTime = 5;
  int CatchFish_TransportTime = 5;
  int KitchenEatTime = 10;
  int KitchenTransportTime = 10;
  int CatchFish_TransportTakeValue = 1;
  int catchMetalNumber = 1;
  int catchMetalCount = 10;
  std::vector<int> survivorsId;
  int fridgeFishCount = 1;
  float fishBreedWorkTime = 0;
  float fishBreedOneceTakeValue = 0;
  float snowBreatheTime = 0;
  std::vector<int> initRandomDoing;
  std::vector<std::string> initSort;
  float initCooker = 0;
  float initFishing = 0;
  float initCatchMaterial = 0;
  float initFishTransport = 0;
  float initMaterialTransport = 0;
  int initSurvivorToSleep = 0;
  int initSurvivorToEat = 0;
  int initSurvivorToEatQueue = 0;
  int initSurvivorToIdle = 0;
  float GuidanceTallTime = 8;
};
DH_JSON_RECORD_DECLARE(SceneBaseData)

struct StarLevelData {
  int Level = 0;
  int LvUpExp = 0;
  std::vector<ResData> resDatas;
  std::vector<std::string> FunctionDatas;
};
DH_JSON_RECORD_DECLARE(StarLevelData)

// One income calculation: both halves and the income, the smaller of the two.
struct IncomeFigures {
  float production = 0;
  float transport = 0;
  Currency income{0};
};

struct OneIncomeParm {
  float catchFishC = 0;
  float catchFishB = 0;
  float catchFishT = 0;
  float fishTransportTime = 0;
  float catchMaterialC = 0;
  float catchMaterialB = 0;
  float catchMaterialT = 0;
  float materialSortingTime = 0;

  // Wood per minute: production catchMaterialC * (total / T) * 60 against transport
  // catchMaterialB * (sum / (materialSortingTime + catchMaterialT)) * 60, in floats. `total` and
  // `sum` add the unlocked catch and porter units, `T` is the catch time unit's value. A zero
  // divisor (or a result that is not a number) gives income 0 with an error line.
  IncomeFigures WoodIncome(float total, float T, float sum) const;
  // Food per minute: production P * N * catchFishC / Q * 60 (N the fishing unit's value rounded
  // half to even) against transport catchFishB * sum / (fishTransportTime + catchFishT) * 60.
  IncomeFigures FoodIncome(float P, float fishingValue, float Q, float sum) const;
};
DH_JSON_RECORD_DECLARE(OneIncomeParm)

struct SceneLevelRelationConfig {
  int sceneLevel = 0;
  std::string offlineMaxWood;  // decimal digits
  std::string offlineMaxFood;
  float ItemDropRatio = 0.5f;
  std::vector<float> ItemRewardRatio;
};
DH_JSON_RECORD_DECLARE(SceneLevelRelationConfig)

struct ADSRatioMsg {
  int DoubleDiamonds = 0;
  float DoubleUpperTimeLimit = 0;
  float DoubleGetDiamondsUnlockTime = 0;
  int sceneMoneyMax = 2;
  int sceneCoinMax = 2;
  int sceneDiamondMax = 2;
  float UpgradeAdsDelay = 30;
  float UpgradeAdsRatio = 0;
  float UpgradeNoAdsDelay = 40;
  float maxUpgradeAdCostMutiply = 0;
  float CookSpeedAdd = 0;
};
DH_JSON_RECORD_DECLARE(ADSRatioMsg)

struct PropMsg {
  float itemIntervalTime = 0;
  int sceneAliveMaxCount = 0;
};
DH_JSON_RECORD_DECLARE(PropMsg)

struct CatchFloatingObjData {
  int level = 0;
  std::vector<int> createTime;
  std::vector<int> urgentCreateTime;
  std::vector<int> urgentCreateCount;
};
DH_JSON_RECORD_DECLARE(CatchFloatingObjData)

class GameSceneData {
 public:
  static constexpr std::string_view kPathPrefix = "GameData/SceneData/game_scene_";
  static std::string PathFor(int worldId);

  std::vector<BuildData> buildDatas;
  CameraBoundary cameraBoundary;
  SceneBaseData baseData;
  std::vector<StarLevelData> starLevels;
  OneIncomeParm oneIncomeParm;
  std::vector<SceneLevelRelationConfig> sceneLevelRelationConfigs;  // ascending sceneLevel
  std::vector<ADSMessage> adsmessage;
  ADSRatioMsg adsratiomsg;
  PropMsg propmsg;
  std::vector<SurvivorWorkSpendData> survivorWorkSpendDatas;
  std::vector<SurvivorWorkSpendData> survivorIdleSupplementDatas;
  RepairTable repairTable;
  RepairEventTable repairEventTable;
  std::vector<std::string> mainUIShowMissionDatas;  // "MissionId:<id>:<element>", "MissionNumber:<n>:<element>"
  std::vector<std::string> mainUIShowStarDatas;     // "<level>:<element>"
  std::vector<CatchFloatingObjData> catchFloatingObjData;
  std::vector<GuideTall> guideTalls;

  // Built by Init, not read from the file.
  std::map<std::string, BuildData> buildDatasDict;
  std::map<int, ADSMessage> adsmessageDict;  // by AdsID

  // Reads the world's configuration (defaults and an error line when it is missing or broken)
  // and runs Init(false).
  static GameSceneData Load(int worldId);

  // Indexes adsmessage by AdsID and buildDatas by id (a later duplicate replaces an earlier one).
  // Does nothing on an initialised record unless `replace`, which rebuilds both from the arrays.
  void Init(bool replace);
  bool IsInit() const { return init; }

  // The row for a star level: the last row, in file order, whose sceneLevel is at most `level`
  // (the walk stops at the first row above it); the first row when even that one is above.
  // Null with an error line when there are no rows.
  const SceneLevelRelationConfig* GetSceneLevelRelation(int level) const;
  // The same for the world's star level now (0 while no world runs).
  const SceneLevelRelationConfig* GetSceneLevelRelation() const;

 private:
  bool init = false;
};
DH_JSON_RECORD_DECLARE(GameSceneData)

}  // namespace driftholm
