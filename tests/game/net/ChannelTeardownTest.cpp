/*
 * Checks that a channel reports its end exactly once, whichever side ends the connection and in
 * whatever order reads and writes finish. Both tests walk the same case table: connect a loopback
 * pair, hand one end to the channel, end the peer or keep it, write and start in the given order,
 * then run the io_context until it has no work left. Callbacks raise counters, so the checks read
 * one close and no message. A further write and a second run show that nothing arrives late.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/Log.h"
#include "game/net/NetChannel.h"
#include "game/net/NetTestSupport.h"
#include "game/net/WebSocketChannel.h"

namespace driftholm::net {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The channels run on an io_context that the test runs itself, on one thread, so the order in
// which a read, a write and a close complete is set by the test's steps and not by timing.
enum class Peer { HangsUp, Resets, StaysUntilWeClose };

struct Case {
  Peer peer;
  bool writeBeforeStart;
  int writes;
};

const Case kCases[] = {
    {Peer::HangsUp, false, 1},  {Peer::HangsUp, false, 3},  {Peer::HangsUp, true, 1},
    {Peer::HangsUp, true, 3},   {Peer::Resets, false, 1},   {Peer::Resets, false, 3},
    {Peer::Resets, true, 1},    {Peer::Resets, true, 3},    {Peer::StaysUntilWeClose, false, 1},
    {Peer::StaysUntilWeClose, false, 3}, {Peer::StaysUntilWeClose, true, 3},
};

std::string Describe(const Case& c) {
  const char* peer = c.peer == Peer::HangsUp ? "hangs up" : c.peer == Peer::Resets ? "resets" : "stays";
  return std::string("peer ") + peer + (c.writeBeforeStart ? ", writes before start, " : ", start before writes, ") +
         std::to_string(c.writes) + " writes";
}

// Connected loopback sockets, both ends on the test's io_context.
struct Pair {
  // Declared before the sockets, which are built on it and must be destroyed before it.
  asio::io_context io;
  tcp::socket client{io};
  tcp::socket server{io};
  Pair() {
    // Port 0 lets the system choose a free port. The connect completes against the listen queue
    // before accept is called, so one thread can do both.
    tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    client.connect(acceptor.local_endpoint());
    acceptor.accept(server);
  }
};

void EndPeer(tcp::socket& peer, Peer how) {
  if (how == Peer::StaysUntilWeClose) return;
  // Linger with a zero timeout makes close send a reset instead of an orderly end, so our read
  // fails with an error rather than end of file.
  if (how == Peer::Resets) peer.set_option(asio::socket_base::linger(true, 0));
  peer.close();
}

// Waits until the end of the peer has reached our socket, so the first read sees it.
void AwaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // poll reports a hang-up or socket error even though just POLLIN is asked for, so either kind of
  // ending returns 1; 0 means that 2 s passed.
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
}

LoginRequest Login() {
  LoginRequest login;
  login.PlayerId = "default";
  login.Device = "device";
  return login;
}

class Teardown : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadProtocol();
    engine::Log::Clear();
  }
};

TEST_F(Teardown, TcpChannelEndsOnceInEveryHandlerOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Describe(c));
    Pair pair;
    // Read before the move below, after which pair.client no longer owns the descriptor.
    const int fd = pair.client.native_handle();
    int closes = 0;
    int messages = 0;
    auto channel = std::make_shared<NetChannel>(
        std::move(pair.client), [&](std::unique_ptr<Message>) { return ++messages, true; }, [&] { ++closes; });
    EndPeer(pair.server, c.peer);
    if (c.peer != Peer::StaysUntilWeClose) AwaitReadable(fd);
    auto writes = [&] {
      for (int i = 0; i < c.writes; ++i) channel->Write(Login());
    };
    if (c.writeBeforeStart) writes();
    channel->StartAsync();
    if (!c.writeBeforeStart) writes();
    if (c.peer == Peer::StaysUntilWeClose) channel->Close();
    // Returns once no operation is pending; a read or write left open by the channel would hang
    // the test here.
    pair.io.run();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(messages, 0);
    EXPECT_TRUE(channel->IsClose());
    channel->Write(Login());  // after the end: dropped, no error
    // A context that ran out of work stays stopped, so without restart the second run would return
    // at once and hide a late handler.
    pair.io.restart();
    pair.io.run();
    EXPECT_EQ(closes, 1);
  }
}

TEST_F(Teardown, WebSocketChannelEndsOnceInEveryHandlerOrder) {
  namespace beast = boost::beast;
  namespace websocket = boost::beast::websocket;
  for (const Case& c : kCases) {
    SCOPED_TRACE(Describe(c));
    Pair pair;
    auto clientWs = std::make_unique<WsStream>(std::move(pair.client));
    websocket::stream<beast::tcp_stream> serverWs(std::move(pair.server));
    // Each side's handshake blocks until the other has done its part, so the server half needs its
    // own thread.
    std::thread accept([&] { serverWs.accept(); });
    clientWs->handshake("127.0.0.1", "/ws");
    accept.join();
    const int fd = beast::get_lowest_layer(*clientWs).socket().native_handle();
    int closes = 0;
    int messages = 0;
    auto channel = std::make_shared<WebSocketChannel>(
        std::move(clientWs), "ws://127.0.0.1/ws", [&](std::unique_ptr<Message>) { return ++messages, true; },
        [&] { ++closes; });
    // Closes the TCP socket beneath the WebSocket, so no close frame is sent first.
    EndPeer(beast::get_lowest_layer(serverWs).socket(), c.peer);
    if (c.peer != Peer::StaysUntilWeClose) AwaitReadable(fd);
    auto writes = [&] {
      for (int i = 0; i < c.writes; ++i) channel->Write(Login());
    };
    if (c.writeBeforeStart) writes();
    channel->StartAsync();
    if (!c.writeBeforeStart) writes();
    if (c.peer == Peer::StaysUntilWeClose) {
      // The peer answers our close handshake from its own thread.
      std::thread peer([&] {
        // The read answers the close frame itself and then reports an error, which ends the loop
        // and lets the join below return.
        beast::flat_buffer b;
        beast::error_code ec;
        while (!ec) serverWs.read(b, ec);
      });
      channel->Close();
      pair.io.run();
      peer.join();
    } else {
      pair.io.run();
    }
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(messages, 0);
    EXPECT_TRUE(channel->IsClose());
    channel->Write(Login());
    pair.io.restart();
    pair.io.run();
    EXPECT_EQ(closes, 1);
  }
}

}  // namespace
}  // namespace driftholm::net
