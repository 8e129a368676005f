#pragma once
// The rewarded-video network, as the game's SDK layer sees it: ads load per ad unit, a loaded ad
// is shown for a placement, and the network answers through events (loaded, failed to load, shown,
// failed to show, reward earned, hidden). An ad closed before its end earns no reward. No network
// is ever reached: the desktop network simulates the ads, and tests script theirs.
#include <string>

#include "engine/Event.h"

namespace driftholm::platform {

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  // Shows the loaded ad of the unit; without one the network answers OnAdDisplayFailed.
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;
  // Real seconds since the last call; the network's timers move only here.
  virtual void Update(float dt) = 0;

  // While an ad is on screen: its placement, its length and the seconds left. The player may
  // close it; before the end that is closing early, and it pays nothing.
  virtual bool IsShowing() const = 0;
  virtual float SecondsLeft() const = 0;
  virtual float AdLength() const = 0;
  virtual void Close() = 0;

  engine::Event<const std::string&> OnAdLoaded;                      // ad unit
  engine::Event<const std::string&, const std::string&> OnAdLoadFailed;  // ad unit, reason
  engine::Event<const std::string&> OnAdDisplayed;
  engine::Event<const std::string&, const std::string&> OnAdDisplayFailed;
  engine::Event<const std::string&> OnAdReceivedReward;
  engine::Event<const std::string&> OnAdHidden;
};

}  // namespace driftholm::platform
