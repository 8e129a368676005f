#pragma once
// A game server for development and tests: listens on loopback over TCP and WebSocket, answers
// login, heartbeat echoes, uploads and downloads, keeps each player's saved keys in memory, and
// reports every message it receives. Test hooks break the link on purpose.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "game/net/Messages.h"
#include "game/net/MsgPack.h"

namespace driftholm::testserver {

struct ServerOptions {
  int tcpPort = 0;  // 0 picks a free port
  int wsPort = 0;
  int heartbeatMs = 0;  // 0: heartbeats only on request
  net::NetLimits limits;
};

struct ReceivedMessage {
  std::string type;
  std::int32_t serial = 0;
  std::size_t size = 0;
  std::string channel;  // "tcp" or "ws"
  bool checkOk = true;  // TCP check value as expected
  std::vector<std::string> keys;  // uploads: the keys sent
  std::string ToJson() const;
};

class Session;

class TestServer {
 public:
  explicit TestServer(ServerOptions options = {});
  ~TestServer();

  void Start();
  void Stop();
  int TcpPort() const { return tcpPort_; }
  int WsPort() const { return wsPort_; }

  // Called on the server thread for every message received.
  void SetOnReceived(std::function<void(const ReceivedMessage&)> callback);
  std::vector<ReceivedMessage> Received() const;
  std::size_t SessionCount() const;

  // Test hooks; each acts on every open connection.
  void SendHeartbeat(std::int64_t tick);
  void DropConnections();
  void SendSplitFrame(std::int64_t tick);   // a heartbeat whose frame arrives in two parts
  void SendBadHeaderId();                   // header id that does not match the payload
  void SendOversizedLength();               // a length far over any sane cap
  void SetAckLimit(int keys);               // acknowledge only the first N keys of an upload; -1 all
  void SetLoginCode(int code);              // LoginResponse code and ErrorCodeResponse code
  void SetPlayerSave(const std::string& playerId, std::vector<net::SaveData> items);
  std::map<std::string, net::SaveData> PlayerSave(const std::string& playerId) const;

  // Server thread: what a session asks of the server.
  void Handle(Session& session, std::unique_ptr<net::Message> msg, ReceivedMessage info);

 private:
  void AcceptTcp();
  void AcceptWs();
  void HeartbeatTick();
  std::vector<std::shared_ptr<Session>> LiveSessions() const;

  ServerOptions options_;
  boost::asio::io_context io_;
  std::optional<boost::asio::ip::tcp::acceptor> tcpAcceptor_;
  std::optional<boost::asio::ip::tcp::acceptor> wsAcceptor_;
  std::unique_ptr<boost::asio::steady_timer> heartbeatTimer_;
  std::thread thread_;
  int tcpPort_ = 0;
  int wsPort_ = 0;

  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<Session>> sessions_;
  std::vector<ReceivedMessage> received_;
  std::function<void(const ReceivedMessage&)> onReceived_;
  std::map<std::string, std::map<std::string, net::SaveData>> saves_;
  int ackLimit_ = -1;
  int loginCode_ = 0;
  int nextPlayer_ = 1;
  std::int64_t heartbeatTick_ = 0;
};

}  // namespace driftholm::testserver
