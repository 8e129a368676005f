/*
 * Sends requests under increasing serials and routes server events to NetGameMain. A request's
 * callback goes to the waiter, and the ErrorCodeResponse with the same serial completes it, while
 * data such as a login or a save arrives as a message of its own. Handlers that need the main
 * object do nothing while none is set.
 */
#include "game/net/NaloService.h"

#include "engine/Log.h"
#include "game/net/NetGameMain.h"

namespace driftholm::net {

using engine::Log;

NaloService::NaloService(GameClient& client, EventDispatcher& table)
    : NetEventComp(table), client_(client), waiter_([&client] { return client.RealTime(); }) {}

NaloService& NaloService::Singleton() {
  static NaloService service(GameClient::Singleton(), GED::NED());
  return service;
}

// Overwrites any UniId already in msg. The wait starts whatever became of the sending, so a
// request that is lost still ends with false through the time-out.
void NaloService::SendMsg(Message& msg, MsgWaiter::Result result) {
  msg.UniId = UniId;
  ++UniId;
  client_.Send(msg);
  waiter_.StartWait(msg.UniId, std::move(result));
}

// NetGameMain::Start calls this before it connects, so the handlers are in place for the first
// message.
void NaloService::RegisterEventListener() {
  AddListener(NetDisConnectMessage::MsgID, [this](const Event& e) { OnDisconnectServer(e); });
  AddListener(LoginResponse::MsgID, [this](const Event& e) { OnResLogin(e); });
  AddListener(GameSaveResponse::MsgID, [this](const Event& e) { OnResSaveSet(e); });
  AddListener(GameLoadResponse::MsgID, [this](const Event& e) { OnResSaveInfo(e); });
  AddListener(ErrorCodeResponse::MsgID, [this](const Event& e) { OnResErrorCode(e); });
  AddListener(HearBeat::MsgID, [this](const Event& e) { OnHearBeat(e); });
}

void NaloService::OnResErrorCode(const Event& evt) {
  auto* msg = GetCurMsg<ErrorCodeResponse>(evt);
  if (!msg) return;
  waiter_.EndWait(msg->UniId, msg->ErrCode == 0);
  // A refusal the server explains (a save too large, say) is worth a warning, not a note.
  if (msg->Desc && !msg->Desc->empty()) Log::Write(msg->ErrCode == 0 ? engine::LogLevel::Info : engine::LogLevel::Warning, "服务器提示:" + *msg->Desc);
}

void NaloService::OnDisconnectServer(const Event&) {
  Log::Info("与服务器断开!");
  if (main_) main_->OnDisconnected();
}

void NaloService::OnResLogin(const Event& evt) {
  auto* msg = GetCurMsg<LoginResponse>(evt);
  if (!msg || !main_) return;
  // Only a success code with a usable player id counts as a login; the log says what was
  // missing or wrong, never the id itself.
  std::string problem;
  if (msg->Code != 0) {
    problem = "code " + std::to_string(msg->Code);
  } else if (!msg->UserInfo) {
    problem = "登录回复没有用户信息 (UserInfo)";
  } else {
    // Returns an empty string for a usable id, which leaves problem empty and lets the login
    // through.
    problem = NetGameMain::PlayerIdProblem(msg->UserInfo->PlayerId);
  }
  if (!problem.empty()) {
    Log::Error("登录失败: " + problem);
    // Has no effect unless a login is pending, so a refusal reported twice schedules one retry.
    main_->LoginFailed();
    return;
  }
  Log::Info(":登录成功!");
  // Must be set before LoginComplete, whose first upload check returns at once while this is
  // false.
  main_->isServerLogin = true;
  main_->LoginComplete(*msg->UserInfo);
}

void NaloService::OnResSaveInfo(const Event& evt) {
  auto* msg = GetCurMsg<GameLoadResponse>(evt);
  if (msg && main_) main_->DownloadArrived(*msg);
}

void NaloService::OnResSaveSet(const Event& evt) {
  auto* msg = GetCurMsg<GameSaveResponse>(evt);
  if (msg && main_) main_->SaveComplete(msg->SuccessKeys);
}

void NaloService::OnHearBeat(const Event& evt) {
  auto* msg = GetCurMsg<HearBeat>(evt);
  if (msg && main_) main_->ResHearBeat(*msg);
}

}  // namespace driftholm::net
