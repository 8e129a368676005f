#pragma once
// The ad network of tests: nothing happens by itself. The test says when an ad is loaded and how
// the one on screen ends.
#include <string>
#include <vector>

#include "platform/AdNetwork.h"

namespace driftholm::platform {

class ScriptedAdNetwork final : public AdNetwork {
 public:
  void LoadRewardedAd(const std::string& adUnitId) override { loadRequests.push_back(adUnitId); }
  bool IsRewardedAdReady(const std::string&) const override { return ready; }
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override {
    if (!ready || showing) {
      OnAdDisplayFailed.Invoke(adUnitId, "no ad is loaded");
      return;
    }
    ready = false;
    showing = true;
    unit = adUnitId;
    shown.push_back(placement);
    OnAdDisplayed.Invoke(adUnitId);
  }
  void Update(float) override {}
  bool IsShowing() const override { return showing; }
  float SecondsLeft() const override { return showing ? 5.0f : 0.0f; }
  float AdLength() const override { return 5; }
  void Close() override { End(false); }

  // The network says an ad is loaded (or failed to load).
  void Load(const std::string& adUnitId) {
    ready = true;
    OnAdLoaded.Invoke(adUnitId);
  }
  void FailLoad(const std::string& adUnitId) {
    ready = false;
    OnAdLoadFailed.Invoke(adUnitId, "no fill");
  }
  // The ad on screen plays to its end (rewarded) or is closed early.
  void Complete() { End(true); }
  void End(bool rewarded) {
    if (!showing) return;
    showing = false;
    if (rewarded) OnAdReceivedReward.Invoke(unit);
    OnAdHidden.Invoke(unit);
  }

  bool ready = false;
  bool showing = false;
  std::string unit;
  std::vector<std::string> shown;
  std::vector<std::string> loadRequests;
};

}  // namespace driftholm::platform
