#pragma once
// The rewarded-ad wrapper on the SDK object: it starts the mediation service, keeps both ad units
// loaded (a failed load retries after 2, 4, 8 … 64 s), shows the ready unit that brings more,
// reports every step to analytics and hands the outcome to the SDK manager as its callback
// messages. While an ad plays it covers the screen with a countdown and a close button.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "platform/AdNetwork.h"

namespace driftholm {

class AdOverlay;

// What became of the ads of this run, for the headless summary.
struct AdTally {
  int rewarded = 0;
  int failed = 0;
  int closedEarly = 0;
  int noFill = 0;
};

class SDKAppLovinMax : public engine::Component {
 public:
  std::string adRewarded = "e4f07d39a2c8b615";
  std::string adRewarded2 = "0d5e9b27f48a6c13";
  // Whether unit 2 is loaded and offered at all.
  inline static bool isUseAdRewarded2 = true;
  // The revenue each unit reported when it last loaded.
  inline static std::map<std::string, double> dicAdUnitId;
  // Failed loads since the last good one, of either unit.
  int retryAttempt = 0;
  // The ad now on screen has granted its reward.
  bool isHasRewarded = false;
  bool isStartManually = false;
  // Set by the debug panel: receives the two debugger actions once the service is up.
  inline static std::function<void(std::function<void()> creative, std::function<void()> mediation)> handDebuggers;

  inline static AdTally tally;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Init();
  void InitializeRewardedAds();
  void LoadRewardedAd();
  void ShowRewardedAd(const std::string& placement);
  // Replaces the service (tests script theirs) and starts it again.
  void SetNetwork(std::unique_ptr<platform::AdNetwork> network);
  platform::AdNetwork* network() const { return network_.get(); }
  AdOverlay* overlay() const { return overlay_.get(); }
  // The load delay after `attempt` failures in a row: 2^min(6, attempt) seconds.
  static float RetryDelay(int attempt);
  // Unit 2 is shown only when it alone is ready or it brings strictly more.
  static bool ChooseUnit2(bool ready1, bool ready2, double revenue1, double revenue2);
  static void ResetStatics();

 private:
  void OnLoaded(const platform::AdInfo& info);
  void OnLoadFailed(const std::string& unit, const std::string& error);
  void OnDisplayed(const platform::AdInfo& info);
  void OnDisplayFailed(const std::string& error, const platform::AdInfo& info);
  void OnClicked(const platform::AdInfo& info);
  void OnHidden(const platform::AdInfo& info);
  void OnReward(const platform::AdInfo& info);
  void OnRevenuePaid(const platform::AdInfo& info);
  void ShowOverlay(bool show);
  // Nothing will pay the waiting reward: it is dropped and the muted sound comes back.
  static void EndWithoutReward();

  std::unique_ptr<platform::AdNetwork> network_;
  engine::Handle<AdOverlay> overlay_;
};

}  // namespace driftholm
