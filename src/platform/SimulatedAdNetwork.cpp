/*
 * Plays out ad loads and showings as countdowns that move in Update. A load request waits in
 * loading_, then either fails or marks its unit ready; showing the ad uses up that readiness, and
 * Finish ends it with or without the reward. Events are raised directly inside these calls, so
 * handlers may call back into the network.
 */
#include "platform/SimulatedAdNetwork.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace driftholm::platform {

std::optional<AdOutcome> ParseAdOutcome(std::string_view name) {
  if (name == "complete") return AdOutcome::Complete;
  if (name == "fail") return AdOutcome::FailToLoad;
  if (name == "close") return AdOutcome::CloseEarly;
  return std::nullopt;
}

const char* ToString(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Complete: return "complete";
    case AdOutcome::FailToLoad: return "fail";
    case AdOutcome::CloseEarly: return "close";
  }
  return "?";
}

void SimulatedAdNetwork::Initialize() { initPending_ = true; }

AdInfo SimulatedAdNetwork::Info(const std::string& adUnitId) const {
  AdInfo info;
  info.adUnitId = adUnitId;
  info.placement = placement_;
  info.revenue = sim_.revenue;
  info.networkName = "simulated";
  info.dspName = "simulated";
  return info;
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
  // No second OnAdLoaded comes for a unit that is already loaded.
  if (IsRewardedAdReady(adUnitId)) return;  // one loaded ad per unit is enough
  // A unit asked again while it loads starts its wait over, as a fresh request would.
  loading_[adUnitId] = std::max(0.0f, sim_.loadSeconds);
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
  auto it = ready_.find(adUnitId);
  return it != ready_.end() && it->second;
}

void SimulatedAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
  if (showing_) {
    OnAdDisplayFailed.Invoke("an ad is already on screen", Info(adUnitId));
    return;
  }
  if (!IsRewardedAdReady(adUnitId)) {
    OnAdDisplayFailed.Invoke("no ad is loaded", Info(adUnitId));
    return;
  }
  ready_[adUnitId] = false;
  showing_ = true;
  showingUnit_ = adUnitId;
  placement_ = placement;
  left_ = std::max(0.0f, sim_.adSeconds);
  shown_ = 0;
  engine::Log::Debug("ad network: showing an ad for " + placement);
  OnAdDisplayed.Invoke(Info(adUnitId));
}

void SimulatedAdNetwork::ShowCreativeDebugger() { engine::Log::Info("ad network: the creative debugger is asked for"); }

void SimulatedAdNetwork::ShowMediationDebugger() { engine::Log::Info("ad network: the mediation debugger is asked for"); }

void SimulatedAdNetwork::Close() {
  if (!showing_) return;
  Finish(false);
}

void SimulatedAdNetwork::Finish(bool rewarded) {
  // The state is cleared and the ad's info copied before the events, so a handler can show another
  // ready ad without being refused or changing what later handlers receive.
  showing_ = false;
  const AdInfo info = Info(showingUnit_);
  showingUnit_.clear();
  if (rewarded) {
    OnAdRevenuePaid.Invoke(info);
    OnAdReceivedReward.Invoke(info);
  }
  OnAdHidden.Invoke(info);
}

void SimulatedAdNetwork::Update(float dt) {
  if (dt < 0) dt = 0;
  if (initPending_) {
    initPending_ = false;
    OnSdkInitialized.Invoke();
  }
  // Due units are gathered first, because erasing from loading_ or a handler's new request would
  // disturb the loop over the map.
  std::vector<std::string> due;
  for (auto& [unit, left] : loading_) {
    left -= dt;
    if (left <= 0) due.push_back(unit);
  }
  for (const auto& unit : due) {
    // Erased before the answer, so a handler that asks for the unit again keeps its new wait.
    loading_.erase(unit);
    if (sim_.outcome == AdOutcome::FailToLoad) {
      OnAdLoadFailed.Invoke(unit, "no fill");
    } else {
      ready_[unit] = true;
      OnAdLoaded.Invoke(Info(unit));
    }
  }
  // An ad shown by a handler earlier in this same call already loses this dt from its countdown.
  if (showing_) {
    left_ -= dt;
    shown_ += dt;
    // With a 5-second ad the early close comes once 2.5 seconds have been shown. If a single long
    // frame uses up the whole ad, left_ is no longer positive and it ends as completed.
    if (sim_.outcome == AdOutcome::CloseEarly && shown_ >= sim_.adSeconds * 0.5f && left_ > 0) {
      Finish(false);
    } else if (left_ <= 0) {
      left_ = 0;
      Finish(true);
    }
  }
}

}  // namespace driftholm::platform
