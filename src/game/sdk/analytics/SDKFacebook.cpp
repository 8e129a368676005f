/*
 * Reports the Facebook service's start and activation as one-line events to its sink. Awake calls
 * Init unless the component is started by hand. The static isInitialized is shared by all
 * components, so only the first successful Init after a reset sends the start event.
 */
#include "game/sdk/analytics/SDKFacebook.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/sdk/analytics/AnalyticsLine.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kSDKFacebookReset =
    engine::StaticState::Register("SDKFacebook", [] { SDKFacebook::ResetStatics(); });
}  // namespace

void SDKFacebook::Awake() {
  if (!isStartManually) Init();
}

void SDKFacebook::Init() {
  if (isInitialized) {
    ActivateApp();
    return;
  }
  // A failed start leaves isInitialized false, so a later Init can try again.
  if (!initSucceeds) {
    engine::Log::Info("Failed to Initialize the Facebook SDK");
    return;
  }
  isInitialized = true;
  AnalyticsLine("init").SendTo(platform::AnalyticsService::Facebook);
  ActivateApp();
}

void SDKFacebook::OnHideUnity(bool isGameShown) {
  if (auto* rt = engine::Runtime::TryCurrent()) rt->SetTimeScale(isGameShown ? 1 : 0);
}

void SDKFacebook::ActivateApp() { AnalyticsLine("activateApp").SendTo(platform::AnalyticsService::Facebook); }

void SDKFacebook::ResetStatics() {
  isInitialized = false;
  initSucceeds = true;
}

}  // namespace driftholm
