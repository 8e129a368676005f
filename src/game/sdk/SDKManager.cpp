#include "game/sdk/SDKManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/sdk/AdOverlay.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/analytics/SDKFacebook.h"
#include "game/sdk/analytics/SDKFirebase.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/sdk/analytics/SDKTDAnalytics.h"
#include "platform/NativeBridge.h"
#include "platform/SimulatedAdNetwork.h"

namespace driftholm {

namespace {
void ReopenSound() {
  if (AudioManager::instance) AudioManager::instance->OpenAudio();
}
}  // namespace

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

std::string SDKJson::ToText() const {
  nlohmann::json j = {{"eventType", static_cast<int>(eventType)},
                      {"data", {{"code", data.code}, {"message", data.message}}}};
  return j.dump();
}

void SDKManager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  adUnit_ = Settings::Get().ads.adRewarded;
  network_ = MakeNetwork(Settings::Get().ads);
  Wire();
  LoadRewardedAd();
}

void SDKManager::Start() { InitSDK(); }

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

void SDKManager::SDKCallback(const std::string& data) {
  SDKJson message;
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
      Login();
      break;
    case SDKCallbackType::Login: engine::Log::Info(ok ? "NALO::登录成功" : "NALO::登录失败"); break;
    case SDKCallbackType::RewardAdLoad:
      loadingRewardAd = false;
      if (ok) haveRewardAd = true;
      break;
    case SDKCallbackType::RewardAdShow:
      if (ok) {
        engine::Log::Info("NALO::播放激励成功给予奖励");
        haveRewardAd = false;
        // The reward runs in the ad front's next frame, not here.
        if (AdsManager* ads = AdsManager::Instance()) ads->isSuccessCallback = true;
      } else {
        engine::Log::Info("NALO::播放激励失败");
        if (Links().showToast) Links().showToast(LinkText("Toast_NoAdsYet"), 1);
      }
      ReopenSound();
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

void SDKManager::OnDestroy() {
  // The network's handlers point here; the network goes with the manager.
  network_.reset();
}

void SDKManager::SetNetwork(std::unique_ptr<platform::AdNetwork> network) {
  network_ = std::move(network);
  haveRewardAd = false;
  loadingRewardAd = false;
  retryAttempt = 0;
  CancelInvoke("LoadRewardedAd");
  Wire();
  LoadRewardedAd();
}

void SDKManager::Wire() {
  if (!network_) return;
  network_->OnAdLoaded.Add([this](const std::string&) { OnLoaded(); }, this);
  network_->OnAdLoadFailed.Add([this](const std::string&, const std::string&) { OnLoadFailed(); }, this);
  network_->OnAdDisplayed.Add([this](const std::string&) { ShowOverlay(true); }, this);
  network_->OnAdDisplayFailed.Add([this](const std::string&, const std::string&) { OnDisplayFailed(); }, this);
  network_->OnAdReceivedReward.Add([this](const std::string&) { OnReward(); }, this);
  network_->OnAdHidden.Add([this](const std::string&) { OnHidden(); }, this);
}

void SDKManager::Update() {
  if (network_) network_->Update(static_cast<float>(engine::Runtime::Current().unscaledDeltaTime()));
}

void SDKManager::LoadRewardedAd() {
  if (!network_ || network_->IsRewardedAdReady(adUnit_)) return;
  engine::Log::Info("NALO::[Max]广告1(" + adUnit_ + ")请求加载");
  loadingRewardAd = true;
  network_->LoadRewardedAd(adUnit_);
}

void SDKManager::SDKRewardLoad() { LoadRewardedAd(); }

void SDKManager::ShowRewardedAd(const std::string& placement) {
  if (!network_) return;
  if (!network_->IsRewardedAdReady(adUnit_)) {
    engine::Log::Info("NALO::[Max]无广告加载缓存");
    // Nothing will answer this request: the waiting reward must not block the next one.
    OnDisplayFailed();
    return;
  }
  engine::Log::Info("NALO::[Max]播放广告ID：" + adUnit_ + " " + placement);
  network_->ShowRewardedAd(adUnit_, placement);
}

void SDKManager::OnLoaded() {
  engine::Log::Info("NALO::[Max]广告加载完成 " + adUnit_);
  retryAttempt = 0;
  SDKCallback(kRewardAdLoaded);
}

void SDKManager::OnLoadFailed() {
  engine::Log::Info("NALO::[Max]广告加载失败 " + adUnit_);
  loadingRewardAd = false;
  ++retryAttempt;
  const float delay = static_cast<float>(1 << std::min(6, retryAttempt));
  Invoke("LoadRewardedAd", delay, [this] { LoadRewardedAd(); });
}

void SDKManager::OnDisplayFailed() {
  SDKCallback(kRewardAdShowFailed);
  // Nothing will be earned: the waiting reward must not run for a later ad.
  AdsManager::DropPending();
  ShowOverlay(false);
  LoadRewardedAd();
}

void SDKManager::OnReward() {
  isHasRewarded = true;
  SDKCallback(kRewardAdEarned);
}

void SDKManager::OnHidden() {
  ShowOverlay(false);
  if (!isHasRewarded) {
    // Closed before the end: nothing is paid, and the sound the gate muted comes back.
    engine::Log::Info("NALO::广告未看完，没有奖励");
    AdsManager::DropPending();
    ReopenSound();
  }
  isHasRewarded = false;
  // The shown ad is used up either way.
  if (network_ && !network_->IsRewardedAdReady(adUnit_)) haveRewardAd = false;
  LoadRewardedAd();
}

void SDKManager::ShowOverlay(bool show) {
  if (show) {
    if (!overlay_) overlay_ = engine::Handle<AdOverlay>(AdOverlay::Build(transform()));
    overlay_->Show(network_.get());
  } else if (AdOverlay* o = overlay_.get()) {
    o->Hide();
  }
}

}  // namespace driftholm
