#pragma once
// The catalogue of analytics events: one static operation per game event. Most send a design,
// resource or ad event to the design-event service and an event with a flat list of properties
// to the property-event service; the counters and throttles that decide whether an event goes
// are kept here too. Every feature reports through it with plain values.
#include <string>
#include <vector>

#include "game/core/ResourcesType.h"
#include "game/sdk/analytics/AnalyticsLine.h"

namespace driftholm {

class SDKLog {
 public:
  // The last novice-guide step reported.
  inline static std::string lastGuidance = "0";

  // ---- building blocks
  // A design event with the id as given.
  static std::string DesignEvent(const std::string& placement);
  // A design event of parts joined with ":"; empty parts are left out (with an error line).
  static std::string DesignEvent(const std::vector<std::string>& args);
  // A property event from alternating names and values; an odd list sends nothing.
  static void SDKTDLog(const std::string& eventName, const std::vector<AnalyticsValue>& values);
  // 2: the ad gate's last mode; 3: "UseDiamonds"; otherwise "Normal".
  static std::string GetMultipleRewardTag(int multiple);

  // ---- resources
  static void AddResourcesEvent(ResourcesType currency, float amount, const std::string& itemId);
  static void DeleteResourcesEvent(ResourcesType currency, float amount, const std::string& itemId, int Building = 0);
  static void AddResEvent(ResourcesType resources, float amount, const std::string& channel);
  static void DeleteResEvent(ResourcesType resources, float amount, const std::string& channel);

  // ---- the ad gate
  static void AdsPlacementEvent(const std::string& placement);
  static void GALogRewardAdShow(const std::string& curlevel, const std::string& placement);
  static void SDKLogFirstAdLog(const std::string& placement);
  static void GALogRewardAd(const std::string& curlevel, const std::string& placement);
  static void AdsRewardPlacementEvent(const std::string& placement);
  static void SDKLogGetRewardAdCount(const std::string& placement);
  static void SDKLogFirstAdRewardLog(const std::string& placement);
  // Whether the n-th paid-out ad sends its count event.
  static bool IsRewardAdCountSent(int n);

  // ---- the ad service
  static void AdMediationInitSuccess();
  static void AdRewardRequest(const std::string& unitID);
  static void AdRewardRequestSuccess(const std::string& unitID);
  static void AdRewardRequestFail(const std::string& errorMessage, const std::string& unitID);
  static void AdRewardShowSuccess(const std::string& type, const std::string& unitID);
  static void AdRewardShowFail(const std::string& errorMessage, const std::string& type, const std::string& unitID);
  static void AdRewardClick(const std::string& type, const std::string& unitID);
  static void AdRewardGiven(const std::string& type, const std::string& unitID);
  static void AdRewardClose(bool isFinish, const std::string& type, const std::string& unitID);
  static void AdImpression(double adrevenue, const std::string& unitID, const std::string& adnetwork,
                           const std::string& adformat, const std::string& type);

  // ---- progress
  static void SceneLevel(int level);
  static void UnitLevelEvent(int unitId, int level);
  static void BuildLevelEvent(int buildId, int level);
  static void DirectorLevelEvent(int directorId, int level);
  static void SurvivorRecruitEvent(int survivorId, int removeId);
  static void SurvivorRefreshEvent(int count, int milestone);
  static void DiscoveryToSeaCount(int count, int survivors, int selectedMax, bool hasRewardEvent, int multiple,
                                  int woodPercent, const std::string& eventRewardTag);

  // ---- rewards
  static void NormalMissionEvent(int id, int multiple = 1);
  static void MilestoneMissionEvent(int id, int multiple);
  static void OfflineReward(int multiple);
  static void CollectionMissionEvent(int id, int multiple);
  static void FishCollectionMissionEvent(int id, int multiple);
  static void MunicipalMissionEvent(int id, int multiple);
  static void SceneLevelReward(int level, int multiple);
  static void DailyLogin(int day, bool doubleReward);

  // ---- the novice guides
  static void GuidanceEvent(const std::string& msg);
  static void SkipGuidanceEvent();
  static void FlotsamGuidance(const std::string& msg);
  static void FishingGameGuidance(const std::string& msg);
  static void SurvivorGuidance(const std::string& msg);
  static void ChestGuidance(const std::string& msg);
  static void BoatToSeaGuidance(const std::string& msg);

  // ---- fishing
  static void FirstEnterFishingGame();
  static void FishingGameUpgrade(const std::string& type, int level);
  static void FishingGameCompleted(int count, int depth, const std::string& fish, int value, const std::string& rewards);
  static void FishingGameAddCount(int count, const std::string& mode);
  static void FishingGameLv(int lv, int loginDay);

  // ---- shop
  static void ShopClickItem(const std::string& productId);
  static void ShopBuyCompleted(const std::string& productTag, const std::string& productId);
  static void IAP_ClickPurchase(const std::string& type, const std::string& pid);

  // ---- login
  static void FirstLogin();
  static void Login(int day);

  static void ResetStatics();
};

// The id of this install as the analytics and the server know it: the host's device id, else an
// id made at random once and kept on the device.
std::string InstallDeviceId();

}  // namespace driftholm
