#pragma once
// The network client: opens a TCP or WebSocket channel to the game server, sends through it,
// collects what arrives in a queue and dispatches it on the main thread, a time budget per frame.
// Sockets live on one network thread owned by the client.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "game/net/EventDispatcher.h"
#include "game/net/Messages.h"
#include "game/net/MsgPack.h"

namespace driftholm::net {

class NetChannel;
class WebSocketChannel;

class GameClient {
 public:
  static constexpr float DISPATCH_MAX_TIME = 0.06f;
  using ConnectDone = std::function<void(bool)>;  // called on the main thread, from Update

  GameClient();
  ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  static GameClient& Singleton();

  void Connect(const std::string& host, int port, ConnectDone done, int timeOut = 5000);
  void ConnectWebSocket(const std::string& host, int port, ConnectDone done, int timeOut = 5000);
  void Send(const Message& msg);
  // Main-thread pump: runs finished connects, then dispatches queued messages while less than
  // maxTime seconds of real time have passed (always at least one when any is queued).
  void Update(EventDispatcher& evt, float maxTime = DISPATCH_MAX_TIME);
  void Close();

  // Receive side, called by the channels on the network thread. False when the queue is full.
  bool OnRevice(std::unique_ptr<Message> msg);
  void OnDisConnected();
  void ClearAllMsg();

  void SetLimits(const NetLimits& limits) { limits_ = limits; }
  const NetLimits& Limits() const { return limits_; }
  // Real time since start-up in seconds, unaffected by the game's time scale. Tests inject one.
  void SetRealTimeClock(std::function<double()> clock) { clock_ = std::move(clock); }
  double RealTime() const { return clock_(); }
  bool HasChannel() const { return channel_ != nullptr || webSocketChannel_ != nullptr; }
  bool IsConnecting() const { return connecting_; }
  std::size_t QueuedCount();

 private:
  struct Attempt;
  bool Enqueue(std::uint64_t generation, std::shared_ptr<Message> msg, bool evenWhenFull);
  void PostToMain(std::function<void()> work);
  void RunMainWork();

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
  NetLimits limits_ = DefaultNetLimits();
  std::function<double()> clock_;

  std::shared_ptr<NetChannel> channel_;
  std::shared_ptr<WebSocketChannel> webSocketChannel_;
  bool connecting_ = false;
  // Bumped whenever channels are dropped, so a late callback of an old channel is ignored.
  std::atomic<std::uint64_t> generation_{1};

  std::mutex queueMutex_;
  std::deque<std::shared_ptr<Message>> msgQueue;
  std::mutex mainMutex_;
  std::vector<std::function<void()>> mainWork_;
};

}  // namespace driftholm::net
