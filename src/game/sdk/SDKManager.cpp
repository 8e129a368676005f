/*
 * Turns JSON callback messages into ad flags, rewards, sound and toasts. Start sends an Init
 * message through SDKCallback, whose success branch sends the Login message the same way. The ad
 * wrapper on the same object reports loads and show results through that entry too, so the flag
 * changes and the release of a reward to AdsManager meet there. Calls about ads go the other way,
 * through the appLovinMax handle that Awake fills, and the getters fall back to null or an empty
 * id when it is gone.
 */
#include "game/sdk/SDKManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/sdk/AdOverlay.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/SDKAppLovinMax.h"
#include "game/sdk/analytics/SDKFacebook.h"
#include "game/sdk/analytics/SDKFirebase.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/sdk/analytics/SDKTDAnalytics.h"
#include "platform/NativeBridge.h"
#include "platform/SimulatedAdNetwork.h"

namespace driftholm {

namespace {
void ReopenAudio() {
  if (AudioManager::instance) AudioManager::instance->OpenAudio();
}
}  // namespace

// An unknown outcome is logged and leaves the default of AdSimulation in place. Negative times are
// raised to 0, so a setting of -1 s acts as 0 s.
std::unique_ptr<platform::AdNetwork> SDKManager::MakeNetwork(const AdsSettings& settings) {
  platform::AdSimulation sim;
  if (auto outcome = platform::ParseAdOutcome(settings.simulation.outcome)) {
    sim.outcome = *outcome;
  } else {
    engine::Log::Error("ads.simulation.outcome '" + settings.simulation.outcome +
                       "' is not complete, fail or close; ads complete");
  }
  sim.loadSeconds = std::max(0.0f, settings.simulation.loadSeconds);
  sim.adSeconds = std::max(0.0f, settings.simulation.adSeconds);
  return std::make_unique<platform::SimulatedAdNetwork>(sim);
}

// The inner payload data.data is not written, so a message built here comes back from
// SDKCallback's parsing with that field empty.
std::string SDKJson::ToText() const {
  nlohmann::json j = {{"eventType", static_cast<int>(eventType)},
                      {"data", {{"code", data.code}, {"message", data.message}}}};
  return j.dump();
}

void SDKManager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // The wrapper rides on the same object; a manager made on its own still shows ads.
  auto* max = GetComponent<SDKAppLovinMax>();
  if (!max) max = gameObject()->AddComponent<SDKAppLovinMax>();
  appLovinMax = engine::Handle<SDKAppLovinMax>(max);
}

void SDKManager::Start() { InitSDK(); }

// The ad wrapper is not added here because the manager's Awake adds it when it finds none.
SDKManager* SDKManager::BuildSdkObject() {
  auto* go = engine::GameObject::Create("SDKManager");
  auto* sdk = go->AddComponent<SDKManager>();
  go->AddComponent<SDKGAAnalytics>();
  go->AddComponent<SDKFirebase>();
  go->AddComponent<SDKFacebook>();
  go->AddComponent<SDKTDAnalytics>();
  return sdk;
}

void SDKManager::InitSDK() {
  gameObject()->SetName("SDKManager");
  SDKJson message;
  message.eventType = SDKCallbackType::Init;
  message.data.code = 1;
  SDKCallback(message.ToText());
}

void SDKManager::Login() {
  SDKJson message;
  message.eventType = SDKCallbackType::Login;
  message.data.code = 1;
  SDKCallback(message.ToText());
}

// Fields that are absent or of the wrong type keep their defaults: kind None, which does nothing,
// and code 0, which counts as failure. A message {"eventType":5} is therefore handled as a failed
// show, with the toast and the sound back on.
void SDKManager::SDKCallback(const std::string& data) {
  SDKJson message;
  // The false argument turns exceptions off: malformed text yields a discarded value, which the
  // next check catches.
  const nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("NALO::回调数据无法解析，已忽略");
    return;
  }
  if (auto t = j.find("eventType"); t != j.end() && t->is_number_integer()) {
    message.eventType = static_cast<SDKCallbackType>(t->get<int>());
  }
  const auto payload = j.find("data");
  if (payload != j.end() && payload->is_object()) {
    if (auto c = payload->find("code"); c != payload->end() && c->is_number_integer()) message.data.code = c->get<int>();
    if (auto m = payload->find("message"); m != payload->end() && m->is_string()) message.data.message = m->get<std::string>();
    // Kept as JSON text whatever its type, so a string payload keeps its quotes. A null payload
    // counts as none.
    if (auto inner = payload->find("data"); inner != payload->end() && !inner->is_null()) message.data.data = inner->dump();
  }
  if (message.data.data.empty()) engine::Log::Info("NALO::没有data数据");

  const bool ok = message.data.code == 1;
  switch (message.eventType) {
    case SDKCallbackType::Init:
      if (!ok) {
        engine::Log::Info("NALO::初始化失败");
        break;
      }
      IsInit = true;
      engine::Log::Info("NALO::初始化成功");
      // Calls SDKCallback again from within this message. The nesting ends there, since the Login
      // branch only logs.
      Login();
      break;
    case SDKCallbackType::Login: engine::Log::Info(ok ? "NALO::登录成功" : "NALO::登录失败"); break;
    case SDKCallbackType::RewardAdLoad:
      loadingRewardAd = false;
      // A failed load leaves haveRewardAd alone, because the other unit may still hold an ad.
      if (ok) haveRewardAd = true;
      break;
    case SDKCallbackType::RewardAdShow:
      if (ok) {
        engine::Log::Info("NALO::播放激励成功给予奖励");
        // The ad just watched is used up; the next load message sets the flag again.
        haveRewardAd = false;
        // The reward runs in the ad front's next frame, not here.
        if (AdsManager* ads = AdsManager::Instance()) ads->MarkSuccess();
      } else {
        engine::Log::Info("NALO::播放激励失败");
        if (Links().showToast) Links().showToast(LinkText("Toast_NoAdsYet"), 1);
      }
      // Runs for both outcomes, so the sound returns whether the ad paid or failed.
      ReopenAudio();
      break;
    default: break;  // the other kinds carry nothing the game uses
  }
}

std::string SDKManager::GetDevUnid() { return InstallDeviceId(); }

int SDKManager::GetAppVersionCode() { return platform::NativeBridge::Current().GetAppVersionCode(); }

void SDKManager::JumpMarketShop(const std::string& appPackage, const std::string& marketPackage) {
  platform::NativeBridge::Current().OpenMarketPage(appPackage, marketPackage);
}

void SDKManager::RequestReview() { JumpMarketShop(Settings::Get().app.package, "com.android.vending"); }

namespace {
// The unit getters return references, so their empty fallback needs an object that outlives the
// call.
const std::string kNoUnit;
}

void SDKManager::SetNetwork(std::unique_ptr<platform::AdNetwork> network) {
  // Cleared before the wrapper starts the new network, which may request loads within that call
  // and set loadingRewardAd. Clearing afterwards would wipe that out.
  haveRewardAd = false;
  loadingRewardAd = false;
  if (auto* max = appLovinMax.get()) max->SetNetwork(std::move(network));
}

platform::AdNetwork* SDKManager::network() const {
  auto* max = appLovinMax.get();
  return max ? max->network() : nullptr;
}

const std::string& SDKManager::adUnit() const {
  auto* max = appLovinMax.get();
  return max ? max->adRewarded : kNoUnit;
}

const std::string& SDKManager::adUnit2() const {
  auto* max = appLovinMax.get();
  return max ? max->adRewarded2 : kNoUnit;
}

AdOverlay* SDKManager::overlay() const {
  auto* max = appLovinMax.get();
  return max ? max->overlay() : nullptr;
}

void SDKManager::ShowRewardedAd(const std::string& placement) {
  if (auto* max = appLovinMax.get()) max->ShowRewardedAd(placement);
}

}  // namespace driftholm
