#include "platform/SimulatedAdNetwork.h"

#include <algorithm>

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

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
  if (!readyUnit_.empty() && readyUnit_ == adUnitId) return;  // one loaded ad per unit is enough
  if (loading_) return;
  loading_ = true;
  loadingUnit_ = adUnitId;
  loadLeft_ = std::max(0.0f, sim_.loadSeconds);
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
  return !readyUnit_.empty() && readyUnit_ == adUnitId;
}

void SimulatedAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
  if (showing_) {
    OnAdDisplayFailed.Invoke(adUnitId, "an ad is already on screen");
    return;
  }
  if (!IsRewardedAdReady(adUnitId)) {
    OnAdDisplayFailed.Invoke(adUnitId, "no ad is loaded");
    return;
  }
  readyUnit_.clear();
  showing_ = true;
  showingUnit_ = adUnitId;
  placement_ = placement;
  left_ = std::max(0.0f, sim_.adSeconds);
  shown_ = 0;
  engine::Log::Debug("ad network: showing an ad for " + placement);
  OnAdDisplayed.Invoke(adUnitId);
}

void SimulatedAdNetwork::Close() {
  if (!showing_) return;
  Finish(false);
}

void SimulatedAdNetwork::Finish(bool rewarded) {
  showing_ = false;
  const std::string unit = showingUnit_;
  showingUnit_.clear();
  if (rewarded) OnAdReceivedReward.Invoke(unit);
  OnAdHidden.Invoke(unit);
}

void SimulatedAdNetwork::Update(float dt) {
  if (dt < 0) dt = 0;
  if (loading_) {
    loadLeft_ -= dt;
    if (loadLeft_ <= 0) {
      loading_ = false;
      const std::string unit = loadingUnit_;
      if (sim_.outcome == AdOutcome::FailToLoad) {
        OnAdLoadFailed.Invoke(unit, "no fill");
      } else {
        readyUnit_ = unit;
        OnAdLoaded.Invoke(unit);
      }
    }
  }
  if (showing_) {
    left_ -= dt;
    shown_ += dt;
    if (sim_.outcome == AdOutcome::CloseEarly && shown_ >= sim_.adSeconds * 0.5f && left_ > 0) {
      Finish(false);
    } else if (left_ <= 0) {
      left_ = 0;
      Finish(true);
    }
  }
}

}  // namespace driftholm::platform
