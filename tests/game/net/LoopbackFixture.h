#pragma once
// The game's side of the link against the in-process test server on free loopback ports, once
// per channel kind. The link's clock is real time plus whatever a test skips with Advance, so
// back-offs and ten-second time-outs pass without waiting for them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"
#include "engine/Log.h"
#include "game/net/NetGameMain.h"
#include "game/net/NetPrefs.h"
#include "game/net/NetTestSupport.h"

namespace driftholm::net::test {

class Loopback : public ::testing::TestWithParam<ConentType> {
 protected:
  explicit Loopback(testserver::ServerOptions options = {}) : server(options) {}
  TestSavedKeys testKeys;

  void SetUp() override {
    LoadProtocol();
    engine::Log::Clear();
    server.Start();
    NetPrefs::SetStore(&store);
    client.SetRealTimeClock([this] { return Now(); });
    main = std::make_unique<NetGameMain>(client, service, store, Hooks());
    main->SetReconnectDelays(0.05, 0.2);
  }
  void TearDown() override {
    main->Quit();
    main.reset();
    NetPrefs::SetStore(nullptr);
  }

  NetHooks Hooks(bool withDeviceId = true) {
    NetHooks hooks;
    hooks.appVersion = [] { return std::string("1.2.3"); };
    if (withDeviceId) hooks.deviceId = [] { return std::string("device-123"); };
    hooks.getTimeScale = [this] { return timeScale; };
    hooks.setTimeScale = [this](float s) { timeScale = s; };
    hooks.reloadWorld = [this] { ++reloads; };
    hooks.showToast = [this](const std::string& text, float) { toasts.push_back(text); };
    return hooks;
  }

  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() + skipped_;
  }
  void Advance(double seconds) { skipped_ += seconds; }

  bool Tcp() const { return GetParam() == ConentType::Tcp; }
  int Port() const { return Tcp() ? server.TcpPort() : server.WsPort(); }
  std::string Url() const {
    return Tcp() ? "tcp://127.0.0.1:" + std::to_string(server.TcpPort())
                 : "ws://127.0.0.1:" + std::to_string(server.WsPort());
  }

  // Frames until `pred` holds or `seconds` of real time pass; each frame may skip `skip` seconds
  // of the link's clock and give the game `gameDelta` seconds of scaled time.
  template <class Pred>
  bool PumpUntil(Pred pred, double seconds = 5, float gameDelta = 0, double skip = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Advance(skip);
      main->Update(gameDelta);
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Frames for `seconds` of real time, for checking that something does not happen.
  void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
  }

  std::vector<testserver::ReceivedMessage> Received(const std::string& type) const {
    std::vector<testserver::ReceivedMessage> out;
    for (auto& m : server.Received())
      if (m.type == type) out.push_back(m);
    return out;
  }
  std::size_t Count(const std::string& type) const { return Received(type).size(); }

  void Write(const std::string& key, int value) {
    store.SetInt(key, value);
    NetPrefs::SetInt(key);
  }

  testserver::TestServer server;
  MemoryPrefStore store;
  GameClient client;
  EventDispatcher table;
  NaloService service{client, table};
  std::unique_ptr<NetGameMain> main;
  float timeScale = 1;
  int reloads = 0;
  std::vector<std::string> toasts;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double skipped_ = 0;
};

inline std::string ChannelName(const ::testing::TestParamInfo<ConentType>& info) {
  return info.param == ConentType::Tcp ? "Tcp" : "WebSocket";
}

}  // namespace driftholm::net::test
