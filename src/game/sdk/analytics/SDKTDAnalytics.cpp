/*
 * Starts the property-event and attribution services and turns every later report into an
 * AnalyticsLine sent to one of them. Start leads to Init unless a manual start is set; Init sends
 * the property service's start, the attribution start, the A/B groups if they are loaded, and the
 * automatic events last. When the groups are still loading, a routine waits for them and sends
 * them afterwards. The group values are collected in the static superProperties, which
 * ResetStatics empties together with the initialized flag.
 */
#include "game/sdk/analytics/SDKTDAnalytics.h"

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Settings.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"
#include "game/sdk/analytics/SDKLog.h"

namespace driftholm {

namespace {
using platform::AnalyticsService;

// Nothing reads this constant: its initializer does the work, registering ResetStatics under the
// component's name.
[[maybe_unused]] const bool kSDKTDAnalyticsReset =
    engine::StaticState::Register("SDKTDAnalytics", [] { SDKTDAnalytics::ResetStatics(); });

// Only 1 selects production; any other setting, 0 included, falls to the sandbox.
std::string Environment(int environment) { return environment == 1 ? "Production" : "Sandbox"; }
}  // namespace

// Polls once per frame until the remote groups are loaded. The handle is tested again after the
// loop because the component may be gone by then, and in that case nothing is sent.
engine::Routine WaitSetABValue(engine::Handle<SDKTDAnalytics> self) {
  engine::Log::Info("NALO::WaitingSetABValue ");
  while (self && !SDKGAAnalytics::isLoadAbFinish) co_await engine::NextFrame{};
  if (self) SDKTDAnalytics::SetABValue();
}

void SDKTDAnalytics::Start() {
  if (!isStartManually) Init();
}

void SDKTDAnalytics::Init() {
  const AnalyticsSettings& s = Settings::Get().analytics;
  initialized = true;
  AnalyticsLine("init").Text("appId", s.thinkingDataAppId).Text("serverUrl", s.thinkingDataServerUrl)
      .SendTo(AnalyticsService::ThinkingData);

  // The attribution service starts with the property service's id as a global parameter; its
  // event callbacks only log.
  const std::string distinct = GetDistinctId();
  AnalyticsLine("start")
      .Text("appToken", s.adjustAppToken)
      .Text("environment", Environment(s.adjustEnvironment))
      .Int("logLevel", s.adjustLogLevel)
      .Bool("allowSuppressLogLevel", s.adjustLogLevel == kSuppressLogLevel)
      .Properties("globalCallbackParameters", {{"ta_distinct_id", distinct}})
      .SendTo(AnalyticsService::Adjust);

  if (SDKGAAnalytics::isOpenAb) {
    // Emptied first so that a repeated Init does not resend keys that have since left the test
    // list.
    superProperties.clear();
    if (SDKGAAnalytics::isLoadAbFinish) {
      SetABValue();
    } else {
      StartCoroutine(WaitSetABValue(engine::Handle<SDKTDAnalytics>(this)), engine::RoutinePolicy::SurviveDeactivation);
    }
  }
  // The three flags travel as one integer: 1 | 2 | 32 = 35.
  AnalyticsLine("enableAutoTrack").Int("events", kAutoTrackEvents).SendTo(AnalyticsService::ThinkingData);
}

// A key without a stored value is reported as "0", so each listed test yields a property; the
// early return is reached only when no key is listed and the map holds nothing from before.
void SDKTDAnalytics::SetABValue() {
  for (const auto& key : SDKGAAnalytics::lstABTestKey()) {
    const std::string value = PlayerPrefsDictionary::GetString(key, "0");
    superProperties[key] = value;
    engine::Log::Info("NALO::abkey " + key + "  " + value);
  }
  engine::Log::Info("NALO::SetABValue " + std::to_string(superProperties.size()));
  if (superProperties.empty()) {
    engine::Log::Info("NALO::没有可以设置的Ab 用户属性");
    return;
  }
  UserSet(superProperties);
}

void SDKTDAnalytics::Track(const std::string& eventName,
                           const std::vector<std::pair<std::string, AnalyticsValue>>& props) {
  AnalyticsLine("track").Text("event", eventName).Properties("properties", props).SendTo(AnalyticsService::ThinkingData);
}

// Properties takes a list of pairs, so the map is copied into one; the properties go out sorted by
// key.
void SDKTDAnalytics::UserSet(const std::map<std::string, AnalyticsValue>& props) {
  std::vector<std::pair<std::string, AnalyticsValue>> list(props.begin(), props.end());
  AnalyticsLine("user_set").Properties("properties", list).SendTo(AnalyticsService::ThinkingData);
}

// The service knows this install by the install's own id.
std::string SDKTDAnalytics::GetDistinctId() { return InstallDeviceId(); }

void SDKTDAnalytics::ResetStatics() {
  superProperties.clear();
  initialized = false;
}

}  // namespace driftholm
