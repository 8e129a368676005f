/*
 * Runs rewarded ads on two units of one ad network, from loading through showing to the outcome.
 * Init subscribes to the network and starts it; its answer hooks up the ad events and requests the
 * first loads. Each later event is logged, and loads, earned rewards and failed shows go on to
 * SDKManager::SDKCallback as JSON text. The waiting reward itself sits in AdsManager: an earned ad
 * releases it through that callback, while a failed show or an early close drops it. After an ad
 * ends, LoadRewardedAd refills the units.
 */
#include "game/sdk/SDKAppLovinMax.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/AudioManager.h"
#include "game/core/Settings.h"
#include "game/sdk/AdOverlay.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/SDKManager.h"
#include "game/sdk/analytics/SDKFirebase.h"
#include "game/sdk/analytics/SDKLog.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kMaxReset = engine::StaticState::Register("SDKAppLovinMax", [] { SDKAppLovinMax::ResetStatics(); });

void MaxCallback(const engine::Component* wrapper, const char* message);
// The manager on the wrapper's own object, else the registered one.
SDKManager* MaxSdk(const engine::Component* wrapper) {
  // The result is null when there is neither a manager on this object nor a current runtime. The
  // callers test for that, so a message sent then is simply dropped.
  if (auto* own = wrapper->gameObject()->GetComponent<SDKManager>()) return own;
  return engine::Runtime::TryCurrent() ? SDKManager::Instance() : nullptr;
}
void MaxCallback(const engine::Component* wrapper, const char* message) {
  if (SDKManager* sdk = MaxSdk(wrapper)) sdk->SDKCallback(message);
}
std::string MaxRevenue(double r) { return engine::ToText(r); }
}  // namespace

float SDKAppLovinMax::RetryDelay(int attempt) {
  // Attempt 1 gives 2 s, attempt 3 gives 8 s, and 6 or more stays at 64 s. The clamp also keeps
  // the shift count valid for a negative or very large attempt.
  return static_cast<float>(1 << std::clamp(attempt, 0, 6));
}

bool SDKAppLovinMax::ChooseUnit2(bool ready1, bool ready2, double revenue1, double revenue2) {
  // Equal revenues keep unit 1. With neither unit ready the result is false, which would also mean
  // unit 1, so the caller has to rule that case out first.
  if (ready1 && ready2) return revenue2 > revenue1;
  return ready2;
}

void SDKAppLovinMax::ResetStatics() {
  isUseAdRewarded2 = true;
  dicAdUnitId.clear();
  tally = {};
}

void SDKAppLovinMax::Awake() {
  const auto& ads = Settings::Get().ads;
  // An id left empty in the settings keeps the member's initial value.
  if (!ads.adRewarded.empty()) adRewarded = ads.adRewarded;
  if (!ads.adRewarded2.empty()) adRewarded2 = ads.adRewarded2;
  network_ = SDKManager::MakeNetwork(ads);
  if (!isStartManually) Init();
}

void SDKAppLovinMax::Update() {
  if (network_) network_->Update(static_cast<float>(engine::Runtime::Current().unscaledDeltaTime()));
}

void SDKAppLovinMax::OnDestroy() {
  // The network's handlers point here; the network goes with the wrapper.
  network_.reset();
}

// Destroys the old network and clears what was learned from it: the failure count, the reward flag
// and the revenues. The tally is kept, so it goes on counting across networks.
void SDKAppLovinMax::SetNetwork(std::unique_ptr<platform::AdNetwork> network) {
  network_ = std::move(network);
  retryAttempt = 0;
  isHasRewarded = false;
  dicAdUnitId.clear();
  // A retry still scheduled for the old network would otherwise fire a load on the new one.
  CancelInvoke("LoadRewardedAd");
  ShowOverlay(false);
  Init();
}

void SDKAppLovinMax::Init() {
  if (!network_) return;
  // Subscribed before Initialize, so that an answer given inside that call is not missed.
  network_->OnSdkInitialized.Add(
      [this] {
        InitializeRewardedAds();
        if (handDebuggers) {
          // The receiver may keep these actions longer than this component lives, so they hold a
          // handle and check it, along with the network, on each use.
          engine::Handle<SDKAppLovinMax> self(this);
          handDebuggers(
              [self] {
                if (auto* m = self.get(); m && m->network_) m->network_->ShowCreativeDebugger();
              },
              [self] {
                if (auto* m = self.get(); m && m->network_) m->network_->ShowMediationDebugger();
              });
        }
      },
      this);
  network_->Initialize();
}

// Expects a network and is called from its initialized answer. The handlers are added before the
// first load so that none of its results are lost.
void SDKAppLovinMax::InitializeRewardedAds() {
  auto& n = *network_;
  n.OnAdLoaded.Add([this](const platform::AdInfo& i) { OnLoaded(i); }, this);
  n.OnAdLoadFailed.Add([this](const std::string& u, const std::string& e) { OnLoadFailed(u, e); }, this);
  n.OnAdDisplayed.Add([this](const platform::AdInfo& i) { OnDisplayed(i); }, this);
  n.OnAdDisplayFailed.Add([this](const std::string& e, const platform::AdInfo& i) { OnDisplayFailed(e, i); }, this);
  n.OnAdClicked.Add([this](const platform::AdInfo& i) { OnClicked(i); }, this);
  n.OnAdHidden.Add([this](const platform::AdInfo& i) { OnHidden(i); }, this);
  n.OnAdReceivedReward.Add([this](const platform::AdInfo& i) { OnReward(i); }, this);
  n.OnAdRevenuePaid.Add([this](const platform::AdInfo& i) { OnRevenuePaid(i); }, this);
  SDKLog::AdMediationInitSuccess();
  LoadRewardedAd();
}

// Can be called at any time, because a unit that already holds an ad is skipped. Start, retry,
// failed show and close all share it for that reason.
void SDKAppLovinMax::LoadRewardedAd() {
  if (!network_) return;
  auto load = [this](const std::string& unit, const char* which) {
    if (network_->IsRewardedAdReady(unit)) return;
    engine::Log::Info(std::string("NALO::[Max]广告") + which + "(" + unit + ")请求加载");
    SDKLog::AdRewardRequest(unit);
    // One flag covers both units, so the first answer from either of them clears it.
    if (SDKManager* sdk = MaxSdk(this)) sdk->loadingRewardAd = true;
    network_->LoadRewardedAd(unit);
  };
  load(adRewarded, "1");
  if (isUseAdRewarded2) load(adRewarded2, "2");
}

void SDKAppLovinMax::ShowRewardedAd(const std::string& placement) {
  if (!network_) return;
  const bool ready1 = network_->IsRewardedAdReady(adRewarded);
  const bool ready2 = isUseAdRewarded2 && network_->IsRewardedAdReady(adRewarded2);
  // A ready unit without a recorded revenue counts as 0. With 0.02 for unit 1 and 0.03 for unit 2,
  // unit 2 is shown; with nothing recorded for unit 2, unit 1 is.
  double revenue1 = 0, revenue2 = 0;
  if (ready1) {
    if (auto it = dicAdUnitId.find(adRewarded); it != dicAdUnitId.end()) revenue1 = it->second;
    engine::Log::Info("NALO::[Max]准备播放广告1" + adRewarded + ",Revenue:" + MaxRevenue(revenue1));
  }
  if (ready2) {
    if (auto it = dicAdUnitId.find(adRewarded2); it != dicAdUnitId.end()) revenue2 = it->second;
    engine::Log::Info("NALO::[Max]准备播放广告2:" + adRewarded2 + ",Revenue:" + MaxRevenue(revenue2));
  }
  if (!ready1 && !ready2) {
    engine::Log::Info("NALO::[Max]无广告加载缓存");
    ++tally.noFill;
    // No answer will come for this request: the player is told, the sound comes back, and the
    // waiting reward must not block the next one.
    MaxCallback(this, SDKManager::kRewardAdShowFailed);
    AdsManager::DropPending();
    return;
  }
  const std::string& unit = ChooseUnit2(ready1, ready2, revenue1, revenue2) ? adRewarded2 : adRewarded;
  engine::Log::Info("NALO::" + engine::Format("[Max]播放广告ID：{0}，广告={1},Revenue:{2}；广告={3},Revenue:{4}；", unit,
                                              adRewarded, MaxRevenue(revenue1), adRewarded2, MaxRevenue(revenue2)));
  network_->ShowRewardedAd(unit, placement);
}

// Turns the sound on directly because an early close sends no callback message. A failed show does
// send one, and SDKCallback reopens the sound there.
void SDKAppLovinMax::EndWithoutReward() {
  AdsManager::DropPending();
  if (AudioManager::instance) AudioManager::instance->OpenAudio();
}

void SDKAppLovinMax::OnLoaded(const platform::AdInfo& info) {
  SDKLog::AdRewardRequestSuccess(info.adUnitId);
  engine::Log::Info("NALO::[Max]广告加载完成 " + info.adUnitId);
  dicAdUnitId[info.adUnitId] = info.revenue;
  MaxCallback(this, SDKManager::kRewardAdLoaded);
  // The count is shared, so a good load of unit 1 also puts the next failure of unit 2 back to a
  // wait of 2 s.
  retryAttempt = 0;
}

void SDKAppLovinMax::OnLoadFailed(const std::string& unit, const std::string& error) {
  SDKLog::AdRewardRequestFail(error, unit);
  engine::Log::Info("NALO::[Max]广告加载失败 " + unit);
  if (SDKManager* sdk = MaxSdk(this)) sdk->loadingRewardAd = false;
  // Counted before the delay is computed, so the first failure waits 2 s and not 1 s. If both
  // units fail in a row, the second failure asks for 4 s.
  ++retryAttempt;
  Invoke("LoadRewardedAd", RetryDelay(retryAttempt), [this] { LoadRewardedAd(); });
}

void SDKAppLovinMax::OnDisplayed(const platform::AdInfo& info) {
  SDKLog::AdRewardShowSuccess(info.placement, info.adUnitId);
  ShowOverlay(true);
}

void SDKAppLovinMax::OnDisplayFailed(const std::string& error, const platform::AdInfo& info) {
  SDKLog::AdRewardShowFail(error, info.placement, info.adUnitId);
  ++tally.failed;
  MaxCallback(this, SDKManager::kRewardAdShowFailed);
  // Nothing will be earned: the waiting reward must not run for a later ad.
  AdsManager::DropPending();
  ShowOverlay(false);
  LoadRewardedAd();
}

void SDKAppLovinMax::OnClicked(const platform::AdInfo& info) { SDKLog::AdRewardClick(info.placement, info.adUnitId); }

// The outcome hangs on isHasRewarded, so OnReward has to come before this call for the ad to count
// as watched.
void SDKAppLovinMax::OnHidden(const platform::AdInfo& info) {
  SDKLog::AdRewardClose(isHasRewarded, info.placement, info.adUnitId);
  ShowOverlay(false);
  if (!isHasRewarded) {
    // Closed before the end: nothing is paid, and the sound the gate muted comes back.
    engine::Log::Info("NALO::广告未看完，没有奖励");
    ++tally.closedEarly;
    EndWithoutReward();
    // The shown ad is used up: an ad is ready again only when a unit still holds one.
    if (SDKManager* sdk = MaxSdk(this); sdk && network_) {
      sdk->haveRewardAd = network_->IsRewardedAdReady(adRewarded) ||
                          (isUseAdRewarded2 && network_->IsRewardedAdReady(adRewarded2));
    }
  }
  LoadRewardedAd();
  // Cleared for the next ad: a leftover true would make its early close look like a finished one
  // and leave its reward waiting.
  isHasRewarded = false;
}

// The message makes SDKCallback mark the reward as earned, and AdsManager pays it in a later frame
// without waiting for OnHidden.
void SDKAppLovinMax::OnReward(const platform::AdInfo& info) {
  SDKLog::AdRewardGiven(info.placement, info.adUnitId);
  isHasRewarded = true;
  ++tally.rewarded;
  MaxCallback(this, SDKManager::kRewardAdEarned);
}

// Only reports the income. The revenues compared when choosing a unit are the ones recorded in
// OnLoaded.
void SDKAppLovinMax::OnRevenuePaid(const platform::AdInfo& info) {
  SDKFirebase::AdsImpression(info.networkName, info.dspName, info.adUnitId, info.revenue);
  SDKLog::AdImpression(info.revenue, info.adUnitId, info.networkName, info.adFormat, info.placement);
}

void SDKAppLovinMax::ShowOverlay(bool show) {
  if (show) {
    // Built on the first show and reused afterwards. The network is passed on each show because
    // SetNetwork may have replaced it since.
    if (!overlay_) overlay_ = engine::Handle<AdOverlay>(AdOverlay::Build(transform()));
    overlay_->Show(network_.get());
  } else if (AdOverlay* o = overlay_.get()) {
    o->Hide();
  }
}

}  // namespace driftholm
