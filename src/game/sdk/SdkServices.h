#pragma once
// Stand-ins for the SDK layer, ad data and analytics until that subsystem lands. Analytics reports
// are kept in memory (and at debug level in the log) so the resource API's reports can be checked.
#include <string>
#include <vector>

#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class SDKManager : public SingleInstance<SDKManager> {
 public:
  void Awake() override {
    engine::DontDestroyOnLoad(gameObject());
    StandInCall("SDKManager.Create");
  }
  bool haveRewardAd = false;
  void SDKRewardLoad() {}
  static int GetAppVersionCode() { return 1; }
};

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
  // A test switch: make the next reports fail as a broken analytics service would.
  inline static bool failReports = false;
};

}  // namespace driftholm
