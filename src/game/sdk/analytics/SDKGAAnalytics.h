#pragma once
// The design-event service: its settings before start (build string, allowed custom-dimension
// values, resource currencies and item types), its start, the events the catalogue sends it
// (design, resource and ad events, custom dimensions) and the A/B fetch from its remote
// configuration. The component sits on the SDK object; what it sends goes to the service's sink.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"

namespace driftholm {

class SDKGAAnalytics : public engine::Component {
 public:
  // Set on the scene component: the service is then started by nobody.
  bool isStartManually = false;
  // Fetch retries so far.
  int retryAttempt = 0;

  inline static bool isOpenAb = true;
  inline static bool isLoadAbFinish = false;
  static constexpr const char* OnlineABTestKey = "all_ab_test";
  // The remote keys in the order of the remote value's pieces.
  static const std::vector<std::string>& lstABTestKey();
  // The last split remote value.
  inline static std::map<std::string, std::string> dicABValue;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Settings, start, then the A/B fetch (now and at every remote update).
  void Init();
  // The fetch of the A/B groups.
  void GAUpdateAB();

  // ---- the service's settings object and its calls
  struct ServiceSettings {
    std::vector<std::string> build;  // one entry per platform
    std::vector<std::string> customDimensions01, customDimensions02, customDimensions03;
    std::vector<std::string> resourceCurrencies, resourceItemTypes;
  };
  inline static ServiceSettings settings;
  inline static bool initialized = false;
  inline static std::string dimension01, dimension02, dimension03;

  // Writes the settings before the service starts; running it again adds nothing twice.
  static void GAInit();
  static void Initialize();
  static void NewDesignEvent(std::string_view eventId);
  // Flow Source (earned) or Sink (spent).
  static void NewResourceEvent(bool source, std::string_view currency, float amount, std::string_view itemType,
                               std::string_view itemId);
  // Action Show or RewardReceived of a rewarded video.
  static void NewAdEvent(bool show, std::string_view sdkName, std::string_view placement);
  static void SetCustomDimension01(const std::string& value);
  static void SetCustomDimension02(const std::string& value);
  static void SetCustomDimension03(const std::string& value);

  static void ResetStatics();

 private:
  // The configuration subscribed to: a replaced one takes its handlers with it.
  const void* remote_ = nullptr;
  engine::EventToken remoteToken_ = 0;
};

}  // namespace driftholm
