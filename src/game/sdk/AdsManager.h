#pragma once
// The rewarded-video front: holds the one pending reward and runs it on the main thread in the
// frame after the ad network reports the reward as earned.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/GameObject.h"

namespace driftholm {

class AdsManager : public engine::Component {
 public:
  // The registered front; made on first use as a persistent object "AdsManager".
  static AdsManager* Instance();
  static bool IsNull() { return instance == nullptr; }
  inline static AdsManager* instance = nullptr;
  // The pending reward: one slot, filled by the ad gate.
  inline static std::function<void()> successCallback;
  // Set when the reward has been earned; the next frame runs it.
  bool isSuccessCallback = false;
  // The frame in which it was earned: the reward never runs inside the network's answer.
  std::int64_t successFrame = -1;
  void MarkSuccess();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void ShowRewardedVideo(const std::string& placement);
  // A reward is on its way: its ad plays, or it is earned and runs next frame.
  static bool HasPending() { return static_cast<bool>(successCallback); }
  // The ad ended without a reward: nothing will run.
  static void DropPending();
  static void ResetStatics();
};

}  // namespace driftholm
