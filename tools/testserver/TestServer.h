#pragma once
// A game server for development and tests: listens on loopback over TCP and WebSocket, answers
// login, heartbeat echoes, uploads and downloads, keeps each player's saved keys in memory, and
// reports every message it receives. Test hooks break the link on purpose or make the server
// misbehave; whatever its clients do, the server keeps serving the others.
//
// It authenticates no one: a login that names a player id gets that player's save, and new ids
// are handed out in turn. Keep it on the loopback interface (the default) or a network you trust.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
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
  // The interface both ports listen on; the loopback one unless told otherwise.
  std::string listenAddress = "127.0.0.1";
  int tcpPort = 0;  // 0 picks a free port
  int wsPort = 0;
  int heartbeatMs = 0;  // 0: heartbeats only on request
  net::NetLimits limits;
  // A session that has not sent a whole message (a TCP frame, a WebSocket message, the WebSocket
  // upgrade) for this long is closed, however many bytes of one trickle in; 0 never.
  int idleTimeoutMs = 5 * 60 * 1000;
  // Bytes waiting to go out to one client; a client that reads slower than this is dropped.
  std::size_t maxSendQueueBytes = 4u << 20;
  // Bytes waiting to go out to all clients together; over it, the clients with the most waiting
  // are dropped first until it holds again.
  std::size_t maxTotalSendQueueBytes = 64u << 20;
  // Bytes of keys, types and values one player's stored save may hold; an upload that would pass
  // it is refused whole with a failure code and a description.
  std::size_t maxSaveBytes = 16u << 20;
  // Received messages kept for Received(); the oldest go first.
  std::size_t maxReceivedLog = 10000;
  // After a failed accept (out of file descriptors, say) the listener waits this long, then
  // accepts again.
  int acceptRetryMs = 100;
};

struct ReceivedMessage {
  std::string type;
  std::int32_t serial = 0;
  std::size_t size = 0;
  std::string channel;  // "tcp" or "ws"
  bool checkOk = true;  // TCP check value as expected
  std::vector<std::string> keys;  // uploads: the keys sent
  std::string device;             // logins: the device id sent (never printed)
  std::string ToJson() const;
};

// What the server does with one received message.
enum class Reply {
  Answer,          // as the protocol says
  Silent,          // nothing at all
  AcknowledgeOnly, // only the ErrorCodeResponse (success) for its serial, not the answer itself
  AnswerThenDrop,  // answer, then close the connection once the answer is out
  Drop,            // close the connection without answering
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
  // The address the ports listen on, as it was bound.
  std::string ListenAddress() const { return listenAddress_; }
  // Bytes waiting to go out to all clients now.
  std::size_t PendingSendBytes() const { return pendingSend_.load(); }
  std::size_t PeakPendingSendBytes() const { return peakPendingSend_.load(); }

  // Called on the server thread for every message received.
  void SetOnReceived(std::function<void(const ReceivedMessage&)> callback);
  // The most recent received messages, oldest first, at most `maxReceivedLog` of them.
  std::vector<ReceivedMessage> Received() const;
  std::size_t SessionCount() const;
  // Connections accepted so far, on both ports (including those hung up at once).
  std::size_t AcceptedCount() const { return accepted_.load(); }
  std::size_t AcceptErrorCount() const { return acceptErrors_.load(); }
  // Sessions closed for being idle or for not reading what we send.
  std::size_t DroppedCount() const { return dropped_.load(); }

  // Test hooks; each acts on every open connection.
  void SendHeartbeat(std::int64_t tick);
  void DropConnections();
  void SendSplitFrame(std::int64_t tick);   // a heartbeat whose frame arrives in two parts
  void SendBadHeaderId();                   // header id that does not match the payload
  void SendOversizedLength();               // a length far over any sane cap
  void SetAckLimit(int keys);               // acknowledge only the first N keys of an upload; -1 all
  void SetLoginCode(int code);              // LoginResponse code and ErrorCodeResponse code
  // Answer logins with this response instead (its UniId is filled in; the ErrorCodeResponse
  // carries its Code); none goes back to the normal answer.
  void SetLoginAnswer(std::optional<net::LoginResponse> answer);
  // New connections are closed at once: TCP right after the accept, WebSocket right after the
  // handshake.
  void SetHangUpAtOnce(bool on);
  // Decides per received message; none answers everything.
  void SetReplyRule(std::function<Reply(const ReceivedMessage&)> rule);
  void SetPlayerSave(const std::string& playerId, std::vector<net::SaveData> items);
  std::map<std::string, net::SaveData> PlayerSave(const std::string& playerId) const;

  // Server thread: what a session asks of the server.
  void Handle(Session& session, std::unique_ptr<net::Message> msg, ReceivedMessage info);
  const ServerOptions& Options() const { return options_; }
  bool HangUpAtOnce() const { return hangUp_.load(); }
  void CountDropped() { ++dropped_; }
  // A session's unsent bytes come and go; over the total cap the worst senders are dropped.
  void AddPendingSend(std::size_t bytes);
  void ReleasePendingSend(std::size_t bytes) { pendingSend_ -= bytes; }

 private:
  using Acceptor = boost::asio::ip::tcp::acceptor;
  void Accept(Acceptor& acceptor, boost::asio::steady_timer& retry, bool webSocket);
  void HeartbeatTick();
  std::vector<std::shared_ptr<Session>> LiveSessions() const;

  ServerOptions options_;
  boost::asio::io_context io_;
  std::optional<Acceptor> tcpAcceptor_;
  std::optional<Acceptor> wsAcceptor_;
  boost::asio::steady_timer tcpRetry_{io_};
  boost::asio::steady_timer wsRetry_{io_};
  std::unique_ptr<boost::asio::steady_timer> heartbeatTimer_;
  std::thread thread_;
  int tcpPort_ = 0;
  int wsPort_ = 0;
  std::string listenAddress_;
  std::atomic<std::size_t> pendingSend_{0};
  std::atomic<std::size_t> peakPendingSend_{0};
  std::atomic<std::size_t> accepted_{0};
  std::atomic<std::size_t> acceptErrors_{0};
  std::atomic<std::size_t> dropped_{0};
  std::atomic<bool> hangUp_{false};

  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<Session>> sessions_;
  std::deque<ReceivedMessage> received_;
  std::function<void(const ReceivedMessage&)> onReceived_;
  std::function<Reply(const ReceivedMessage&)> replyRule_;
  std::optional<net::LoginResponse> loginAnswer_;
  std::map<std::string, std::map<std::string, net::SaveData>> saves_;
  std::map<std::string, std::size_t> saveBytes_;  // per player: what saves_ holds, in bytes
  int ackLimit_ = -1;
  int loginCode_ = 0;
  int nextPlayer_ = 1;
  std::int64_t heartbeatTick_ = 0;
};

}  // namespace driftholm::testserver
