#pragma once
// The one way to send a request: stamps the serial, sends, and reports whether the server
// accepted it (its ErrorCodeResponse) or the wait timed out. Also holds the handlers of what the
// server sends. Main thread only.
#include <cstdint>
#include <functional>

#include "game/net/EventDispatcher.h"
#include "game/net/GameClient.h"
#include "game/net/MsgWaiter.h"

namespace driftholm::net {

class NetGameMain;

class NaloService : public NetEventComp {
 public:
  static constexpr std::int32_t kFirstSerial = 200;

  NaloService(GameClient& client, EventDispatcher& table);
  static NaloService& Singleton();

  void SendMsg(Message& msg, MsgWaiter::Result result = {});
  void RegisterEventListener();
  void SetMain(NetGameMain* main) { main_ = main; }

  template <class T>
  static T* GetCurMsg(const Event& evt) {
    return dynamic_cast<T*>(evt.Data.get());
  }

  MsgWaiter& Waiter() { return waiter_; }
  GameClient& Client() { return client_; }
  EventDispatcher& Events() { return Table(); }
  std::int32_t NextSerial() const { return UniId; }

  void OnResErrorCode(const Event& evt);
  void OnDisconnectServer(const Event& evt);
  void OnResLogin(const Event& evt);
  void OnResSaveInfo(const Event& evt);
  void OnResSaveSet(const Event& evt);
  void OnHearBeat(const Event& evt);

 private:
  GameClient& client_;
  MsgWaiter waiter_;
  NetGameMain* main_ = nullptr;
  std::int32_t UniId = kFirstSerial;  // per run, never stored
};

}  // namespace driftholm::net
