#pragma once
// The ad network of tests: nothing happens by itself. The test says which unit is loaded with what
// revenue, how each shown ad ends (from a queue of outcomes, or by calling Complete or End), and
// whether the answers arrive at once or at the next Update (a later frame). Every call the game
// makes is recorded.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/AdNetwork.h"

namespace driftholm::platform {

class ScriptedAdNetwork final : public AdNetwork {
 public:
  // How a shown ad ends when the test has queued it: played to the end, refused by the network,
  // closed by the player before the end, or left on screen for the test to end.
  enum class Outcome { Completes, DisplayFails, ClosedEarly, Manual };

  void Initialize() override {
    calls.push_back("Initialize");
    Answer([this] { OnSdkInitialized.Invoke(); });
  }
  void LoadRewardedAd(const std::string& adUnitId) override {
    calls.push_back("Load " + adUnitId);
    loadRequests.push_back(adUnitId);
  }
  bool IsRewardedAdReady(const std::string& adUnitId) const override {
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.ready;
  }
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override {
    calls.push_back("Show " + adUnitId + " " + placement);
    AdInfo info = Info(adUnitId, placement);
    Outcome outcome = Outcome::Manual;
    if (!outcomes.empty()) {
      outcome = outcomes.front();
      outcomes.pop_front();
    }
    if (!IsRewardedAdReady(adUnitId) || showing || outcome == Outcome::DisplayFails) {
      Answer([this, info] { OnAdDisplayFailed.Invoke("no ad is loaded", info); });
      return;
    }
    units[adUnitId].ready = false;
    showing = true;
    unit = adUnitId;
    current = info;
    shown.push_back(placement);
    Answer([this, info] { OnAdDisplayed.Invoke(info); });
    if (outcome == Outcome::Completes) Complete();
    if (outcome == Outcome::ClosedEarly) End(false);
  }
  void ShowCreativeDebugger() override { calls.push_back("CreativeDebugger"); }
  void ShowMediationDebugger() override { calls.push_back("MediationDebugger"); }
  void Update(float) override {
    auto due = std::move(pending);
    pending.clear();
    for (auto& answer : due) answer();
  }
  bool IsShowing() const override { return showing; }
  float SecondsLeft() const override { return showing ? 5.0f : 0.0f; }
  float AdLength() const override { return 5; }
  void Close() override { End(false); }

  // The network says the unit has loaded, with the revenue it expects (or failed to load).
  void Load(const std::string& adUnitId, double revenue = 0) {
    units[adUnitId] = {true, revenue};
    AdInfo info = Info(adUnitId, "");
    Answer([this, info] { OnAdLoaded.Invoke(info); });
  }
  void FailLoad(const std::string& adUnitId) {
    units[adUnitId].ready = false;
    Answer([this, adUnitId] { OnAdLoadFailed.Invoke(adUnitId, "no fill"); });
  }
  // The unit's loaded ad goes away (or comes back) without the network saying so.
  void SetReady(const std::string& adUnitId, bool isReady) { units[adUnitId].ready = isReady; }
  // The ad on screen plays to its end (rewarded) or is closed early. A completed ad pays its
  // revenue, then the reward, then hides.
  void Complete() { End(true); }
  void End(bool rewarded) {
    if (!showing) return;
    showing = false;
    AdInfo info = current;
    Answer([this, info, rewarded] {
      if (rewarded) {
        OnAdRevenuePaid.Invoke(info);
        OnAdReceivedReward.Invoke(info);
      }
      OnAdHidden.Invoke(info);
    });
  }

  struct Unit {
    bool ready = false;
    double revenue = 0;
  };
  std::map<std::string, Unit> units;
  std::deque<Outcome> outcomes;
  // Answers wait for the next Update instead of coming inside the call.
  bool laterFrame = false;
  bool showing = false;
  std::string unit;
  std::vector<std::string> shown;
  std::vector<std::string> loadRequests;
  std::vector<std::string> calls;

 private:
  AdInfo Info(const std::string& adUnitId, const std::string& placement) const {
    AdInfo info;
    info.adUnitId = adUnitId;
    info.placement = placement;
    auto it = units.find(adUnitId);
    info.revenue = it == units.end() ? 0 : it->second.revenue;
    info.networkName = "scripted";
    info.dspName = "scripted";
    return info;
  }
  void Answer(std::function<void()> answer) {
    if (laterFrame) {
      pending.push_back(std::move(answer));
    } else {
      answer();
    }
  }
  AdInfo current;
  std::vector<std::function<void()>> pending;
};

}  // namespace driftholm::platform
