/*
 * Reads a world's JSON config into records and answers questions from them. Load picks the file by
 * world id, reads it, then has Init build the lookups by id, which must happen before those are
 * used. The income formulas take live unit values from the game manager, combine them with the
 * world's own factors and yield the smaller of production and transport. Bad input is logged and
 * gives an income of 0 or a null row instead of stopping the game.
 */
#include "game/core/GameSceneData.h"

#include <algorithm>
#include <cmath>

#include "engine/Json.h"
#include "engine/Log.h"
#include "game/core/GameDataJson.h"
#include "game/core/GameManager.h"

namespace driftholm {

// The records' readers and writers, declared with the records.
DH_JSON_RECORD_DEFINE(ADSMessage, AdsID, AdsType, FirstResurrectionTime, ResurrectionTime, noAdsResurrectionTime,
                      ResurrectionTimeAdd, EffectiveTime, ReadingTime, CollisionList, openAds, maxCount,
                      ResurrectionTimeShortCd, rewardRatio, isOnShortCd, onlyClosePanel)
DH_JSON_RECORD_DEFINE(SurvivorWorkSpendData, postName, hungerValue, staminaValue)
DH_JSON_RECORD_DEFINE(RepairPointData, id, name, buildingId, des, repairEventsId)
DH_JSON_RECORD_DEFINE(RepairTable, repairPoints)
DH_JSON_RECORD_DEFINE(ResourcesReward, resourceTypeStr, rewardValue)
DH_JSON_RECORD_DEFINE(RepairEvent, id, limitType, limitValue, repairUsed, repairRewards)
DH_JSON_RECORD_DEFINE(RepairEventTable, repairEvents)
DH_JSON_RECORD_DEFINE(GuideTallData, IsRight, OrvoIndex, L_Id)
DH_JSON_RECORD_DEFINE(GuideTall, id, TallData)
DH_JSON_RECORD_DEFINE(SceneBaseData, initWood, KitchenUseFood, campIdleHungerTime, CatchMaterial_SortingTime,
                      CatchFish_TransportTime, KitchenEatTime, KitchenTransportTime, CatchFish_TransportTakeValue,
                      catchMetalNumber, catchMetalCount, survivorsId, fridgeFishCount, fishBreedWorkTime,
                      fishBreedOneceTakeValue, snowBreatheTime, initRandomDoing, initSort, initCooker, initFishing,
                      initCatchMaterial, initFishTransport, initMaterialTransport, initSurvivorToSleep,
                      initSurvivorToEat, initSurvivorToEatQueue, initSurvivorToIdle, GuidanceTallTime)
DH_JSON_RECORD_DEFINE(StarLevelData, Level, LvUpExp, resDatas, FunctionDatas)
DH_JSON_RECORD_DEFINE(OneIncomeParm, catchFishC, catchFishB, catchFishT, fishTransportTime, catchMaterialC,
                      catchMaterialB, catchMaterialT, materialSortingTime)
DH_JSON_RECORD_DEFINE(SceneLevelRelationConfig, sceneLevel, offlineMaxWood, offlineMaxFood, ItemDropRatio,
                      ItemRewardRatio)
DH_JSON_RECORD_DEFINE(ADSRatioMsg, DoubleDiamonds, DoubleUpperTimeLimit, DoubleGetDiamondsUnlockTime, sceneMoneyMax,
                      sceneCoinMax, sceneDiamondMax, UpgradeAdsDelay, UpgradeAdsRatio, UpgradeNoAdsDelay,
                      maxUpgradeAdCostMutiply, CookSpeedAdd)
DH_JSON_RECORD_DEFINE(PropMsg, itemIntervalTime, sceneAliveMaxCount)
DH_JSON_RECORD_DEFINE(CatchFloatingObjData, level, createTime, urgentCreateTime, urgentCreateCount)
DH_JSON_RECORD_DEFINE(GameSceneData, buildDatas, cameraBoundary, baseData, starLevels, oneIncomeParm,
                      sceneLevelRelationConfigs, adsmessage, adsratiomsg, propmsg, survivorWorkSpendDatas,
                      survivorIdleSupplementDatas, repairTable, repairEventTable, mainUIShowMissionDatas,
                      mainUIShowStarDatas, catchFloatingObjData, guideTalls)

void ResourcesReward::OnAfterRead() {
  // The JSON holds the type as a name, and the enum is derived from it once the record is read. An
  // empty name leaves resourceType as it was.
  if (!resourceTypeStr.empty()) resourceType = ParseResourcesTypeName(resourceTypeStr);
}

// Written by hand because the vectors go through their own helpers. The keys must match those in
// from_json, or a saved boundary would not read back.
void to_json(engine::Json& j, const CameraBoundary& r) {
  j = engine::Json{{"minSize", r.minSize},
                   {"maxSize", r.maxSize},
                   {"startSize", r.startSize},
                   {"minBoundary", Vec4Json(r.minBoundary)},
                   {"maxBoundary", Vec4Json(r.maxBoundary)},
                   {"CameraStartPosition", Vec2Json(r.CameraStartPosition)}};
}

// A value that is not an object is logged and leaves the record unchanged.
void from_json(const engine::Json& j, CameraBoundary& r) {
  if (!j.is_object()) {
    engine::Log::Error("json record CameraBoundary is not an object");
    return;
  }
  engine::json_detail::ReadMember(j, "minSize", r.minSize);
  engine::json_detail::ReadMember(j, "maxSize", r.maxSize);
  engine::json_detail::ReadMember(j, "startSize", r.startSize);
  ReadVec4(j, "minBoundary", r.minBoundary);
  ReadVec4(j, "maxBoundary", r.maxBoundary);
  ReadVec2(j, "CameraStartPosition", r.CameraStartPosition);
}

namespace {

// Income 0 for a formula whose divisor is zero, or whose result is not a finite number, rather
// than an infinite amount going into the wallet.
IncomeFigures Figures(const char* what, float production, float transport, bool divisorZero, const char* divisor) {
  IncomeFigures f;
  // Tested first, because the callers pass 0 for both figures in this case, and those would pass
  // the finite check below.
  if (divisorZero) {
    engine::Log::Error(std::string(what) + " income: divisor " + divisor + " is 0; the income is 0");
    return f;
  }
  // Both sides are checked, not just the smaller: with infinite production and a transport of 90,
  // min would give 90 and hide the broken side.
  if (!std::isfinite(production) || !std::isfinite(transport)) {
    engine::Log::Error(std::string(what) + " income is not a finite number; the income is 0");
    return f;
  }
  f.production = production;
  f.transport = transport;
  // The slower side limits the income: production 120 and transport 90 give 90.
  f.income = Currency(std::min(production, transport));
  return f;
}

}  // namespace

// With catchMaterialC 2, total 30 and T 5, production is 2 * 6 * 60 = 720. With catchMaterialB 3,
// sum 20 and a transport time of 4 + 6, transport is 3 * 2 * 60 = 360, so the income is 360.
IncomeFigures OneIncomeParm::WoodIncome(float total, float T, float sum) const {
  const float transportTime = materialSortingTime + catchMaterialT;
  // The divisors are tested before any division, so the log can name the one that is zero; the
  // finite check in Figures would only report a bad result.
  if (T == 0) return Figures("wood", 0, 0, true, "T (value of unit 110401)");
  if (transportTime == 0) return Figures("wood", 0, 0, true, "materialSortingTime + catchMaterialT");
  const float production = catchMaterialC * (total / T) * 60;
  const float transport = catchMaterialB * (sum / transportTime) * 60;
  return Figures("wood", production, transport, false, "");
}

// With P 2, fishingValue 2.5, catchFishC 3 and Q 4, N rounds to 2 and production is 2 * 2 * 3 / 4
// * 60 = 180. With catchFishB 5, sum 8 and a transport time of 10, transport is 240, so the income
// is 180.
IncomeFigures OneIncomeParm::FoodIncome(float P, float fishingValue, float Q, float sum) const {
  const float transportTime = fishTransportTime + catchFishT;
  if (Q == 0) return Figures("food", 0, 0, true, "Q (value of unit 130501)");
  if (transportTime == 0) return Figures("food", 0, 0, true, "fishTransportTime + catchFishT");
  const float N = std::nearbyint(fishingValue);  // halves go to the even neighbour
  const float production = P * N * catchFishC / Q * 60;
  const float transport = catchFishB * sum / transportTime * 60;
  return Figures("food", production, transport, false, "");
}

std::string GameSceneData::PathFor(int worldId) { return std::string(kPathPrefix) + std::to_string(worldId); }

GameSceneData GameSceneData::Load(int worldId) {
  GameSceneData data;
  ReadConfig(PathFor(worldId), data);
  // init is not among the record's JSON fields, so reading the file cannot set it.
  data.Init(false);
  return data;
}

// Does nothing once the lookups are built, unless replace is true. They hold copies, so after a
// change to adsmessage or buildDatas call it with true. If an id occurs twice, the later record
// wins.
void GameSceneData::Init(bool replace) {
  if (init && !replace) return;
  // Cleared before refilling, so that ids no longer in the lists do not linger after a replace.
  adsmessageDict.clear();
  buildDatasDict.clear();
  for (const auto& ads : adsmessage) adsmessageDict[ads.AdsID] = ads;
  for (const auto& build : buildDatas) buildDatasDict[build.id] = build;
  init = true;
}

const SceneLevelRelationConfig* GameSceneData::GetSceneLevelRelation() const {
  // The running world's game manager; asking must not bring one up.
  const GameManager* gm = nullptr;
  // Instance() is called only once IsNull has ruled out a missing manager. Otherwise the running
  // scene is searched, and with no runtime or no manager found the level is taken as 0.
  if (!GameManager::IsNull()) {
    gm = GameManager::Instance();
  } else if (auto* rt = engine::Runtime::TryCurrent()) {
    gm = rt->FindObjectOfType<GameManager>();
  }
  return GetSceneLevelRelation(gm ? gm->GetSceneLevel() : 0);
}

// Picks the last row whose sceneLevel does not exceed the level. The rows must be in ascending
// order, since the loop stops at the first higher one: with rows 1, 3 and 6, level 4 gets row 3.
const SceneLevelRelationConfig* GameSceneData::GetSceneLevelRelation(int level) const {
  if (sceneLevelRelationConfigs.empty()) {
    engine::Log::Error("sceneLevelRelationConfigs is empty; there is no row for star level " + std::to_string(level));
    return nullptr;
  }
  // Starting at the front gives a level below the first row that row instead of null. The result
  // points into the vector, so it must not be kept across a change to the configs.
  const SceneLevelRelationConfig* found = &sceneLevelRelationConfigs.front();
  for (const auto& row : sceneLevelRelationConfigs) {
    if (row.sceneLevel > level) break;
    found = &row;
  }
  return found;
}

}  // namespace driftholm
