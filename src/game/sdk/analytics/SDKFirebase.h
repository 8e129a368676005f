#pragma once
// The revenue service: its start, and the ad revenue events of every paid impression, with the
// running sum kept under "TaichiTroasCache" and sent once it reaches 0.01.
#include <string>

#include "engine/GameObject.h"

namespace driftholm {

class SDKFirebase : public engine::Component {
 public:
  static constexpr const char* kRevenueKey = "TaichiTroasCache";
  static constexpr float kRevenueStep = 0.01f;

  bool isStartManually = false;
  // The dependency check's answer; 0 is Available.
  inline static int dependencyStatus = 0;
  inline static bool isReady = false;

  void Awake() override;
  // Checks the service's dependencies; the answer comes back on the main thread next frame.
  void Init();
  static void AdsImpression(const std::string& netWorkName, const std::string& displayName, const std::string& adUnitId,
                            double revenue);

  static void ResetStatics();
};

}  // namespace driftholm
