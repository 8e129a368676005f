#pragma once
// What the analytics services took in a test: the recorded lines of a service, read back.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AnalyticsSink.h"

namespace driftholm::testing {

inline std::vector<nlohmann::json> AnalyticsLines(platform::AnalyticsService service) {
  std::vector<nlohmann::json> out;
  if (auto* ring = platform::AnalyticsSinks::Recording(service)) {
    for (const auto& line : ring->lines()) out.push_back(nlohmann::json::parse(line));
  }
  return out;
}

// The design events sent, oldest first.
inline std::vector<std::string> DesignIds() {
  std::vector<std::string> ids;
  for (const auto& j : AnalyticsLines(platform::AnalyticsService::GameAnalytics)) {
    if (j.value("type", "") == "design") ids.push_back(j.value("id", ""));
  }
  return ids;
}

// The property events of one name, oldest first (their properties).
inline std::vector<nlohmann::json> Tracked(const std::string& event) {
  std::vector<nlohmann::json> out;
  for (const auto& j : AnalyticsLines(platform::AnalyticsService::ThinkingData)) {
    if (j.value("type", "") == "track" && j.value("event", "") == event) out.push_back(j["properties"]);
  }
  return out;
}

// The resource events sent to the design-event service.
inline std::vector<nlohmann::json> ResourceEvents() {
  std::vector<nlohmann::json> out;
  for (const auto& j : AnalyticsLines(platform::AnalyticsService::GameAnalytics)) {
    if (j.value("type", "") == "resource") out.push_back(j);
  }
  return out;
}

inline void ClearAnalytics() {
  for (std::size_t i = 0; i < platform::kAnalyticsServiceCount; ++i) {
    if (auto* ring = platform::AnalyticsSinks::Recording(static_cast<platform::AnalyticsService>(i))) ring->Clear();
  }
}

}  // namespace driftholm::testing
