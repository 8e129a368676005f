#pragma once
// The rewarded-ad boosts of the kitchen and the bedroom. Each request goes through the one ad
// gate; the reward then speeds the cooks up for a while, or wakes every sleeper at once.
#include <string>

namespace driftholm {

class AdsEfficient {
 public:
  static constexpr const char* kCookPlacement = "Ads_SpeedCook";
  static constexpr const char* kSleepPlacement = "Ads_SpeedSleep";

  // Asks for the cook-speed ad; granted, the boost runs for the ad's effective time.
  static void RequestCookSpeed();
  // The boost itself: the kitchen's cooks show it, cutting and cooking speed up by the world's
  // `CookSpeedAdd`; it ends by itself after `seconds`.
  static void StartCookSpeed(float seconds);
  static void EndCookSpeed();
  // Offered only while someone sleeps; otherwise the player is told nobody does.
  static bool RequestSleepSpeed();
  // The bonus name on the cooks' attributes.
  static std::string CookBonusName() { return std::string("Ads_") + kCookPlacement; }
};

}  // namespace driftholm
