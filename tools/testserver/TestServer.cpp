#include "TestServer.h"

#include <cstdio>
#include <deque>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "game/net/FrameCodec.h"
#include "game/net/MessagePackSerializer.h"
#include "game/net/PolymorphicRegister.h"
#include "game/net/SpanExtension.h"

namespace driftholm::testserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using namespace driftholm::net;

std::string ReceivedMessage::ToJson() const {
  nlohmann::ordered_json j;
  j["type"] = type;
  j["serial"] = serial;
  j["size"] = size;
  j["channel"] = channel;
  if (channel == "tcp") j["check"] = checkOk;
  if (type == "GameSaveRequest") j["keys"] = keys;
  return j.dump();
}

// One client connection, TCP or WebSocket.
class Session : public std::enable_shared_from_this<Session> {
 public:
  explicit Session(TestServer& server) : server_(server) {}
  virtual ~Session() = default;
  virtual void Start() = 0;
  virtual void Send(const Message& msg) = 0;
  virtual void SendRaw(std::vector<std::uint8_t> bytes) = 0;
  virtual void Drop() = 0;
  virtual void SendSplit(const Message& msg) = 0;
  virtual void SendBadHeaderId() = 0;
  virtual void SendOversized() = 0;
  std::string playerId;  // server thread only

 protected:
  TestServer& server_;
};

namespace {

class TcpSession final : public Session {
 public:
  TcpSession(TestServer& server, tcp::socket socket, NetLimits limits)
      : Session(server), socket_(std::move(socket)), timer_(socket_.get_executor()), limits_(limits) {}

  void Start() override { Read(); }

  void Send(const Message& msg) override {
    std::vector<std::uint8_t> frame;
    FrameCodec::AppendServerFrame(frame, msg);
    SendRaw(std::move(frame));
  }

  void SendRaw(std::vector<std::uint8_t> bytes) override {
    asio::post(socket_.get_executor(), [self = Self(), bytes = std::move(bytes)]() mutable {
      self->queue_.push_back(std::move(bytes));
      if (self->queue_.size() == 1) self->WriteNext();
    });
  }

  void SendSplit(const Message& msg) override {
    std::vector<std::uint8_t> frame;
    FrameCodec::AppendServerFrame(frame, msg);
    const auto half = static_cast<std::ptrdiff_t>(frame.size() / 2);
    SendRaw(std::vector<std::uint8_t>(frame.begin(), frame.begin() + half));
    auto rest = std::make_shared<std::vector<std::uint8_t>>(frame.begin() + half, frame.end());
    asio::post(socket_.get_executor(), [self = Self(), rest] {
      self->timer_.expires_after(std::chrono::milliseconds(50));
      self->timer_.async_wait([self, rest](const boost::system::error_code& ec) {
        if (!ec) self->SendRaw(std::move(*rest));
      });
    });
  }

  void SendBadHeaderId() override {
    HearBeat beat;
    std::vector<std::uint8_t> frame;
    FrameCodec::AppendServerFrame(frame, beat);
    int offset = 4;
    SpanExtension::WriteInt(frame, ErrorCodeResponse::MsgID, offset);
    SendRaw(std::move(frame));
  }

  void SendOversized() override {
    std::vector<std::uint8_t> frame(16, 0);
    int offset = 0;
    SpanExtension::WriteInt(frame, 0x7FFFFFF0, offset);
    SpanExtension::WriteInt(frame, HearBeat::MsgID, offset);
    SendRaw(std::move(frame));
  }

  void Drop() override {
    asio::post(socket_.get_executor(), [self = Self()] {
      boost::system::error_code ignored;
      self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
      self->socket_.close(ignored);
    });
  }

 private:
  std::shared_ptr<TcpSession> Self() { return std::static_pointer_cast<TcpSession>(shared_from_this()); }

  void WriteNext() {
    asio::async_write(socket_, asio::buffer(queue_.front()),
                      [self = Self()](const boost::system::error_code& ec, std::size_t) {
                        if (ec) return;
                        self->queue_.pop_front();
                        if (!self->queue_.empty()) self->WriteNext();
                      });
  }

  void Read() {
    socket_.async_read_some(asio::buffer(buf_), [self = Self()](const boost::system::error_code& ec, std::size_t n) {
      if (ec) return;
      self->pending_.insert(self->pending_.end(), self->buf_, self->buf_ + n);
      std::size_t used = 0;
      try {
        for (;;) {
          FrameCodec::Parsed parsed;
          std::span<const std::uint8_t> view(self->pending_.data() + used, self->pending_.size() - used);
          if (!FrameCodec::TryParseClientFrame(view, self->limits_, parsed)) break;
          used += parsed.frameSize;
          ReceivedMessage info;
          info.size = parsed.payloadSize;
          info.channel = "tcp";
          info.checkOk =
              parsed.check == FrameCodec::CheckValue(static_cast<std::int32_t>(parsed.frameSize), self->counter_++);
          self->server_.Handle(*self, std::move(parsed.msg), std::move(info));
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "testserver: bad frame: %s\n", e.what());
        self->Drop();
        return;
      }
      self->pending_.erase(self->pending_.begin(), self->pending_.begin() + static_cast<std::ptrdiff_t>(used));
      self->Read();
    });
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  NetLimits limits_;
  std::uint8_t buf_[2048];
  std::vector<std::uint8_t> pending_;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::int32_t counter_ = 0;
};

class WsSession final : public Session {
 public:
  WsSession(TestServer& server, tcp::socket socket, NetLimits limits)
      : Session(server), ws_(std::move(socket)), limits_(limits) {}

  void Start() override {
    http::async_read(ws_.next_layer(), buffer_, request_, [self = Self()](const beast::error_code& ec, std::size_t) {
      if (ec) return;
      if (self->request_.target() != "/ws" || !websocket::is_upgrade(self->request_)) {
        auto res =
            std::make_shared<http::response<http::string_body>>(http::status::not_found, self->request_.version());
        res->body() = "not found";
        res->prepare_payload();
        http::async_write(self->ws_.next_layer(), *res, [self, res](const beast::error_code&, std::size_t) {
          beast::error_code ignored;
          self->ws_.next_layer().socket().close(ignored);
        });
        return;
      }
      self->ws_.binary(true);
      self->ws_.read_message_max(self->limits_.maxFrameBytes);
      self->ws_.async_accept(self->request_, [self](const beast::error_code& ec2) {
        if (!ec2) self->Read();
      });
    });
  }

  void Send(const Message& msg) override {
    std::vector<std::uint8_t> bytes;
    MessagePackSerializer::SerializeBare(bytes, msg);
    SendRaw(std::move(bytes));
  }

  void SendRaw(std::vector<std::uint8_t> bytes) override {
    asio::post(ws_.get_executor(), [self = Self(), bytes = std::move(bytes)]() mutable {
      self->queue_.push_back(std::move(bytes));
      if (self->queue_.size() == 1) self->WriteNext();
    });
  }

  // A WebSocket message always reaches the client whole; send it as two frames anyway.
  void SendSplit(const Message& msg) override {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    MessagePackSerializer::SerializeBare(*bytes, msg);
    WriteSplitWhenIdle(std::move(bytes));
  }

  // Never interleave with a message being written: wait for the queue to drain, then write.
  void WriteSplitWhenIdle(std::shared_ptr<std::vector<std::uint8_t>> bytes) {
    asio::post(ws_.get_executor(), [self = Self(), bytes] {
      if (!self->queue_.empty()) {
        self->WriteSplitWhenIdle(bytes);
        return;
      }
      const std::size_t half = bytes->size() / 2;
      beast::error_code ec;
      self->ws_.write_some(false, asio::buffer(bytes->data(), half), ec);
      if (!ec) self->ws_.write_some(true, asio::buffer(bytes->data() + half, bytes->size() - half), ec);
    });
  }

  void SendBadHeaderId() override { SendRaw({0x92, 0xD2, 0x7F, 0x00, 0x00, 0x01, 0x80}); }

  void SendOversized() override { SendRaw(std::vector<std::uint8_t>(limits_.maxFrameBytes + 16, 0xC0)); }

  void Drop() override {
    asio::post(ws_.get_executor(), [self = Self()] {
      beast::error_code ignored;
      self->ws_.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
      self->ws_.next_layer().socket().close(ignored);
    });
  }

 private:
  std::shared_ptr<WsSession> Self() { return std::static_pointer_cast<WsSession>(shared_from_this()); }

  void WriteNext() {
    ws_.async_write(asio::buffer(queue_.front()), [self = Self()](const beast::error_code& ec, std::size_t) {
      if (ec) return;
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->WriteNext();
    });
  }

  void Read() {
    buffer_.clear();
    ws_.async_read(buffer_, [self = Self()](const beast::error_code& ec, std::size_t) {
      if (ec) return;
      const auto data = self->buffer_.cdata();
      std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()), data.size());
      try {
        auto msg = MessagePackSerializer::DeserializeBare(bytes, self->limits_);
        if (!msg) throw SerializationError("nil message");
        ReceivedMessage info;
        info.size = bytes.size();
        info.channel = "ws";
        self->server_.Handle(*self, std::move(msg), std::move(info));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "testserver: bad message: %s\n", e.what());
        self->Drop();
        return;
      }
      self->Read();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  NetLimits limits_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::deque<std::vector<std::uint8_t>> queue_;
};

}  // namespace

TestServer::TestServer(ServerOptions options) : options_(options) { PolymorphicRegister::Load(); }

TestServer::~TestServer() { Stop(); }

void TestServer::Start() {
  const auto loopback = asio::ip::address_v4::loopback();
  tcpAcceptor_.emplace(io_, tcp::endpoint(loopback, static_cast<unsigned short>(options_.tcpPort)));
  wsAcceptor_.emplace(io_, tcp::endpoint(loopback, static_cast<unsigned short>(options_.wsPort)));
  tcpPort_ = tcpAcceptor_->local_endpoint().port();
  wsPort_ = wsAcceptor_->local_endpoint().port();
  AcceptTcp();
  AcceptWs();
  if (options_.heartbeatMs > 0) {
    heartbeatTimer_ = std::make_unique<asio::steady_timer>(io_);
    HeartbeatTick();
  }
  thread_ = std::thread([this] { io_.run(); });
}

void TestServer::Stop() {
  if (!thread_.joinable()) return;
  DropConnections();
  asio::post(io_, [this] {
    boost::system::error_code ignored;
    if (tcpAcceptor_) tcpAcceptor_->close(ignored);
    if (wsAcceptor_) wsAcceptor_->close(ignored);
    if (heartbeatTimer_) heartbeatTimer_->cancel();
    io_.stop();
  });
  thread_.join();
}

void TestServer::AcceptTcp() {
  tcpAcceptor_->async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
    if (ec) return;
    auto session = std::make_shared<TcpSession>(*this, std::move(socket), options_.limits);
    {
      std::lock_guard lock(mutex_);
      sessions_.push_back(session);
    }
    session->Start();
    AcceptTcp();
  });
}

void TestServer::AcceptWs() {
  wsAcceptor_->async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
    if (ec) return;
    auto session = std::make_shared<WsSession>(*this, std::move(socket), options_.limits);
    {
      std::lock_guard lock(mutex_);
      sessions_.push_back(session);
    }
    session->Start();
    AcceptWs();
  });
}

void TestServer::HeartbeatTick() {
  heartbeatTimer_->expires_after(std::chrono::milliseconds(options_.heartbeatMs));
  heartbeatTimer_->async_wait([this](const boost::system::error_code& ec) {
    if (ec) return;
    SendHeartbeat(++heartbeatTick_);
    HeartbeatTick();
  });
}

std::vector<std::shared_ptr<Session>> TestServer::LiveSessions() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Session>> live;
  for (const auto& weak : sessions_)
    if (auto s = weak.lock()) live.push_back(std::move(s));
  return live;
}

std::size_t TestServer::SessionCount() const { return LiveSessions().size(); }

void TestServer::SetOnReceived(std::function<void(const ReceivedMessage&)> callback) {
  std::lock_guard lock(mutex_);
  onReceived_ = std::move(callback);
}

std::vector<ReceivedMessage> TestServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void TestServer::Handle(Session& session, std::unique_ptr<Message> msg, ReceivedMessage info) {
  info.type = std::string(MessageTypeName(msg->MsgId()));
  info.serial = msg->UniId;
  if (auto* save = dynamic_cast<GameSaveRequest*>(msg.get()); save && save->SaveItems)
    for (const auto& item : *save->SaveItems) info.keys.push_back(item.Key.value_or(""));
  std::function<void(const ReceivedMessage&)> report;
  int ackLimit = -1;
  int loginCode = 0;
  {
    std::lock_guard lock(mutex_);
    received_.push_back(info);
    report = onReceived_;
    ackLimit = ackLimit_;
    loginCode = loginCode_;
  }
  if (report) report(info);

  // Every request gets its answer plus an ErrorCodeResponse for its serial.
  ErrorCodeResponse answer;
  answer.UniId = msg->UniId;
  if (auto* login = dynamic_cast<LoginRequest*>(msg.get())) {
    LoginResponse resp;
    resp.UniId = msg->UniId;
    resp.Code = loginCode;
    if (loginCode == 0) {
      std::lock_guard lock(mutex_);
      std::string id = login->PlayerId.value_or("default");
      const bool fresh = id.empty() || id == "default";
      if (fresh) id = "player-" + std::to_string(nextPlayer_++);
      saves_[id];
      session.playerId = id;
      resp.UserInfo = UserInfo{id, 0, std::nullopt, std::nullopt, fresh ? 1 : 0, 0};
    }
    answer.ErrCode = loginCode;
    session.Send(resp);
  } else if (auto* save = dynamic_cast<GameSaveRequest*>(msg.get())) {
    GameSaveResponse resp;
    resp.UniId = msg->UniId;
    resp.SuccessKeys = std::vector<std::string>{};
    if (session.playerId.empty()) {
      answer.ErrCode = static_cast<std::int64_t>(ErrCode::ParamErr);
      answer.Desc = "not logged in";
    } else if (save->SaveItems) {
      std::lock_guard lock(mutex_);
      auto& store = saves_[session.playerId];
      for (const auto& item : *save->SaveItems) {
        if (ackLimit >= 0 && static_cast<int>(resp.SuccessKeys->size()) >= ackLimit) break;
        store[item.Key.value_or("")] = item;
        resp.SuccessKeys->push_back(item.Key.value_or(""));
      }
    }
    session.Send(resp);
  } else if (dynamic_cast<GameLoadRequest*>(msg.get())) {
    GameLoadResponse resp;
    resp.UniId = msg->UniId;
    if (session.playerId.empty()) {
      resp.Code = static_cast<std::int32_t>(ErrCode::ParamErr);
      answer.ErrCode = static_cast<std::int64_t>(ErrCode::ParamErr);
    } else {
      std::lock_guard lock(mutex_);
      resp.SaveMap = std::vector<SaveData>{};
      for (const auto& [key, item] : saves_[session.playerId]) resp.SaveMap->push_back(item);
    }
    session.Send(resp);
  } else if (dynamic_cast<HearBeat*>(msg.get())) {
    // An echo only needs its answer.
  } else {
    answer.ErrCode = static_cast<std::int64_t>(ErrCode::ParamErr);
    answer.Desc = "unexpected message";
  }
  session.Send(answer);
}

void TestServer::SendHeartbeat(std::int64_t tick) {
  HearBeat beat;
  beat.TimeTick = tick;
  for (auto& s : LiveSessions()) s->Send(beat);
}

void TestServer::DropConnections() {
  for (auto& s : LiveSessions()) s->Drop();
}

void TestServer::SendSplitFrame(std::int64_t tick) {
  HearBeat beat;
  beat.TimeTick = tick;
  for (auto& s : LiveSessions()) s->SendSplit(beat);
}

void TestServer::SendBadHeaderId() {
  for (auto& s : LiveSessions()) s->SendBadHeaderId();
}

void TestServer::SendOversizedLength() {
  for (auto& s : LiveSessions()) s->SendOversized();
}

void TestServer::SetAckLimit(int keys) {
  std::lock_guard lock(mutex_);
  ackLimit_ = keys;
}

void TestServer::SetLoginCode(int code) {
  std::lock_guard lock(mutex_);
  loginCode_ = code;
}

void TestServer::SetPlayerSave(const std::string& playerId, std::vector<SaveData> items) {
  std::lock_guard lock(mutex_);
  auto& store = saves_[playerId];
  store.clear();
  for (auto& item : items) store[item.Key.value_or("")] = std::move(item);
}

std::map<std::string, SaveData> TestServer::PlayerSave(const std::string& playerId) const {
  std::lock_guard lock(mutex_);
  auto it = saves_.find(playerId);
  return it == saves_.end() ? std::map<std::string, SaveData>{} : it->second;
}

}  // namespace driftholm::testserver
