#include "game/sdk/SdkServices.h"

#include <stdexcept>

#include "engine/StaticState.h"

namespace driftholm {

std::vector<AnalyticsResourceEvent>& SDKLog::Events() {
  static std::vector<AnalyticsResourceEvent> events;
  return events;
}

void SDKLog::AddResourcesEvent(ResourcesType currency, float amount, const std::string& itemId) {
  if (failReports) throw std::runtime_error("analytics unavailable");
  Events().push_back({true, currency, amount, itemId});
  StandInCall("SDKLog.AddResourcesEvent " + std::string(ToName(currency)) + " " + itemId);
}

void SDKLog::DeleteResourcesEvent(ResourcesType currency, float amount, const std::string& itemId, int) {
  if (failReports) throw std::runtime_error("analytics unavailable");
  Events().push_back({false, currency, amount, itemId});
  StandInCall("SDKLog.DeleteResourcesEvent " + std::string(ToName(currency)) + " " + itemId);
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::StaticState::Register("SDKLog", [] {
  SDKLog::Events().clear();
  SDKLog::failReports = false;
  AbTest::isInit = true;
});
}  // namespace

}  // namespace driftholm
