#pragma once
// The persistent SDK layer: keeps a rewarded ad loaded on the ad network (retrying failed loads
// with a growing delay), shows it when the ad gate asks, and turns the network's answers into the
// flags and effects the game reads: a loaded ad, a reward released to the ad front, the sound
// turned back on when the ad ends, the no-ads toast when it cannot be shown. While an ad plays it
// covers the screen with a countdown and a close button.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "game/core/Settings.h"
#include "game/core/SingleInstance.h"
#include "platform/AdNetwork.h"

namespace driftholm {

class AdOverlay;

class SDKManager : public SingleInstance<SDKManager> {
 public:
  bool IsInit = false;
  bool haveRewardAd = false;
  bool loadingRewardAd = false;
  int retryAttempt = 0;
  bool isHasRewarded = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Asks for a rewarded ad when none is loaded.
  void SDKRewardLoad();
  void LoadRewardedAd();
  void ShowRewardedAd(const std::string& placement);
  static int GetAppVersionCode() { return 1; }

  // The network the settings choose: the desktop's simulated one.
  static std::unique_ptr<platform::AdNetwork> MakeNetwork(const AdsSettings& settings);
  // Replaces the network (tests script theirs); a load is asked for at once.
  void SetNetwork(std::unique_ptr<platform::AdNetwork> network);
  platform::AdNetwork* network() const { return network_.get(); }
  const std::string& adUnit() const { return adUnit_; }
  AdOverlay* overlay() const { return overlay_.get(); }

 private:
  void Wire();
  void OnLoaded();
  void OnLoadFailed();
  void OnDisplayFailed();
  void OnReward();
  void OnHidden();
  void ShowOverlay(bool show);

  std::unique_ptr<platform::AdNetwork> network_;
  std::string adUnit_;
  engine::Handle<AdOverlay> overlay_;
};

}  // namespace driftholm
