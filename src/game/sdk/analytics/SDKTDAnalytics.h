#pragma once
// The property-event service and the attribution service: the start of both (app id and
// collector endpoint, the attribution settings with the property service's distinct id as a
// global callback parameter), the automatic app events, the tracked events of the catalogue and
// the A/B groups as user properties.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "game/sdk/analytics/AnalyticsLine.h"

namespace driftholm {

class SDKTDAnalytics : public engine::Component {
 public:
  bool isStartManually = false;

  // The A/B groups as user properties.
  inline static std::map<std::string, AnalyticsValue> superProperties;
  // The automatic events: app start (1), app end (2) and app install (32).
  static constexpr int kAutoTrackEvents = 1 | 2 | 32;
  static constexpr int kSuppressLogLevel = 7;

  void Start() override;
  void Init();
  // Sends the stored remote group values as user properties.
  static void SetABValue();

  // ---- the property service
  static void Track(const std::string& eventName, const std::vector<std::pair<std::string, AnalyticsValue>>& props);
  static void UserSet(const std::map<std::string, AnalyticsValue>& props);
  // The service's id of this install.
  static std::string GetDistinctId();
  inline static bool initialized = false;

  static void ResetStatics();

 private:
  friend engine::Routine WaitSetABValue(engine::Handle<SDKTDAnalytics> self);
};

}  // namespace driftholm
