#pragma once
// The rewarded-video mediation service, as the game's SDK layer sees it: it starts, then loads ads
// per ad unit (each load reports the revenue the unit is expected to bring), shows a loaded ad for
// a placement, and answers through events: initialised, loaded, failed to load, displayed, failed
// to display, clicked, reward earned, hidden, revenue paid. An ad closed before its end earns no
// reward. No network is ever reached: the desktop network simulates the ads, and tests script
// theirs.
#include <string>

#include "engine/Event.h"

namespace driftholm::platform {

// What the service tells about one ad.
struct AdInfo {
  std::string adUnitId;
  std::string placement;
  double revenue = 0;
  std::string networkName;
  std::string adFormat = "REWARDED";
  std::string dspName;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Starts the service; it answers OnSdkInitialized.
  virtual void Initialize() = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  // Shows the loaded ad of the unit; without one the network answers OnAdDisplayFailed.
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;
  // The service's own inspection screens; here they only say they were asked for.
  virtual void ShowCreativeDebugger() = 0;
  virtual void ShowMediationDebugger() = 0;
  // Real seconds since the last call; the network's timers move only here.
  virtual void Update(float dt) = 0;

  // While an ad is on screen: its length and the seconds left. The player may close it; before
  // the end that is closing early, and it pays nothing.
  virtual bool IsShowing() const = 0;
  virtual float SecondsLeft() const = 0;
  virtual float AdLength() const = 0;
  virtual void Close() = 0;

  engine::Event<> OnSdkInitialized;
  engine::Event<const AdInfo&> OnAdLoaded;
  engine::Event<const std::string&, const std::string&> OnAdLoadFailed;  // ad unit, error message
  engine::Event<const AdInfo&> OnAdDisplayed;
  engine::Event<const std::string&, const AdInfo&> OnAdDisplayFailed;  // error message, ad
  engine::Event<const AdInfo&> OnAdClicked;
  engine::Event<const AdInfo&> OnAdReceivedReward;
  engine::Event<const AdInfo&> OnAdHidden;
  engine::Event<const AdInfo&> OnAdRevenuePaid;
};

}  // namespace driftholm::platform
