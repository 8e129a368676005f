#pragma once
// Stand-ins for the ad data and analytics until that subsystem lands. Analytics reports are kept in
// memory (and at debug level in the log) so the reports of the resource API and the ad gate can be
// checked.
#include <string>
#include <vector>

#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/SDKManager.h"

namespace driftholm {

class AdsData : public SingleInstance<AdsData> {
 public:
  void InitData() { StandInCall("AdsData.InitData"); }
};

class AbTest {
 public:
  inline static bool isInit = true;
};

struct AnalyticsResourceEvent {
  bool gain;
  ResourcesType type;
  float amount;
  std::string channel;
};

class SDKLog {
 public:
  static void AddResourcesEvent(ResourcesType currency, float amount, const std::string& itemId);
  static void DeleteResourcesEvent(ResourcesType currency, float amount, const std::string& itemId, int Building);
  static std::vector<AnalyticsResourceEvent>& Events();

  // The ad gate's reports.
  static void AdsPlacementEvent(const std::string& placement);
  static void GALogRewardAdShow(const std::string& curlevel, const std::string& placement);
  static void GALogRewardAd(const std::string& curlevel, const std::string& placement);
  static void AdsRewardPlacementEvent(const std::string& placement);
  static void SDKLogGetRewardAdCount(const std::string& placement);
  static void SDKLogFirstAdLog(const std::string& placement);
  // One design event; ids are joined with ":".
  static std::string DesignEvent(const std::string& placement);
  static void FirstLogin();
  static void Login(int day);
  // The design events reported, oldest first.
  static std::vector<std::string>& DesignEvents();
  // A test switch: make the next reports fail as a broken analytics service would.
  inline static bool failReports = false;
};

}  // namespace driftholm
