/*
 * Holds the callback of a rewarded ad in a static slot and runs it from Update once MarkSuccess
 * has flagged it in an earlier frame. The slot is static while the flag sits on the instance, so
 * DropPending clears both and also works when no instance exists.
 */
#include "game/sdk/AdsManager.h"

#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/sdk/SDKManager.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kAdsManagerReset = engine::StaticState::Register("AdsManager", [] { AdsManager::ResetStatics(); });
}  // namespace

AdsManager* AdsManager::Instance() {
  if (instance) return instance;
  if (!engine::Runtime::TryCurrent()) return nullptr;
  auto* go = engine::GameObject::Create("AdsManager");
  return go->AddComponent<AdsManager>();
}

void AdsManager::Awake() {
  if (!instance) instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AdsManager::MarkSuccess() {
  isSuccessCallback = true;
  successFrame = engine::Runtime::Current().frameCount();
}

void AdsManager::Update() {
  // Earned in frame 100, the reward waits through any Update of frame 100 and runs in frame 101.
  if (!isSuccessCallback || engine::Runtime::Current().frameCount() <= successFrame) return;
  isSuccessCallback = false;
  // Taken out before it runs: a reward that asks for another ad keeps that one's slot.
  auto reward = std::move(successCallback);
  // A moved-from std::function has an unspecified state, so this assignment is what makes
  // HasPending false again.
  successCallback = nullptr;
  if (reward) reward();
}

void AdsManager::ShowRewardedVideo(const std::string& placement) { SDKManager::Instance()->ShowRewardedAd(placement); }

void AdsManager::DropPending() {
  successCallback = nullptr;
  if (instance) instance->isSuccessCallback = false;
}

void AdsManager::ResetStatics() {
  successCallback = nullptr;
  instance = nullptr;
}

}  // namespace driftholm
