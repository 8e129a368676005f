#pragma once
// The desktop's ad network: an ad loads a moment after it is asked for and then plays as a
// countdown. What happens is chosen by a setting: every ad completes, every load fails, or the
// simulated player closes every ad half way through.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AdNetwork.h"

namespace driftholm::platform {

enum class AdOutcome { Complete, FailToLoad, CloseEarly };

// "complete", "fail" and "close"; nullopt for anything else.
std::optional<AdOutcome> ParseAdOutcome(std::string_view name);
const char* ToString(AdOutcome outcome);

struct AdSimulation {
  AdOutcome outcome = AdOutcome::Complete;
  float loadSeconds = 1;  // from a load request to the loaded (or failed) answer
  float adSeconds = 5;    // the length of an ad
  double revenue = 0.002;  // what each loaded ad is expected to bring
};

class SimulatedAdNetwork final : public AdNetwork {
 public:
  explicit SimulatedAdNetwork(AdSimulation simulation = {}) : sim_(simulation) {}

  void Initialize() override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;
  void ShowCreativeDebugger() override;
  void ShowMediationDebugger() override;
  void Update(float dt) override;

  bool IsShowing() const override { return showing_; }
  float SecondsLeft() const override { return showing_ ? left_ : 0; }
  float AdLength() const override { return sim_.adSeconds; }
  void Close() override;

  const AdSimulation& simulation() const { return sim_; }
  void SetSimulation(AdSimulation simulation) { sim_ = simulation; }
  const std::string& placement() const { return placement_; }

 private:
  void Finish(bool rewarded);

  AdInfo Info(const std::string& adUnitId) const;

  AdSimulation sim_;
  bool initPending_ = false;
  std::map<std::string, float> loading_;  // unit -> seconds until its answer
  std::map<std::string, bool> ready_;
  std::string showingUnit_, placement_;
  bool showing_ = false;
  float left_ = 0;
  float shown_ = 0;
};

}  // namespace driftholm::platform
