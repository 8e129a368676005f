/*
 * Starts the Firebase reporting and turns a paid ad impression into revenue events. Init queues
 * the dependency check, whose answer decides between the start event and a logged error.
 * AdsImpression sends two events for the impression and adds its amount to a stored sum, which is
 * sent and cleared once it is large enough.
 */
#include "game/sdk/analytics/SDKFirebase.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/AnalyticsLine.h"

namespace driftholm {

namespace {
using platform::AnalyticsService;

[[maybe_unused]] const bool kSDKFirebaseReset =
    engine::StaticState::Register("SDKFirebase", [] { SDKFirebase::ResetStatics(); });

std::string StatusName(int status) { return status == 0 ? "Available" : "Unavailable" + std::to_string(status); }
}  // namespace

void SDKFirebase::Awake() {
  if (!isStartManually) Init();
}

void SDKFirebase::Init() {
  // The callback captures nothing and reads the static dependencyStatus when it runs, so a status
  // set after Init was called still counts.
  Invoke("CheckDependencies", 0, [] {
    if (dependencyStatus == 0) {
      isReady = true;
      AnalyticsLine("app").SendTo(AnalyticsService::Firebase);
    } else {
      engine::Log::Error(engine::Format("Could not resolve all Firebase dependencies: {0}", StatusName(dependencyStatus)));
    }
  });
}

void SDKFirebase::AdsImpression(const std::string& netWorkName, const std::string& displayName,
                                const std::string& adUnitId, double revenue) {
  const float value = static_cast<float>(revenue);
  const std::vector<std::pair<std::string, AnalyticsValue>> params = {
      {"ad_platform", std::string("appLovin")}, {"ad_source", netWorkName}, {"ad_format", displayName},
      {"ad_unit_name", adUnitId},               {"value", value},           {"currency", std::string("USD")}};
  for (const char* name : {"ad_impression", "Ad_Impression_Revenue"}) {
    AnalyticsLine("event").Text("name", name).Properties("parameters", params).SendTo(AnalyticsService::Firebase);
  }
  // With 0.004 stored, an impression of 0.005 stores about 0.009 and sends no total; another 0.005
  // makes about 0.014, which goes out whole. No remainder is carried over.
  float sum = PlayerPrefsDictionary::GetFloat(kRevenueKey, 0) + value;
  if (sum >= kRevenueStep) {
    AnalyticsLine("event")
        .Text("name", "Total_Ads_Revenue_001")
        .Properties("parameters", {{"value", sum}, {"currency", std::string("USD")}})
        .SendTo(AnalyticsService::Firebase);
    sum = 0;
  }
  PlayerPrefsDictionary::SetFloat(kRevenueKey, sum);
}

void SDKFirebase::ResetStatics() {
  dependencyStatus = 0;
  isReady = false;
}

}  // namespace driftholm
