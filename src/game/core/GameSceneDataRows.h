#pragma once
// Rows of a world's configuration that belong to other features (ad boosts, the work-post router,
// repair points, the tutorial's dialogue). Only their configured members live here; the features
// keep their own run-time state and look-ups.
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/ResData.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

struct ADSMessage {
  int AdsID = 0;
  std::string AdsType;  // an ADSTag name
  int FirstResurrectionTime = 0;
  int ResurrectionTime = 0;
  int noAdsResurrectionTime = 0;
  float ResurrectionTimeAdd = 0;
  int EffectiveTime = 0;
  float ReadingTime = 0;
  std::vector<int> CollisionList;
  bool openAds = true;
  int maxCount = 1;
  int ResurrectionTimeShortCd = 0;
  float rewardRatio = 1;
  // Where the run-time state starts: the short cooldown until the first watched ad, and a close
  // of the boost's panel that lets the ring run on.
  bool isOnShortCd = false;
  bool onlyClosePanel = false;
};
DH_JSON_RECORD_DECLARE(ADSMessage)

struct SurvivorWorkSpendData {
  std::string postName;  // a StaminaSpendMeterType name
  float hungerValue = -1;
  float staminaValue = -1;
};
DH_JSON_RECORD_DECLARE(SurvivorWorkSpendData)

struct RepairPointData {
  int id = 0;
  std::string name;
  int buildingId = 0;  // a BuildingType value
  std::string des;
  std::vector<int> repairEventsId;
};
DH_JSON_RECORD_DECLARE(RepairPointData)

struct RepairTable {
  std::vector<RepairPointData> repairPoints;
};
DH_JSON_RECORD_DECLARE(RepairTable)

struct ResourcesReward {
  ResourcesType resourceType = ResourcesType::None;  // parsed from resourceTypeStr
  std::string resourceTypeStr;
  int rewardValue = 0;

  void OnAfterRead();
};
DH_JSON_RECORD_DECLARE(ResourcesReward)

struct RepairEvent {
  int id = 0;
  std::string limitType;  // a RepairLimitType name
  int limitValue = 0;
  std::vector<ResourcesUsed> repairUsed;
  std::vector<ResourcesReward> repairRewards;
};
DH_JSON_RECORD_DECLARE(RepairEvent)

struct RepairEventTable {
  std::vector<RepairEvent> repairEvents;
};
DH_JSON_RECORD_DECLARE(RepairEventTable)

struct GuideTallData {
  int IsRight = 0;  // 1: the second speaker, on the right
  int OrvoIndex = 1;
  std::string L_Id;
};
DH_JSON_RECORD_DECLARE(GuideTallData)

struct GuideTall {
  int id = 0;
  std::vector<GuideTallData> TallData;
};
DH_JSON_RECORD_DECLARE(GuideTall)

}  // namespace driftholm
