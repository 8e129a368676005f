#pragma once
// The persistent object behind the optional server link: reads the settings, connects, logs in,
// echoes heartbeats, pumps received messages each frame, uploads the changed keys at login and
// every 60 s of game time, reconnects with back-off when the link drops or a login fails.
// Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/net/GameClient.h"
#include "game/net/Messages.h"
#include "game/net/NaloService.h"
#include "game/net/NetPrefStore.h"
#include "game/net/ServerData.h"

namespace driftholm::net {

// What the link needs from the rest of the game; every member may stay empty.
struct NetHooks {
  std::function<std::string()> appVersion;  // AppMgr.GetAppVersion
  std::function<std::string()> deviceId;    // empty: the platform's unique device id
  std::string platform = "desktop";         // "android" / "ios" on phones
  std::function<float()> getTimeScale;
  std::function<void(float)> setTimeScale;
  std::function<void()> reloadWorld;  // after a download has been applied
  std::function<void(const std::string& text, float seconds)> showToast;
};

class NetGameMain {
 public:
  static constexpr const char* playerIdSave = "net_nalo_player_id";
  static constexpr const char* firstSaveTag = "net_fist_save";
  static constexpr double kUploadPeriod = 60.0;     // game seconds
  static constexpr double kMaxReconnectDelay = 60.0;  // real seconds
  // Only a link that stayed up this long (real seconds) starts the back-off again from the
  // first delay, so a server that drops us after each login is not hammered.
  static constexpr double kStableLinkSeconds = 60.0;
  static constexpr std::size_t kMaxPlayerIdBytes = 256;

  // Why a player id from the server (or the save) cannot be used; empty when it can. Never
  // quotes the id.
  static std::string PlayerIdProblem(const std::optional<std::string>& id);

  NetGameMain(GameClient& client, NaloService& service, INetPrefStore& store, NetHooks hooks = {});
  ~NetGameMain();
  static NetGameMain* Singleton() { return singleton_; }

  // The first frame: settings (none = the asset is missing), then connect and log in when on.
  void Start(const std::optional<ServerData>& settings);
  // Once a frame: the message pump (real-time budget) and the upload clock (scaled game time).
  void Update(float scaledDeltaTime, float maxTime = GameClient::DISPATCH_MAX_TIME);
  void Quit();

  void ConnectServer(std::function<void(bool)> done);
  void Login(MsgWaiter::Result done = {});
  void LoginComplete(const UserInfo& info);
  // The login in flight was refused or went unanswered: try again after the back-off, as after
  // a lost link. Later calls for the same attempt do nothing.
  void LoginFailed();
  void SaveUpload();
  void ReqSaveSetAsync();
  void ReqSaveData(MsgWaiter::Result done = {});
  // `done` (optional) learns whether a download arrived and was applied.
  void LoadSaveDataAsync(std::function<void(bool)> done = {});
  void ReqLoadSave(MsgWaiter::Result done = {});
  void ResHearBeat(HearBeat& hearBeat);
  void SaveComplete(const StringList& success);
  void DownloadArrived(const GameLoadResponse& response);
  void OnDisconnected();

  bool isServerLogin = false;
  std::string playerId = "default";
  std::optional<UserInfo> userInfo;
  ConentType conent = ConentType::Tcp;
  std::string serverIp;
  int serverPort = 0;

  const NetHooks& Hooks() const { return hooks_; }
  // Back-off between reconnects: the first delay, doubled after each failure up to the cap.
  void SetReconnectDelays(double first, double max) {
    firstReconnectDelay_ = reconnectDelay_ = first;
    maxReconnectDelay_ = max;
  }
  bool IsUploadCycleRunning() const { return uploadCycle_; }
  // The delay the next reconnect will wait.
  double ReconnectDelay() const { return reconnectDelay_; }
  bool IsLoginPending() const { return loginPending_; }
  bool IsReconnectScheduled() const { return reconnectAt_.has_value(); }

 private:
  void UploadCheck();
  void ScheduleReconnect();
  void Reconnect();
  void FinishDownload(bool applied);
  std::string DeviceId() const;

  static inline NetGameMain* singleton_ = nullptr;
  GameClient& client_;
  NaloService& service_;
  INetPrefStore& store_;
  NetHooks hooks_;
  bool serverOn_ = false;
  int connectTimeOutMs_ = 5000;
  bool uploadCycle_ = false;
  double uploadClock_ = 0;
  double firstReconnectDelay_ = 1;
  double maxReconnectDelay_ = kMaxReconnectDelay;
  double reconnectDelay_ = 1;
  std::optional<double> reconnectAt_;
  std::optional<double> loggedInAt_;  // real time of the login on the current link
  bool loginPending_ = false;
  double loginDeadline_ = 0;
  int loginAttempt_ = 0;
  std::function<void(bool)> downloadDone_;
  bool downloadPending_ = false;
  int downloadAttempt_ = 0;
};

// Start-up hook: registers the protocol and creates the network object, once, over the engine's
// current preference store. A downloaded save refreshes the preference wrapper's mirrors.
struct Startup {
  static NetGameMain& Initialize(NetHooks hooks = {});
};

}  // namespace driftholm::net
