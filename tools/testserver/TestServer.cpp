/*
 * Runs a message server on one background thread, with a session object for each client
 * connection. A session turns bytes into messages and passes each one to Handle, which logs it,
 * asks the reply rule what to do, and sends the answers back through the session's queue. Sends
 * may come from other threads: they are counted at once against a cap per client and a cap for all
 * clients, then posted to the server thread, which writes one item at a time. Saves, settings and
 * the message log are shared under one mutex, which must not be held while sending.
 */
#include "TestServer.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>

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

// Fields appear in the order they are added here. The device id is left out on purpose of the
// output, "check" appears only for TCP and "keys" only for uploads.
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

// One client connection, TCP or WebSocket. Everything but the public entry points runs on the
// server thread; the entry points post there.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // The idle timer's executor is also the session's way onto the server thread: Queue, Drop and
  // DropWhenSent all post through it.
  Session(TestServer& server, const asio::any_io_executor& executor) : server_(server), idle_(executor) {}
  virtual ~Session() = default;
  virtual void Start() = 0;
  virtual void Send(const Message& msg) = 0;
  virtual void SendSplit(const Message& msg) = 0;
  virtual void SendBadHeaderId() = 0;
  virtual void SendOversized() = 0;
  void SendRaw(std::vector<std::uint8_t> bytes) { Queue({std::move(bytes), false}); }
  // Closes the connection now; what is queued is dropped.
  void Drop() {
    // Set on the calling thread, before the posted close runs, so that Queue refuses further items
    // from this moment on.
    closing_ = true;
    asio::post(idle_.get_executor(), [self = shared_from_this()] { self->CloseNow(); });
  }
  // Bytes on their way out: queued, or handed over to be queued.
  std::size_t UnsentBytes() const { return unsent_.load(); }
  // Can be read from any thread and turns true as soon as a drop is asked for; Closed() turns true
  // only when the server thread has really closed the socket.
  bool Closing() const { return closing_.load(); }
  // Closes the connection once everything queued before this call is out.
  void DropWhenSent() {
    asio::post(idle_.get_executor(), [self = shared_from_this()] {
      // Earlier items were posted before this handler, so they are already in the queue. If a
      // write is running, its handler calls WriteNext again and the close happens there, once the
      // queue is empty.
      self->dropWhenSent_ = true;
      if (!self->writing_) self->WriteNext();
    });
  }
  std::string playerId;  // server thread only

 protected:
  struct Outgoing {
    std::vector<std::uint8_t> bytes;
    bool split = false;  // WebSocket: one message in two frames
  };
  using WriteDone = std::function<void(const boost::system::error_code&)>;
  // Starts writing one item and must call done exactly once, because done pops the front of the
  // queue. The item is a reference to that front, so its bytes stay valid only until done is
  // called.
  virtual void WriteOne(const Outgoing& item, WriteDone done) = 0;
  virtual void CloseSocket() = 0;

  // Counted as it is handed over, not once queued: the caps hold while the handing over piles up
  // (one read of a client can ask for many answers).
  void Queue(Outgoing item) {
    if (closing_) return;
    const std::size_t n = item.bytes.size();
    const std::size_t cap = server_.Options().maxSendQueueBytes;
    // fetch_add returns the old value, hence the second n. With a cap of 4 MiB, 3 MiB waiting and
    // a new item of 2 MiB, the sum is 5 MiB: the count goes back to 3 MiB and the client is
    // dropped.
    if (unsent_.fetch_add(n) + n > cap) {
      unsent_ -= n;
      std::fprintf(stderr, "testserver: a client is not reading (over %zu bytes waiting); dropping it\n", cap);
      server_.CountDropped();
      Drop();
      return;
    }
    // This can pick this very session to drop. The item is still posted below, finds the session
    // closed and gives its bytes back there.
    server_.AddPendingSend(n);
    asio::post(idle_.get_executor(), [self = shared_from_this(), item = std::move(item)]() mutable {
      // CloseNow releases only what is in queue_, so an item that arrives after the close has to
      // return its own bytes, or the server's total would stay too high for good.
      if (self->closed_) {
        self->Release(item.bytes.size());
        return;
      }
      self->queue_.push_back(std::move(item));
      if (!self->writing_) self->WriteNext();
    });
  }

  // Both counts go down by what Queue added, once per item: after its write, in CloseNow, or when
  // it arrives at a closed session.
  void Release(std::size_t bytes) {
    unsent_ -= bytes;
    server_.ReleasePendingSend(bytes);
  }

  // The connection can carry messages (WebSocket: after the handshake).
  void MarkReady() {
    // Items queued before this point have been waiting, since WriteNext returns while ready_ is
    // false; the call below starts sending them.
    ready_ = true;
    WriteNext();
  }
  void SetReady(bool ready) { ready_ = ready; }

  // A whole message arrived: the idle clock starts again.
  void Touch() {
    const int ms = server_.Options().idleTimeoutMs;
    if (ms <= 0 || closed_) return;
    // Setting a new expiry cancels the wait before it, whose handler then gets an error and
    // returns. The handler holds only a weak pointer, so an idle wait does not keep a session
    // alive.
    idle_.expires_after(std::chrono::milliseconds(ms));
    idle_.async_wait([weak = weak_from_this()](const boost::system::error_code& ec) {
      auto self = weak.lock();
      if (ec || !self || self->closed_) return;
      std::fprintf(stderr, "testserver: a client was idle for %d ms; dropping it\n", self->server_.Options().idleTimeoutMs);
      self->server_.CountDropped();
      self->CloseNow();
    });
  }

  // Runs on the server thread and may be called repeatedly: several handlers can fail for the same
  // closed socket, and only the first call does the work.
  void CloseNow() {
    if (closed_) return;
    closed_ = true;
    closing_ = true;
    idle_.cancel();
    CloseSocket();
    // A write in flight still owns the front item; its handler lets it go.
    const auto keep = writing_ ? std::next(queue_.begin()) : queue_.begin();
    for (auto it = keep; it != queue_.end(); ++it) Release(it->bytes.size());
    queue_.erase(keep, queue_.end());
  }

  bool Closed() const { return closed_; }
  TestServer& server_;

 private:
  void WriteNext() {
    // Only one write may be in progress on a stream, and a WebSocket must not send messages before
    // its handshake is done. Each event that could allow a write calls this, and it returns if the
    // time is not right.
    if (writing_ || closed_ || !ready_) return;
    if (queue_.empty()) {
      if (dropWhenSent_) CloseNow();
      return;
    }
    writing_ = true;
    WriteOne(queue_.front(), [self = shared_from_this()](const boost::system::error_code& ec) {
      // The item is released and popped and writing_ cleared before anything else, so that
      // CloseNow on an error treats the whole remaining queue as unsent, and WriteNext can start
      // the next item.
      self->Release(self->queue_.front().bytes.size());
      self->queue_.pop_front();
      self->writing_ = false;
      if (ec) {
        self->CloseNow();
        return;
      }
      self->WriteNext();
    });
  }

  asio::steady_timer idle_;
  std::deque<Outgoing> queue_;
  std::atomic<std::size_t> unsent_{0};
  std::atomic<bool> closing_{false};
  // True from the start of a write until its handler runs; during that time the front of queue_
  // belongs to the write.
  bool writing_ = false;
  bool closed_ = false;
  // A TCP session can write from the start; a WebSocket session sets this to false in its
  // constructor.
  bool ready_ = true;
  bool dropWhenSent_ = false;
};

namespace {

// Key "gold", type "int" and value "12" count as 4 + 3 + 2 = 9 bytes; an absent field counts as 0.
// Handle and SetPlayerSave must both use this measure, or saveBytes_ would drift from what is
// stored.
std::size_t SaveBytes(const SaveData& item) {
  return item.Key.value_or("").size() + item.Type.value_or("").size() + item.Value.value_or("").size();
}

// Carries messages as frames over plain TCP. Reads collect in pending_ until whole frames can be
// cut from it, since a frame may span several reads and one read may hold several frames.
class TcpSession final : public Session {
 public:
  TcpSession(TestServer& server, tcp::socket socket, NetLimits limits)
      : Session(server, socket.get_executor()), socket_(std::move(socket)), timer_(socket_.get_executor()), limits_(limits) {}

  void Start() override {
    Touch();
    Read();
  }

  void Send(const Message& msg) override {
    std::vector<std::uint8_t> frame;
    FrameCodec::AppendServerFrame(frame, msg);
    SendRaw(std::move(frame));
  }

  void SendSplit(const Message& msg) override {
    std::vector<std::uint8_t> frame;
    FrameCodec::AppendServerFrame(frame, msg);
    // A frame of 11 bytes is cut into 5 and 6. The first part is queued at once and the rest 50 ms
    // later, so the client has to cope with an incomplete frame.
    const auto half = static_cast<std::ptrdiff_t>(frame.size() / 2);
    SendRaw(std::vector<std::uint8_t>(frame.begin(), frame.begin() + half));
    auto rest = std::make_shared<std::vector<std::uint8_t>>(frame.begin() + half, frame.end());
    // The timer may be touched only on the server thread, while this method can be called from
    // others. If the session closes first, CloseSocket cancels the wait and the second half is not
    // sent.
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
    // The message id in the header comes after the four bytes of the length. Only the id is
    // replaced: the length stays right and the payload is still a heartbeat.
    int offset = 4;
    SpanExtension::WriteInt(frame, ErrorCodeResponse::MsgID, offset);
    SendRaw(std::move(frame));
  }

  void SendOversized() override {
    // Only 16 bytes go out, but the length field claims 2147483632, so a client must reject the
    // number itself instead of waiting for the data.
    std::vector<std::uint8_t> frame(16, 0);
    int offset = 0;
    SpanExtension::WriteInt(frame, 0x7FFFFFF0, offset);
    SpanExtension::WriteInt(frame, HearBeat::MsgID, offset);
    SendRaw(std::move(frame));
  }

 private:
  std::shared_ptr<TcpSession> Self() { return std::static_pointer_cast<TcpSession>(shared_from_this()); }

  void WriteOne(const Outgoing& item, WriteDone done) override {
    // async_write goes on until the whole buffer is out or an error occurs, so done is called once
    // per item.
    asio::async_write(socket_, asio::buffer(item.bytes),
                      [done = std::move(done)](const boost::system::error_code& ec, std::size_t) { done(ec); });
  }

  void CloseSocket() override {
    // Errors are ignored because the other side may already be gone. Closing makes the pending
    // read end with an error, and its handler then lets go of the session.
    boost::system::error_code ignored;
    timer_.cancel();
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  void Read() {
    // The handler's shared pointer is what keeps a quiet session alive, as the server itself holds
    // only weak ones. Each successful read starts the next, so only one runs at a time.
    socket_.async_read_some(asio::buffer(buf_), [self = Self()](const boost::system::error_code& ec, std::size_t n) {
      if (ec || self->Closed()) {
        self->CloseNow();
        return;
      }
      self->pending_.insert(self->pending_.end(), self->buf_, self->buf_ + n);
      // Counts the bytes of the frames parsed so far. With 30 bytes pending and two frames of 12,
      // it goes to 12 and then 24; the last 6 bytes stay in pending_ for the next read.
      std::size_t used = 0;
      try {
        for (;;) {
          FrameCodec::Parsed parsed;
          std::span<const std::uint8_t> view(self->pending_.data() + used, self->pending_.size() - used);
          if (!FrameCodec::TryParseClientFrame(view, self->limits_, parsed)) break;
          // Only a whole frame keeps the link: a trickle of bytes does not.
          if (used == 0) self->Touch();
          used += parsed.frameSize;
          ReceivedMessage info;
          info.size = parsed.payloadSize;
          info.channel = "tcp";
          // The counter goes up with each parsed frame, starting from 0, whether or not the check
          // matches. A mismatch is only reported through checkOk; the message is still handled.
          info.checkOk =
              parsed.check == FrameCodec::CheckValue(static_cast<std::int32_t>(parsed.frameSize), self->counter_++);
          // Handle does not close the session directly, as Drop only posts the close. Further
          // frames from the same read are therefore still logged and handled, though their answers
          // are refused.
          self->server_.Handle(*self, std::move(parsed.msg), std::move(info));
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "testserver: bad frame: %s\n", e.what());
        self->CloseNow();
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
  std::int32_t counter_ = 0;
};

// Reads the HTTP upgrade request, accepts the WebSocket and then exchanges bare messages without
// the TCP frame header. The WebSocket keeps message borders, so no pending buffer is needed.
class WsSession final : public Session {
 public:
  WsSession(TestServer& server, tcp::socket socket, NetLimits limits)
      : Session(server, socket.get_executor()), ws_(std::move(socket)), limits_(limits) {
    // The session is listed before its handshake, so a heartbeat to every client can reach it
    // early; such items wait in the queue until MarkReady.
    SetReady(false);
  }

  void Start() override {
    Touch();
    // The request is read as plain HTTP first so that its path can be checked; async_accept then
    // takes the parsed request instead of reading one itself.
    http::async_read(ws_.next_layer(), buffer_, request_, [self = Self()](const beast::error_code& ec, std::size_t) {
      if (ec || self->Closed()) {
        self->CloseNow();
        return;
      }
      self->Touch();
      // The target is compared whole, so "/ws?x=1" gets the 404 as well.
      if (self->request_.target() != "/ws" || !websocket::is_upgrade(self->request_)) {
        auto res =
            std::make_shared<http::response<http::string_body>>(http::status::not_found, self->request_.version());
        res->body() = "not found";
        res->prepare_payload();
        // async_write only refers to the response, so the handler holds it until the write is
        // over.
        http::async_write(self->ws_.next_layer(), *res,
                          [self, res](const beast::error_code&, std::size_t) { self->CloseNow(); });
        return;
      }
      self->ws_.binary(true);
      // A longer message makes the read fail, which closes the session in Read.
      self->ws_.read_message_max(self->limits_.maxFrameBytes);
      self->ws_.async_accept(self->request_, [self](const beast::error_code& ec2) {
        if (ec2 || self->Closed()) {
          self->CloseNow();
          return;
        }
        // Checked only after the handshake, so the client sees a connection that opened and was
        // then lost, not a refused upgrade.
        if (self->server_.HangUpAtOnce()) {
          self->CloseNow();
          return;
        }
        self->MarkReady();
        self->Read();
      });
    });
  }

  void Send(const Message& msg) override {
    std::vector<std::uint8_t> bytes;
    MessagePackSerializer::SerializeBare(bytes, msg);
    SendRaw(std::move(bytes));
  }

  // A WebSocket message always reaches the client whole; send it as two frames anyway.
  void SendSplit(const Message& msg) override {
    std::vector<std::uint8_t> bytes;
    MessagePackSerializer::SerializeBare(bytes, msg);
    // Queued as one item with the split flag, so no other message can come between its two frames;
    // WriteOne does the cutting.
    Queue({std::move(bytes), true});
  }

  void SendBadHeaderId() override { SendRaw({0x92, 0xD2, 0x7F, 0x00, 0x00, 0x01, 0x80}); }

  // There is no length field to fake here, so the message really is 16 bytes over the limit. It
  // counts against the send caps like any other, and if it does not fit them the client is dropped
  // instead.
  void SendOversized() override { SendRaw(std::vector<std::uint8_t>(limits_.maxFrameBytes + 16, 0xC0)); }

 private:
  std::shared_ptr<WsSession> Self() { return std::static_pointer_cast<WsSession>(shared_from_this()); }

  void WriteOne(const Outgoing& item, WriteDone done) override {
    if (!item.split) {
      ws_.async_write(asio::buffer(item.bytes),
                      [done = std::move(done)](const beast::error_code& ec, std::size_t) { done(ec); });
      return;
    }
    const std::size_t half = item.bytes.size() / 2;
    const std::uint8_t* data = item.bytes.data();
    const std::size_t size = item.bytes.size();
    // false marks a frame with more to follow, true the last one: 9 bytes go out as 4 and 5. The
    // pointer into the queued item stays valid because the item is popped only when done runs,
    // either on a first error or after the second frame.
    ws_.async_write_some(false, asio::buffer(data, half),
                         [self = Self(), data, half, size, done = std::move(done)](const beast::error_code& ec,
                                                                                   std::size_t) mutable {
                           if (ec) return done(ec);
                           self->ws_.async_write_some(
                               true, asio::buffer(data + half, size - half),
                               [done = std::move(done)](const beast::error_code& ec2, std::size_t) { done(ec2); });
                         });
  }

  // Closes the TCP connection underneath without a WebSocket close frame, so the client sees a
  // broken link and not an orderly goodbye.
  void CloseSocket() override {
    beast::error_code ignored;
    ws_.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
    ws_.next_layer().socket().close(ignored);
  }

  void Read() {
    // A read appends to the buffer, so the message before must be removed first. That one is
    // finished with by now, because Handle runs before the next Read.
    buffer_.clear();
    ws_.async_read(buffer_, [self = Self()](const beast::error_code& ec, std::size_t) {
      if (ec || self->Closed()) {
        self->CloseNow();
        return;
      }
      self->Touch();
      const auto data = self->buffer_.cdata();
      std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()), data.size());
      try {
        auto msg = MessagePackSerializer::DeserializeBare(bytes, self->limits_);
        // Handle uses the message without a null check, so a nil one takes the same way out as a
        // malformed one.
        if (!msg) throw SerializationError("nil message");
        ReceivedMessage info;
        info.size = bytes.size();
        info.channel = "ws";
        self->server_.Handle(*self, std::move(msg), std::move(info));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "testserver: bad message: %s\n", e.what());
        self->CloseNow();
        return;
      }
      self->Read();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  NetLimits limits_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
};

}  // namespace

TestServer::TestServer(ServerOptions options) : options_(options) { PolymorphicRegister::Load(); }

// Fits a server that was not started or is already stopped, since Stop returns when there is no
// thread to join.
TestServer::~TestServer() { Stop(); }

void TestServer::Start() {
  const auto address = asio::ip::make_address(options_.listenAddress);
  // An address or port that cannot be bound throws to the caller here, before the thread exists.
  tcpAcceptor_.emplace(io_, tcp::endpoint(address, static_cast<unsigned short>(options_.tcpPort)));
  wsAcceptor_.emplace(io_, tcp::endpoint(address, static_cast<unsigned short>(options_.wsPort)));
  // Port 0 lets the system choose, so the real number has to be read back from the bound socket.
  tcpPort_ = tcpAcceptor_->local_endpoint().port();
  wsPort_ = wsAcceptor_->local_endpoint().port();
  listenAddress_ = tcpAcceptor_->local_endpoint().address().to_string();
  Accept(*tcpAcceptor_, tcpRetry_, false);
  Accept(*wsAcceptor_, wsRetry_, true);
  if (options_.heartbeatMs > 0) {
    heartbeatTimer_ = std::make_unique<asio::steady_timer>(io_);
    HeartbeatTick();
  }
  // Started last: run() returns when there is no work, and the pending accepts give it some. It
  // also means that nothing above competes with the server thread.
  thread_ = std::thread([this] { io_.run(); });
}

void TestServer::Stop() {
  if (!thread_.joinable()) return;
  // The closes are posted before the handler that stops io_, so they run first. Stop must not be
  // called from a callback on the server thread, which would then try to join itself.
  DropConnections();
  asio::post(io_, [this] {
    boost::system::error_code ignored;
    if (tcpAcceptor_) tcpAcceptor_->close(ignored);
    if (wsAcceptor_) wsAcceptor_->close(ignored);
    tcpRetry_.cancel();
    wsRetry_.cancel();
    if (heartbeatTimer_) heartbeatTimer_->cancel();
    io_.stop();
  });
  thread_.join();
}

void TestServer::Accept(Acceptor& acceptor, asio::steady_timer& retry, bool webSocket) {
  acceptor.async_accept([this, &acceptor, &retry, webSocket](const boost::system::error_code& ec, tcp::socket socket) {
    // Closing the acceptor also completes its pending accept; returning here keeps a stopped
    // listener from starting another.
    if (!acceptor.is_open()) return;  // stopped
    if (ec) {
      // Out of file descriptors, or a connection that died in the backlog: the listener
      // stays, and tries again shortly.
      ++acceptErrors_;
      std::fprintf(stderr, "testserver: accept failed: %s; retrying in %d ms\n", ec.message().c_str(),
                   options_.acceptRetryMs);
      // Trying again at once would spin while the cause, such as a lack of file descriptors, still
      // holds.
      retry.expires_after(std::chrono::milliseconds(options_.acceptRetryMs));
      retry.async_wait([this, &acceptor, &retry, webSocket](const boost::system::error_code& ec2) {
        if (!ec2 && acceptor.is_open()) Accept(acceptor, retry, webSocket);
      });
      return;
    }
    ++accepted_;
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // Only TCP is hung up here; a WebSocket client gets its session and is closed after the
    // handshake.
    if (hangUp_ && !webSocket) {
      socket.close(ignored);
    } else {
      std::shared_ptr<Session> session;
      if (webSocket) {
        session = std::make_shared<WsSession>(*this, std::move(socket), options_.limits);
      } else {
        session = std::make_shared<TcpSession>(*this, std::move(socket), options_.limits);
      }
      {
        std::lock_guard lock(mutex_);
        // Entries of finished sessions are cleared at each accept, so the list does not grow with
        // every connection ever made.
        std::erase_if(sessions_, [](const std::weak_ptr<Session>& w) { return w.expired(); });
        sessions_.push_back(session);
      }
      session->Start();
    }
    Accept(acceptor, retry, webSocket);
  });
}

void TestServer::HeartbeatTick() {
  heartbeatTimer_->expires_after(std::chrono::milliseconds(options_.heartbeatMs));
  heartbeatTimer_->async_wait([this](const boost::system::error_code& ec) {
    if (ec) return;
    // The first tick is 1. The timer is set again only after the sends, and a cancelled wait ends
    // the chain.
    SendHeartbeat(++heartbeatTick_);
    HeartbeatTick();
  });
}

// Returns owning pointers so that callers can send after the lock is gone; sending while holding
// mutex_ could deadlock, as AddPendingSend may come back here.
std::vector<std::shared_ptr<Session>> TestServer::LiveSessions() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Session>> live;
  for (const auto& weak : sessions_)
    if (auto s = weak.lock()) live.push_back(std::move(s));
  return live;
}

// Counts session objects, so a closed one is included until its last handler has let go of it.
std::size_t TestServer::SessionCount() const { return LiveSessions().size(); }

void TestServer::AddPendingSend(std::size_t bytes) {
  const std::size_t total = pendingSend_ += bytes;
  // Raises the peak without a lock. If the peak was 80, total is 100 and another thread stores 120
  // first, the exchange fails, reloads 120 and the loop ends.
  for (std::size_t peak = peakPendingSend_.load(); total > peak && !peakPendingSend_.compare_exchange_weak(peak, total);) {
  }
  const std::size_t cap = options_.maxTotalSendQueueBytes;
  if (total <= cap) return;
  // Over the cap: the clients with the most waiting go first, until what stays fits.
  std::vector<std::shared_ptr<Session>> live = LiveSessions();
  std::size_t staying = total;
  // Sessions already closing will give their bytes back soon, so nobody else is dropped for them.
  // The min keeps the unsigned subtraction from wrapping when counts change meanwhile.
  for (const auto& s : live)
    if (s->Closing()) staying -= std::min(staying, s->UnsentBytes());
  std::erase_if(live, [](const std::shared_ptr<Session>& s) { return s->Closing(); });
  std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a->UnsentBytes() > b->UnsentBytes(); });
  // With a cap of 100 and clients holding 60, 30 and 20, the total is 110; dropping the first
  // leaves 50, so the other two stay.
  for (const auto& s : live) {
    if (staying <= cap) break;
    const std::size_t unsent = s->UnsentBytes();
    std::fprintf(stderr, "testserver: %zu bytes wait for all clients, over %zu; dropping the one with the most (%zu)\n",
                 staying, cap, unsent);
    staying -= std::min(staying, unsent);
    ++dropped_;
    s->Drop();
  }
}

void TestServer::SetOnReceived(std::function<void(const ReceivedMessage&)> callback) {
  std::lock_guard lock(mutex_);
  onReceived_ = std::move(callback);
}

std::vector<ReceivedMessage> TestServer::Received() const {
  std::lock_guard lock(mutex_);
  return {received_.begin(), received_.end()};
}

void TestServer::Handle(Session& session, std::unique_ptr<Message> msg, ReceivedMessage info) {
  info.type = std::string(MessageTypeName(msg->MsgId()));
  info.serial = msg->UniId;
  if (auto* save = dynamic_cast<GameSaveRequest*>(msg.get()); save && save->SaveItems)
    for (const auto& item : *save->SaveItems) info.keys.push_back(item.Key.value_or(""));
  if (auto* login = dynamic_cast<LoginRequest*>(msg.get())) info.device = login->Device.value_or("");
  // Settings are copied under the lock and used after it, so one message sees one consistent set,
  // and the callbacks may call methods that lock mutex_ themselves.
  std::function<void(const ReceivedMessage&)> report;
  std::function<Reply(const ReceivedMessage&)> rule;
  std::optional<LoginResponse> loginAnswer;
  int ackLimit = -1;
  int loginCode = 0;
  {
    std::lock_guard lock(mutex_);
    // Logged before the reply rule runs, so messages that get no answer appear in Received() too.
    // The newest entry is kept even if maxReceivedLog is 0.
    received_.push_back(info);
    while (received_.size() > std::max<std::size_t>(options_.maxReceivedLog, 1)) received_.pop_front();
    report = onReceived_;
    rule = replyRule_;
    loginAnswer = loginAnswer_;
    ackLimit = ackLimit_;
    loginCode = loginCode_;
  }
  if (report) report(info);
  const Reply reply = rule ? rule(info) : Reply::Answer;
  if (reply == Reply::Silent) return;
  if (reply == Reply::Drop) {
    session.Drop();
    return;
  }
  // Reports success although the request is not carried out: an upload answered this way is not
  // stored.
  if (reply == Reply::AcknowledgeOnly) {
    ErrorCodeResponse ack;
    ack.UniId = msg->UniId;
    session.Send(ack);
    return;
  }

  // Every request gets its answer plus an ErrorCodeResponse for its serial.
  ErrorCodeResponse answer;
  answer.UniId = msg->UniId;
  if (auto* login = dynamic_cast<LoginRequest*>(msg.get())) {
    LoginResponse resp;
    resp.UniId = msg->UniId;
    resp.Code = loginCode;
    if (loginAnswer) {
      resp = *loginAnswer;
      // The prepared answer has just overwritten the serial, so it is set again to match this
      // request.
      resp.UniId = msg->UniId;
      loginCode = resp.Code;
      if (resp.Code == 0 && resp.UserInfo && resp.UserInfo->PlayerId) {
        std::lock_guard lock(mutex_);
        // The bare lookup creates an empty save for a new player and leaves an existing one as it
        // is.
        saves_[*resp.UserInfo->PlayerId];
        session.playerId = *resp.UserInfo->PlayerId;
      }
    } else if (loginCode == 0) {
      std::lock_guard lock(mutex_);
      std::string id = login->PlayerId.value_or("default");
      // No id, an empty one or "default" asks for a new player and gets "player-1", "player-2" and
      // so on; any other id is taken as given.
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
    bool tooLarge = false;
    if (session.playerId.empty()) {
      answer.ErrCode = static_cast<std::int64_t>(ErrCode::ParamErr);
      answer.Desc = "not logged in";
    } else if (save->SaveItems) {
      std::lock_guard lock(mutex_);
      auto& store = saves_[session.playerId];
      std::size_t& held = saveBytes_[session.playerId];
      // What the stored save would hold with the items taken: each key once, its last value.
      const std::size_t take = ackLimit < 0 ? save->SaveItems->size()
                                            : std::min<std::size_t>(save->SaveItems->size(), static_cast<std::size_t>(ackLimit));
      std::map<std::string, std::size_t> taken;
      for (std::size_t i = 0; i < take; ++i) taken[(*save->SaveItems)[i].Key.value_or("")] = SaveBytes((*save->SaveItems)[i]);
      std::size_t after = held;
      // Replaced values are subtracted first. If 100 bytes are held, 10 of them under a key sent
      // twice with 5 and then 7 bytes, the result is 100 - 10 + 7 = 97.
      for (const auto& [key, bytes] : taken) {
        if (auto it = store.find(key); it != store.end()) after -= SaveBytes(it->second);
        after += bytes;
      }
      // Decided before the store is touched, so a refusal leaves both the save and its byte count
      // unchanged.
      if (after > options_.maxSaveBytes) {
        tooLarge = true;
        answer.ErrCode = static_cast<std::int64_t>(ErrCode::ParamErr);
        answer.Desc = "save too large: it would hold " + std::to_string(after) + " bytes, more than " +
                      std::to_string(options_.maxSaveBytes) + "; nothing of this upload was stored";
        std::fprintf(stderr, "testserver: refused an upload of %zu bytes for one player\n", after);
      } else {
        // Items are stored in the order sent, so the last value of a repeated key wins, as counted
        // above; the key is then listed once per item in SuccessKeys.
        for (std::size_t i = 0; i < take; ++i) {
          const auto& item = (*save->SaveItems)[i];
          store[item.Key.value_or("")] = item;
          resp.SuccessKeys->push_back(item.Key.value_or(""));
        }
        held = after;
      }
    }
    // A refused upload gets only its failure: nothing was stored, the client keeps it pending.
    if (!tooLarge) session.Send(resp);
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
    // A message of another type gets an error answer, but the connection stays open.
    answer.ErrCode = static_cast<std::int64_t>(ErrCode::ParamErr);
    answer.Desc = "unexpected message";
  }
  session.Send(answer);
  // Asked for after both sends, so the response and its ErrorCodeResponse are written before the
  // close.
  if (reply == Reply::AnswerThenDrop) session.DropWhenSent();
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

void TestServer::SetLoginAnswer(std::optional<LoginResponse> answer) {
  std::lock_guard lock(mutex_);
  loginAnswer_ = std::move(answer);
}

// Affects connections from now on; those already open stay. The flag is atomic, so no lock is
// needed.
void TestServer::SetHangUpAtOnce(bool on) { hangUp_ = on; }

void TestServer::SetReplyRule(std::function<Reply(const ReceivedMessage&)> rule) {
  std::lock_guard lock(mutex_);
  replyRule_ = std::move(rule);
}

void TestServer::SetPlayerSave(const std::string& playerId, std::vector<SaveData> items) {
  std::lock_guard lock(mutex_);
  auto& store = saves_[playerId];
  store.clear();
  for (auto& item : items) store[item.Key.value_or("")] = std::move(item);
  // Counted from the store and not from the items, so a key given twice counts once. maxSaveBytes
  // is not applied here, so a test can set up a save over the limit.
  std::size_t& held = saveBytes_[playerId];
  held = 0;
  for (const auto& [key, item] : store) held += SaveBytes(item);
}

std::map<std::string, SaveData> TestServer::PlayerSave(const std::string& playerId) const {
  std::lock_guard lock(mutex_);
  // find, unlike the index operator, does not create a save for an unknown player; the caller gets
  // an empty map or a copy.
  auto it = saves_.find(playerId);
  return it == saves_.end() ? std::map<std::string, SaveData>{} : it->second;
}

}  // namespace driftholm::testserver
