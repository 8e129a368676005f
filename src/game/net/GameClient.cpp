/*
 * Opens a TCP or WebSocket connection on a private network thread and hands its results to the
 * thread that calls Update. A connect runs as a chain of asynchronous steps racing a timer; the
 * first outcome is posted to mainWork_, and Update installs the channel and calls the caller's
 * callback. Received messages take a second path: the channel puts them in msgQueue, and Update
 * pops and dispatches them within its time budget. Each channel carries the generation number
 * current when its connect began, and Close raises that number, which makes whatever older
 * channels still report count for nothing.
 */
#include "game/net/GameClient.h"

#include <chrono>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/Log.h"
#include "game/net/NetChannel.h"
#include "game/net/NetUtils.h"
#include "game/net/WebSocketChannel.h"

namespace driftholm::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

namespace {
double SteadySeconds() {
  // Set on the first call, so the seconds count from there; a steady clock is not moved by changes
  // to the system time.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// One connect in flight: resolve, connect and (for WebSocket) handshake, under one time-out.
struct GameClient::Attempt {
  explicit Attempt(asio::io_context& io) : resolver(io), timer(io), socket(io) {}
  tcp::resolver resolver;
  asio::steady_timer timer;
  tcp::socket socket;
  // Filled only by ConnectWebSocket, which then leaves `socket` unused; the resolver and timer
  // serve both kinds of connect.
  std::unique_ptr<WsStream> ws;
  // Read and written only by handlers on the single network thread, so it needs no lock.
  bool finished = false;
};

// The work guard keeps io_.run() from returning while no operation is pending. The thread starts
// in the body, when the mutexes and queues declared after thread_ already exist.
GameClient::GameClient() : work_(asio::make_work_guard(io_)), clock_(&SteadySeconds) {
  thread_ = std::thread([this] { io_.run(); });
}

// The thread is joined before any member is destroyed, since its handlers use `this`. Stopping io_
// makes run() return even if a connect is still pending.
GameClient::~GameClient() {
  Close();
  work_.reset();
  io_.stop();
  if (thread_.joinable()) thread_.join();
}

GameClient& GameClient::Singleton() {
  static GameClient client;
  return client;
}

void GameClient::Connect(const std::string& host, int port, ConnectDone done, int timeOut) {
  ClearAllMsg();
  if (connecting_) {
    engine::Log::Error("已有连接正在进行");
    if (done) done(false);
    return;
  }
  connecting_ = true;
  const auto [family, h] = NetUtils::GetIPv6Address(host, port);
  auto attempt = std::make_shared<Attempt>(io_);
  // Taken when the connect starts: if Close runs meanwhile, say from 1 to 2, the posted work sees
  // the mismatch, closes the new channel and reports false.
  const std::uint64_t gen = generation_.load();
  const NetLimits limits = limits_;
  auto finish = [this, attempt, done, gen, limits](bool ok, std::string error) {
    // Network thread; the first of connect, failure and time-out wins, and only the winner
    // touches the socket: it becomes the channel here, before the main thread hears of it.
    if (attempt->finished) return;
    attempt->finished = true;
    // Cancelling can't recall a timer handler that is already queued with a success code, which is
    // why that handler also tests `finished`.
    attempt->timer.cancel();
    std::shared_ptr<NetChannel> channel;
    if (ok) {
      channel = std::make_shared<NetChannel>(
          std::move(attempt->socket),
          [this, gen](std::unique_ptr<Message> msg) { return Enqueue(gen, std::move(msg), false); },
          [this, gen] { Enqueue(gen, std::make_shared<NetDisConnectMessage>(), true); }, limits);
    } else {
      boost::system::error_code ignored;
      attempt->socket.close(ignored);
    }
    // connecting_, channel_ and the callback belong to the main thread, so the network thread only
    // posts this work and Update runs it.
    PostToMain([this, channel, done, gen, error] {
      connecting_ = false;
      if (!channel || gen != generation_.load()) {
        if (!error.empty()) engine::Log::Error(error);
        if (channel) channel->Close();
        if (done) done(false);
        return;
      }
      engine::Log::Info("connected success....");
      // Stored before `done` runs, so the callback can call Send at once.
      channel_ = channel;
      channel_->StartAsync();
      if (done) done(true);
    });
  };
  attempt->timer.expires_after(std::chrono::milliseconds(timeOut));
  attempt->timer.async_wait([attempt, finish, timeOut](const boost::system::error_code& ec) {
    // A connect that completed first has already taken the socket.
    if (ec || attempt->finished) return;
    // Cancelling and closing make the pending step end with an error. Its handler runs later on
    // this same thread, finds `finished` set and does nothing more.
    attempt->resolver.cancel();
    boost::system::error_code ignored;
    attempt->socket.close(ignored);
    finish(false, "连接服务器超时: " + std::to_string(timeOut) + " ms");
  });
  // The lookup asks only for the address family that NetUtils returned together with the host text
  // `h`.
  const bool v6 = family == AddressFamily::InterNetworkV6;
  attempt->resolver.async_resolve(
      v6 ? tcp::v6() : tcp::v4(), h, std::to_string(port),
      [attempt, finish](const boost::system::error_code& ec, tcp::resolver::results_type results) {
        if (attempt->finished) return;
        if (ec) return finish(false, "连接服务器失败: " + ec.message());
        asio::async_connect(attempt->socket, results,
                            [attempt, finish](const boost::system::error_code& ec2, const tcp::endpoint&) {
                              if (ec2) return finish(false, "连接服务器失败: " + ec2.message());
                              finish(true, {});
                            });
      });
}

// Follows the same race as Connect with one more step, the upgrade handshake on "/ws", and looks
// up IPv4 addresses only. The single timer spans all three steps.
void GameClient::ConnectWebSocket(const std::string& host, int port, ConnectDone done, int timeOut) {
  ClearAllMsg();
  if (connecting_) {
    engine::Log::Error("已有连接正在进行");
    if (done) done(false);
    return;
  }
  connecting_ = true;
  const std::string url = "ws://" + host + ":" + std::to_string(port) + "/ws";
  auto attempt = std::make_shared<Attempt>(io_);
  attempt->ws = std::make_unique<WsStream>(io_);
  const std::uint64_t gen = generation_.load();
  const NetLimits limits = limits_;
  auto finish = [this, attempt, done, gen, url, limits](bool ok, std::string error) {
    // As for TCP: the winner alone touches the stream, and an open one becomes the channel here.
    if (attempt->finished) return;
    attempt->finished = true;
    attempt->timer.cancel();
    std::shared_ptr<WebSocketChannel> channel;
    // A handshake may report success on a stream that is no longer open. That counts as a failure
    // with an empty error, and the posted work then logs its general text.
    if (ok && attempt->ws->is_open()) {
      channel = std::make_shared<WebSocketChannel>(
          std::move(attempt->ws), url,
          [this, gen](std::unique_ptr<Message> msg) { return Enqueue(gen, std::move(msg), false); },
          [this, gen] { Enqueue(gen, std::make_shared<NetDisConnectMessage>(), true); }, limits);
    } else {
      beast::error_code ignored;
      beast::get_lowest_layer(*attempt->ws).socket().close(ignored);
    }
    PostToMain([this, channel, done, gen, error] {
      connecting_ = false;
      if (!channel || gen != generation_.load()) {
        if (!channel) engine::Log::Error(error.empty() ? "连接服务器失败..." : error);
        if (channel) channel->Close();
        if (done) done(false);
        return;
      }
      engine::Log::Info("WebSocket 连接成功");
      webSocketChannel_ = channel;
      webSocketChannel_->StartAsync();
      if (done) done(true);
    });
  };
  attempt->timer.expires_after(std::chrono::milliseconds(timeOut));
  attempt->timer.async_wait([attempt, finish, timeOut](const boost::system::error_code& ec) {
    if (ec || attempt->finished) return;
    attempt->resolver.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(*attempt->ws).socket().close(ignored);
    finish(false, "连接服务器超时: " + std::to_string(timeOut) + " ms");
  });
  const std::string hostHeader = host + ":" + std::to_string(port);
  attempt->resolver.async_resolve(
      tcp::v4(), host, std::to_string(port),
      [attempt, finish, hostHeader](const boost::system::error_code& ec, tcp::resolver::results_type results) {
        if (attempt->finished) return;
        if (ec) return finish(false, "连接服务器失败: " + ec.message());
        beast::get_lowest_layer(*attempt->ws)
            .async_connect(results, [attempt, finish, hostHeader](const beast::error_code& ec2,
                                                                  const tcp::endpoint&) {
              // Without this test a connect that completes just as the time-out wins would start a
              // handshake on a closed socket.
              if (attempt->finished) return;
              if (ec2) return finish(false, "连接服务器失败: " + ec2.message());
              attempt->ws->async_handshake(hostHeader, "/ws", [attempt, finish](const beast::error_code& ec3) {
                if (ec3) return finish(false, "连接服务器失败: " + ec3.message());
                finish(true, {});
              });
            });
      });
}

// With no channel open the message is dropped silently; callers who care test HasChannel first.
void GameClient::Send(const Message& msg) {
  if (channel_) channel_->Write(msg);
  if (webSocketChannel_) webSocketChannel_->Write(msg);
}

// False means only that the queue is full. A message from an old generation is discarded but still
// answered with true, so a dropped channel isn't told of an overflow. Disconnect notices pass
// evenWhenFull, because losing one would leave the game unaware that the link is gone.
bool GameClient::Enqueue(std::uint64_t generation, std::shared_ptr<Message> msg, bool evenWhenFull) {
  if (generation != generation_.load()) return true;  // a channel we already dropped
  std::lock_guard lock(queueMutex_);
  if (!evenWhenFull && msgQueue.size() >= limits_.maxQueuedMessages) return false;
  msgQueue.push_back(std::move(msg));
  return true;
}

bool GameClient::OnRevice(std::unique_ptr<Message> msg) {
  return Enqueue(generation_.load(), std::shared_ptr<Message>(std::move(msg)), false);
}

void GameClient::OnDisConnected() { Enqueue(generation_.load(), std::make_shared<NetDisConnectMessage>(), true); }

void GameClient::ClearAllMsg() {
  // Emptied in place: an append racing with this lands either before or after, never in a lost queue.
  std::lock_guard lock(queueMutex_);
  msgQueue.clear();
}

std::size_t GameClient::QueuedCount() {
  std::lock_guard lock(queueMutex_);
  return msgQueue.size();
}

void GameClient::PostToMain(std::function<void()> work) {
  std::lock_guard lock(mainMutex_);
  mainWork_.push_back(std::move(work));
}

void GameClient::RunMainWork() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mainMutex_);
    // The list is swapped out and run without the lock, so a callback may start a new connect or
    // post more work without deadlock; anything posted meanwhile waits for the next call.
    work.swap(mainWork_);
  }
  for (auto& w : work) w();
}

void GameClient::Update(EventDispatcher& evt, float maxTime) {
  RunMainWork();
  {
    // Most frames bring no message: the clock is read only for a frame that has one.
    std::lock_guard lock(queueMutex_);
    if (msgQueue.empty()) return;
  }
  const double start = RealTime();
  const double end = start + maxTime;
  // A maxTime of zero or less, or one that is not a number, dispatches nothing.
  if (!(start < end)) return;
  for (;;) {
    std::shared_ptr<Message> entry;
    {
      // Held only for the pop: a handler may call Close or ClearAllMsg, and the network thread can
      // append while it runs.
      std::lock_guard lock(queueMutex_);
      if (msgQueue.empty()) return;
      entry = std::move(msgQueue.front());
      msgQueue.pop_front();
    }
    if (!entry) return;
    // One failing handler is logged and costs only its own message; the loop goes on with the
    // next.
    try {
      evt.dispatchEvent(entry->MsgId(), entry);
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
    // Tested after the dispatch, so a slow handler is never cut short. With start 10.00 and
    // maxTime 0.06, a handler that ends at 10.07 is the last of this frame.
    if (!(RealTime() < end)) return;
  }
}

void GameClient::Close() {
  // Raised before the channels are closed, so a disconnect reported during the close already
  // carries an old generation and never reaches the queue.
  generation_.fetch_add(1);
  if (webSocketChannel_) {
    webSocketChannel_->Close();
    webSocketChannel_.reset();
  }
  if (channel_) {
    channel_->Close();
    channel_.reset();
  }
  ClearAllMsg();
}

}  // namespace driftholm::net
