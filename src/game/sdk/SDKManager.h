#pragma once
// The persistent SDK layer: it turns the outside services' answers into the flags and effects the
// game reads. Every answer arrives as one JSON message of a fixed form (`SDKCallback`): the start
// and the login, a loaded ad, a reward released to the ad front with the sound back on, a failed
// show with the no-ads toast. The rewarded ads themselves are the wrapper's on the same object
// (SDKAppLovinMax). The object also carries the analytics services, and answers for the host: the
// device id, the version code and the market page.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "game/core/Settings.h"
#include "game/core/SingleInstance.h"
#include "platform/AdNetwork.h"

namespace driftholm {

class AdOverlay;
class SDKAppLovinMax;

// The kinds of callback message; 8, 9 and 11 to 13 are not used.
enum class SDKCallbackType {
  None = 0,
  Init = 1,
  Login = 2,
  LogEvent = 3,
  RewardAdLoad = 4,
  RewardAdShow = 5,
  interstitialLoad = 6,
  interstitialShow = 7,
  AbtestConfig = 10,
  LogSave = 14,
  DeviceUnid = 15,
};

struct SDKData {
  int code = 0;  // 1 success, 0 failure
  std::string message;
  std::string data;  // the inner payload as JSON text
};

struct SDKJson {
  SDKCallbackType eventType = SDKCallbackType::None;
  SDKData data;
  // The message as text: {"eventType": n, "data": {"code": c, "message": m}}.
  std::string ToText() const;
};

class SDKManager : public SingleInstance<SDKManager> {
 public:
  bool IsInit = false;
  bool haveRewardAd = false;
  bool loadingRewardAd = false;
  // The rewarded-ad wrapper among the object's components.
  engine::Handle<SDKAppLovinMax> appLovinMax;

  // The three messages of the ad network.
  static constexpr const char* kRewardAdLoaded = R"({"eventType":4,"data":{"code":1}})";
  static constexpr const char* kRewardAdEarned = R"({"eventType":5,"data":{"code":1}})";
  static constexpr const char* kRewardAdShowFailed = R"({"eventType":5,"data":{"code":0}})";

  void Awake() override;
  void Start() override;

  // Dispatches one callback message given as JSON text.
  void SDKCallback(const std::string& data);
  // Names the object "SDKManager" and reports the start (then the login).
  void InitSDK();
  void Login();

  // The device id: the host's, else an id made once for this install and kept.
  static std::string GetDevUnid();
  static int GetAppVersionCode();
  // Opens the page of `appPackage` in the market app `marketPackage` (nothing in the editor).
  static void JumpMarketShop(const std::string& appPackage, const std::string& marketPackage);
  // The game's own page in the store app.
  static void RequestReview();
  // Builds the persistent SDK object with its services into the active scene (the first
  // scene's): the manager, then the design-event, revenue, social and property-event services.
  static SDKManager* BuildSdkObject();

  // Asked for by the gate when no ad is loaded: the wrapper's own retries do the loading.
  void SDKRewardLoad() {}
  // Through the wrapper: shows the better ready unit for the placement.
  void ShowRewardedAd(const std::string& placement);

  // The network the settings choose: the desktop's simulated one.
  static std::unique_ptr<platform::AdNetwork> MakeNetwork(const AdsSettings& settings);
  // Replaces the wrapper's network (tests script theirs); it starts and asks for loads at once.
  void SetNetwork(std::unique_ptr<platform::AdNetwork> network);
  platform::AdNetwork* network() const;
  // Ad unit 1 and 2 of the wrapper.
  const std::string& adUnit() const;
  const std::string& adUnit2() const;
  AdOverlay* overlay() const;
};

}  // namespace driftholm
