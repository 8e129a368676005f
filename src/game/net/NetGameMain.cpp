#include "game/net/NetGameMain.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/net/NetPrefs.h"
#include "game/net/PolymorphicRegister.h"
#include "platform/NativeBridge.h"

namespace driftholm::net {

using engine::Log;

NetGameMain::NetGameMain(GameClient& client, NaloService& service, INetPrefStore& store, NetHooks hooks)
    : client_(client), service_(service), store_(store), hooks_(std::move(hooks)) {
  singleton_ = this;
  service_.SetMain(this);
  const std::string stored = store_.GetString(playerIdSave, "");
  if (!stored.empty()) {
    if (const std::string problem = PlayerIdProblem(stored); problem.empty()) {
      playerId = stored;
    } else {
      Log::Error("保存的玩家 id 无法使用 (" + problem + ")，以 default 登录");
    }
  }
}

std::string NetGameMain::PlayerIdProblem(const std::optional<std::string>& id) {
  if (!id) return "用户信息没有玩家 id (UserInfo.PlayerId)";
  if (id->empty()) return "玩家 id 为空 (UserInfo.PlayerId)";
  if (id->size() > kMaxPlayerIdBytes)
    return "玩家 id 长 " + std::to_string(id->size()) + " 字节，超过 " + std::to_string(kMaxPlayerIdBytes) + " 字节";
  if (id->find('\0') != std::string::npos) return "玩家 id 含有 NUL 字节";
  return {};
}

NetGameMain::~NetGameMain() {
  service_.SetMain(nullptr);
  if (singleton_ == this) singleton_ = nullptr;
}

NetGameMain& Startup::Initialize(NetHooks hooks) {
  if (NetGameMain* existing = NetGameMain::Singleton()) return *existing;
  PolymorphicRegister::Load();
  NetPrefs::SetAppliedHook([](const std::vector<SaveData>& items) {
    auto& mirrors = PlayerPrefsDictionary::Instance();
    for (const SaveData& item : items) {
      const std::string key = item.Key.value_or("");
      const std::string value = item.Value.value_or("");
      if (item.Type == "int") {
        int v = 0;
        if (NetPrefs::ParseInt(value, v)) mirrors.str_int[key] = v;
      } else if (item.Type == "float") {
        float v = 0;
        if (NetPrefs::ParseFloat(value, v)) mirrors.str_float[key] = FloatText(v);
      } else {
        mirrors.str_str[key] = value;
      }
    }
    // Written with the applied values in the same commit.
    PlayerPrefsDictionary::needSave = true;
    PlayerPrefsDictionary::Save();
  });
  // The services first, so the main object (made after them) is destroyed before them at exit.
  GameClient& client = GameClient::Singleton();
  NaloService& service = NaloService::Singleton();
  INetPrefStore& store = *NetPrefs::Store();
  static std::unique_ptr<NetGameMain> main;
  main = std::make_unique<NetGameMain>(client, service, store, std::move(hooks));
  return *main;
}

void NetGameMain::Start(const std::optional<ServerData>& settings) {
  isServerLogin = false;
  if (!settings) {
    Log::Error("没有找到服务器配置 ServerClientSetting，请在游戏资源中添加服务器配置");
    return;
  }
  if (!settings->isUseServer) {
    Log::Info("====默认不启动客户端连接服务器====");
    return;
  }
  serverIp = settings->devServer.ip;
  serverPort = settings->devServer.port;
  conent = settings->devServer.conent;
  connectTimeOutMs_ = settings->connectTimeOutMs;
  client_.SetLimits(settings->limits);
  serverOn_ = true;
  service_.RegisterEventListener();
  Reconnect();
}

void NetGameMain::Reconnect() {
  isServerLogin = false;
  loginPending_ = false;
  // Whatever is left of the last link goes first; its late messages are not dispatched.
  client_.Close();
  ConnectServer([this](bool ok) {
    if (!ok) {
      ScheduleReconnect();
      return;
    }
    Login();
  });
}

void NetGameMain::ConnectServer(std::function<void(bool)> done) {
  Log::Info("开始连接服务端");
  if (conent == ConentType::WebSocket) {
    client_.ConnectWebSocket(serverIp, serverPort, std::move(done), connectTimeOutMs_);
  } else {
    conent = ConentType::Tcp;
    client_.Connect(serverIp, serverPort, std::move(done), connectTimeOutMs_);
  }
}

void NetGameMain::Login(MsgWaiter::Result done) {
  LoginRequest request;
  request.Sdk = "1";
  request.PlayerId = playerId;
  request.Device = DeviceId();
  request.IsNewSave = store_.GetInt(firstSaveTag, 0) == 0;
  request.Platform = hooks_.platform;
  const int attempt = ++loginAttempt_;
  loginPending_ = true;
  loginDeadline_ = client_.RealTime() + MsgWaiter::kTimeOutSeconds;
  service_.SendMsg(request, [this, attempt, done = std::move(done)](bool accepted) {
    // Refused, or no answer in time (the waiter has logged which).
    if (!accepted && attempt == loginAttempt_) LoginFailed();
    if (done) done(accepted);
  });
}

std::string NetGameMain::DeviceId() const {
  return hooks_.deviceId ? hooks_.deviceId() : platform::NativeBridge::Current().GetDeviceUnid();
}

void NetGameMain::LoginFailed() {
  if (!loginPending_) return;
  loginPending_ = false;
  Log::Info("登录未完成，稍后重试");
  if (serverOn_) ScheduleReconnect();
}

void NetGameMain::LoginComplete(const UserInfo& info) {
  loginPending_ = false;
  // A late answer to an attempt already given up on still logs us in on this link.
  reconnectAt_.reset();
  userInfo = info;
  store_.SetString(playerIdSave, info.PlayerId.value_or(""));
  store_.SetInt(firstSaveTag, 1);
  playerId = info.PlayerId.value_or(playerId);
  Log::Info("登录成功");
  loggedInAt_ = client_.RealTime();
  SaveUpload();
}

void NetGameMain::SaveUpload() {
  if (!uploadCycle_) {
    Log::Info("开始持续上传存档...........");
    uploadCycle_ = true;
  }
  // Each completed login checks at once; the 60 s clock starts from here.
  uploadClock_ = 0;
  UploadCheck();
}

void NetGameMain::UploadCheck() {
  if (!isServerLogin) return;
  if (NetPrefs::IsHasNoUpSave()) {
    ReqSaveSetAsync();
  } else if (NetPrefs::IsCurNeedSave()) {
    NetPrefs::UpSavePre();
    ReqSaveSetAsync();
  }
}

void NetGameMain::ReqSaveSetAsync() {
  Log::Info("执行了上传存档");
  ReqSaveData();
}

void NetGameMain::ReqSaveData(MsgWaiter::Result done) {
  std::vector<SaveData> items = NetPrefs::GetLocalSave();
  if (items.empty()) {
    NetPrefs::UpSaveComplete(std::nullopt);
    if (done) done(true);
    return;
  }
  GameSaveRequest request;
  request.SaveItems = std::move(items);
  request.GameVersion = hooks_.appVersion ? hooks_.appVersion() : std::string();
  request.RoleId = 0;
  Log::Info("开始上传存档 数量：" + std::to_string(request.SaveItems->size()));
  service_.SendMsg(request, std::move(done));
}

void NetGameMain::LoadSaveDataAsync(std::function<void(bool)> done) {
  if (downloadPending_) {
    if (done) done(false);
    return;
  }
  downloadPending_ = true;
  downloadDone_ = std::move(done);
  const int attempt = ++downloadAttempt_;
  ReqLoadSave([this, attempt](bool accepted) {
    // A refused or unanswered request never brings a save; release whoever waits, unless this
    // is the late time-out of a download that has ended already.
    if (!accepted && attempt == downloadAttempt_) FinishDownload(false);
  });
}

void NetGameMain::ReqLoadSave(MsgWaiter::Result done) {
  GameLoadRequest request;
  request.RoleId = 0;
  service_.SendMsg(request, std::move(done));
}

void NetGameMain::DownloadArrived(const GameLoadResponse& response) {
  if (!downloadPending_) {
    // Only a download the player asked for may overwrite the local save.
    Log::Warning("收到未请求的云存档，已忽略");
    return;
  }
  if (response.Code != 0) {
    Log::Error("云存档下载失败: code " + std::to_string(response.Code));
    FinishDownload(false);
    return;
  }
  const bool applied = NetPrefs::SetSave(response.SaveMap);
  FinishDownload(applied);
  if (applied && hooks_.reloadWorld) hooks_.reloadWorld();
}

void NetGameMain::FinishDownload(bool applied) {
  if (!downloadPending_) return;
  downloadPending_ = false;
  auto done = std::move(downloadDone_);
  downloadDone_ = nullptr;
  if (done) done(applied);
}

void NetGameMain::ResHearBeat(HearBeat& hearBeat) { service_.SendMsg(hearBeat); }

void NetGameMain::SaveComplete(const StringList& success) { NetPrefs::UpSaveComplete(success); }

void NetGameMain::OnDisconnected() {
  isServerLogin = false;
  loginPending_ = false;
  if (loggedInAt_ && client_.RealTime() - *loggedInAt_ >= kStableLinkSeconds) reconnectDelay_ = firstReconnectDelay_;
  loggedInAt_.reset();
  // No answer can come over a link that is gone: release the paused game now.
  if (downloadPending_) {
    Log::Warning("下载云存档时与服务器断开");
    FinishDownload(false);
  }
  client_.Close();
  // A retry already waiting (a failed login) covers this loss too.
  if (serverOn_ && !reconnectAt_) ScheduleReconnect();
}

void NetGameMain::ScheduleReconnect() {
  reconnectAt_ = client_.RealTime() + reconnectDelay_;
  Log::Info("将在 " + std::to_string(reconnectDelay_) + " 秒后重新连接服务器");
  reconnectDelay_ = std::min(reconnectDelay_ * 2, maxReconnectDelay_);
}

void NetGameMain::Update(float scaledDeltaTime, float maxTime) {
  client_.Update(service_.Events(), maxTime);
  service_.Waiter().Tick();
  // An answered login whose LoginResponse never came is as failed as an unanswered one.
  if (loginPending_ && client_.RealTime() >= loginDeadline_) {
    Log::Error("登录没有收到回复 (LoginResponse)");
    LoginFailed();
  }
  if (reconnectAt_ && client_.RealTime() >= *reconnectAt_ && !client_.IsConnecting()) {
    reconnectAt_.reset();
    Reconnect();
  }
  // The upload clock runs on game time: it stands still while the game is paused.
  if (uploadCycle_ && scaledDeltaTime > 0) {
    uploadClock_ += scaledDeltaTime;
    if (uploadClock_ >= kUploadPeriod) {
      uploadClock_ = std::fmod(uploadClock_, kUploadPeriod);
      UploadCheck();
    }
  }
}

void NetGameMain::Quit() {
  Log::Info("NetGameMain 退出");
  serverOn_ = false;
  reconnectAt_.reset();
  loginPending_ = false;
  FinishDownload(false);
  client_.Close();
  service_.Waiter().DisposeAll();
}

}  // namespace driftholm::net
