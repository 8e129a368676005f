/*
 * Keeps analytics events in memory lists and passes them on as they are reported. Resource gains
 * and uses share one list, told apart by a flag, while most ad and login reports become
 * colon-separated names that go through DesignEvent. The two GALog reports write a log line
 * instead. The ad count and the first-ad mark are kept in the prefs, and they decide whether an
 * event is sent at all.
 */
#include "game/sdk/SdkServices.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/CurrentWorld.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

std::vector<AnalyticsResourceEvent>& SDKLog::Events() {
  // A function-local static is built on first use, so callers do not depend on the order in which
  // files are initialised. The reference is to the live list, which the reset below empties.
  static std::vector<AnalyticsResourceEvent> events;
  return events;
}

void SDKLog::AddResourcesEvent(ResourcesType currency, float amount, const std::string& itemId) {
  // Thrown before anything is recorded, so a failed report leaves the list as it was; the caller
  // has to expect the exception.
  if (failReports) throw std::runtime_error("analytics unavailable");
  Events().push_back({true, currency, amount, itemId});
  StandInCall("SDKLog.AddResourcesEvent " + std::string(ToName(currency)) + " " + itemId);
}

void SDKLog::DeleteResourcesEvent(ResourcesType currency, float amount, const std::string& itemId, int) {
  if (failReports) throw std::runtime_error("analytics unavailable");
  // The leading false marks a use; AddResourcesEvent stores true for a gain. The amount is stored
  // as passed, without a change of sign.
  Events().push_back({false, currency, amount, itemId});
  StandInCall("SDKLog.DeleteResourcesEvent " + std::string(ToName(currency)) + " " + itemId);
}

std::vector<std::string>& SDKLog::DesignEvents() {
  static std::vector<std::string> events;
  return events;
}

namespace {
// In world 3 this gives "World_3", so a placement "bag" is reported as "World_3:ad:bag".
std::string WorldLog() { return "World_" + std::to_string(CurrentWorldId()); }
}  // namespace

std::string SDKLog::DesignEvent(const std::string& placement) {
  DesignEvents().push_back(placement);
  StandInCall("SDKLog.DesignEvent " + placement);
  return placement;
}

void SDKLog::AdsPlacementEvent(const std::string& placement) { DesignEvent(WorldLog() + ":ad:" + placement); }

void SDKLog::GALogRewardAdShow(const std::string&, const std::string& placement) {
  engine::Log::Info("【Log】GA:AdShow " + placement);
}

void SDKLog::GALogRewardAd(const std::string&, const std::string& placement) {
  engine::Log::Info("【Log】GA:Ad " + placement);
}

void SDKLog::AdsRewardPlacementEvent(const std::string& placement) { DesignEvent(WorldLog() + ":ad_reward:" + placement); }

void SDKLog::SDKLogGetRewardAdCount(const std::string&) {
  // The raised count is saved whether or not it is reported: ads 50 and 60 send an event, ads 51
  // to 59 only move the count.
  const int count = PlayerPrefsDictionary::GetCount("RewardAd", 0) + 1;
  PlayerPrefsDictionary::SetInt("RewardAd", count);
  // Past 50 ads only every tenth is worth a report.
  if (count <= 50 || count % 10 == 0) DesignEvent("reward_ad_count:" + std::to_string(count));
}

void SDKLog::SDKLogFirstAdLog(const std::string& placement) {
  if (PlayerPrefsDictionary::IsMarked("firstAd")) return;
  // The mark is set before the event goes out, so later calls stop at the check above.
  PlayerPrefsDictionary::SetInt("firstAd", 1);
  DesignEvent("firstAd:" + placement);
}

void SDKLog::FirstLogin() { DesignEvent("FirstLogin"); }

void SDKLog::Login(int day) { DesignEvent("Login:" + std::to_string(day)); }

namespace {
// Besides emptying the lists, the reset sets AbTest::isInit to true, so the abTestReady link
// answers yes after it.
[[maybe_unused]] const bool kResetRegistered = engine::StaticState::Register("SDKLog", [] {
  SDKLog::Events().clear();
  SDKLog::failReports = false;
  SDKLog::DesignEvents().clear();
  AbTest::isInit = true;
});
}  // namespace

}  // namespace driftholm
