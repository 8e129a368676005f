#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "game/net/FrameCodec.h"
#include "game/net/LoopbackFixture.h"

namespace driftholm::net {
namespace {

using testserver::ServerOptions;

// A blocking loopback socket of our own, for clients that misbehave on purpose.
class RawClient {
 public:
  explicit RawClient(int port, int receiveBuffer = 0, bool connectNow = true) : port_(port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval wait{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (connectNow) Connect();
  }
  // Needs no new descriptor: works while the process has none left.
  bool Connect() {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    return connected_;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }

  bool Send(const std::string& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
  bool Send(const std::vector<std::uint8_t>& bytes) { return Send(std::string(bytes.begin(), bytes.end())); }
  // What arrives before the time-out; empty when the peer closed or nothing came.
  std::string Receive() {
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  }
  // True when the peer closes the connection before the time-out.
  bool ClosedByPeer() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  int port_ = 0;
  int fd_ = -1;
  bool connected_ = false;
};

std::vector<std::uint8_t> LoginFrame() {
  LoginRequest login;
  login.PlayerId = "default";
  login.UniId = 200;
  std::vector<std::uint8_t> frame;
  FrameCodec::AppendClientFrame(frame, login, 0, 0);
  return frame;
}

const char* kUpgrade =
    "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

template <class Pred>
bool WaitFor(Pred pred, double seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return pred();
}

ServerOptions With(void (*tweak)(ServerOptions&)) {
  ServerOptions options;
  tweak(options);
  return options;
}

// The test server against clients that misbehave: it drops them and goes on serving the rest.
class SlowReader : public test::Loopback {
 protected:
  SlowReader() : Loopback(With([](ServerOptions& o) { o.maxSendQueueBytes = 64 * 1024; })) {}
};

TEST_P(SlowReader, AClientThatNeverReadsIsDropped) {
  namespace beast = boost::beast;
  boost::asio::io_context io;
  std::unique_ptr<RawClient> raw;
  beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
  // Logs in, then never reads a byte; a small window keeps the kernel from soaking it all up.
  if (Tcp()) {
    raw = std::make_unique<RawClient>(Port(), 4096);
    ASSERT_TRUE(raw->connected());
    ASSERT_TRUE(raw->Send(LoginFrame()));
  } else {
    auto& socket = ws.next_layer();
    socket.open(boost::asio::ip::tcp::v4());
    socket.set_option(boost::asio::socket_base::receive_buffer_size(4096));
    socket.connect({boost::asio::ip::address_v4::loopback(), static_cast<unsigned short>(Port())});
    ws.handshake("127.0.0.1", "/ws");
    ws.binary(true);
    LoginRequest login;
    login.UniId = 200;
    std::vector<std::uint8_t> bytes;
    MessagePackSerializer::SerializeBare(bytes, login);
    ws.write(boost::asio::buffer(bytes));
  }
  ASSERT_TRUE(WaitFor([&] { return Count("LoginRequest") == 1; }));
  for (int i = 0; i < 300000 && server.DroppedCount() == 0; ++i) server.SendHeartbeat(i);
  ASSERT_TRUE(WaitFor([&] { return server.DroppedCount() == 1 && server.SessionCount() == 0; }));
  // Everyone else is still served.
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
}

class IdleServer : public test::Loopback {
 protected:
  IdleServer() : Loopback(With([](ServerOptions& o) { o.idleTimeoutMs = 300; })) {}
};

TEST_P(IdleServer, ASilentClientTimesOut) {
  // Connected, and not a byte sent: not even the WebSocket upgrade.
  RawClient silent(Port());
  ASSERT_TRUE(silent.connected());
  ASSERT_TRUE(WaitFor([&] { return server.SessionCount() == 1; }));
  EXPECT_TRUE(silent.ClosedByPeer());
  EXPECT_TRUE(WaitFor([&] { return server.DroppedCount() == 1 && server.SessionCount() == 0; }));
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
}

class ShortLog : public test::Loopback {
 protected:
  ShortLog() : Loopback(With([](ServerOptions& o) { o.maxReceivedLog = 8; })) {}
};

TEST_P(ShortLog, TheReceivedLogKeepsOnlyTheNewest) {
  std::atomic<int> seen{0};
  server.SetOnReceived([&](const testserver::ReceivedMessage&) { ++seen; });
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
  for (int i = 1; i <= 20; ++i) server.SendHeartbeat(i);
  ASSERT_TRUE(PumpUntil([&] { return seen == 21; }));
  const auto log = server.Received();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log.front().type, "HearBeat");
  EXPECT_EQ(log.front().serial, 213);
  EXPECT_EQ(log.back().serial, 220);
}

// Every free descriptor below a lowered limit is taken until this is destroyed.
class NoFreeDescriptors {
 public:
  NoFreeDescriptors() {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
    const int source = ::open("/dev/null", O_RDONLY);
    fds_.push_back(source);
    rlimit low = old_;
    low.rlim_cur = static_cast<rlim_t>(std::max(highest, source) + 1);
    ::setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = ::dup(source)) >= 0;) fds_.push_back(fd);
  }
  ~NoFreeDescriptors() {
    for (int fd : fds_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old_);
  }

 private:
  rlimit old_{};
  std::vector<int> fds_;
};

class Listener : public test::Loopback {};

TEST_P(Listener, AcceptingGoesOnAfterRunningOutOfDescriptors) {
  RawClient client(Port(), 0, false);
  {
    // The connection waits in the backlog while the server cannot take it.
    NoFreeDescriptors exhausted;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(WaitFor([&] { return server.AcceptErrorCount() >= 1; }));
  }
  // Descriptors are back: the server takes the waiting connection and answers it.
  if (Tcp()) {
    ASSERT_TRUE(client.Send(LoginFrame()));
    EXPECT_FALSE(client.Receive().empty());
  } else {
    ASSERT_TRUE(client.Send(std::string(kUpgrade)));
    EXPECT_EQ(client.Receive().rfind("HTTP/1.1 101", 0), 0u);
  }
  EXPECT_EQ(server.AcceptedCount(), 1u);
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
}

// Links that send a byte now and then but never a whole message, beside a client that plays.
class DrippingLinks : public test::Loopback {
 protected:
  // The good client echoes a heartbeat every 200 ms: whole messages.
  DrippingLinks() : Loopback(With([](ServerOptions& o) {
    o.idleTimeoutMs = 1000;
    o.heartbeatMs = 200;
  })) {}
};

TEST_P(DrippingLinks, AreClosedWithinTheTimeOutWhileAGoodClientIsAnswered) {
  constexpr int kLinks = 300;
  const std::vector<std::uint8_t> frame = LoginFrame();
  const std::string message = Tcp() ? std::string(frame.begin(), frame.end()) : std::string(kUpgrade);
  std::vector<std::unique_ptr<RawClient>> links;
  for (int i = 0; i < kLinks; ++i) {
    links.push_back(std::make_unique<RawClient>(Port()));
    ASSERT_TRUE(links.back()->connected());
  }
  // One byte to every link each 200 ms: a whole message would take seconds.
  struct Drip {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Drip() {
      stop = true;
      thread.join();
    }
  } drip;
  drip.thread = std::thread([&] {
    for (std::size_t at = 0; at < message.size() && !drip.stop; ++at) {
      for (auto& link : links) link->Send(message.substr(at, 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  const auto begin = std::chrono::steady_clock::now();
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }, 3));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 2.0)
      << "the good client's login is answered at once";
  // The good client keeps running meanwhile: a client not pumped sends no heartbeat and is idle too.
  EXPECT_TRUE(PumpUntil([&] { return server.DroppedCount() >= kLinks; }, 2.5)) << server.DroppedCount();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 3.0);
  EXPECT_EQ(Count("LoginRequest"), 1u);
  // The good client stays: it sends whole messages.
  const std::size_t echoes = Count("HearBeat");
  ASSERT_TRUE(PumpUntil([&] { return Count("HearBeat") >= echoes + 3; }));
  EXPECT_EQ(server.SessionCount(), 1u);
}

// Clients that ask for a large save again and again and read nothing.
class HeavyReaders : public test::Loopback {
 protected:
  HeavyReaders() : Loopback(With([](ServerOptions& o) {
    o.maxSendQueueBytes = 256u << 20;  // no client is too slow alone
    o.maxTotalSendQueueBytes = 8u << 20;
  })) {}
};

TEST_P(HeavyReaders, TwentyClientsThatDoNotReadStayUnderTheMemoryCap) {
  // Text that does not compress, so each answer is as large on the wire.
  std::string value(256 * 1024, ' ');
  std::uint32_t bits = 12345;
  for (char& c : value) {
    bits = bits * 1664525u + 1013904223u;
    c = static_cast<char>('!' + (bits >> 24) % 90);
  }
  server.SetPlayerSave("player-7", {{"name", "string", value}});
  LoginRequest login;
  login.PlayerId = "player-7";
  login.UniId = 1;
  std::vector<std::uint8_t> burst;
  FrameCodec::AppendClientFrame(burst, login, 0, 0);
  for (int i = 0; i < 40; ++i) {
    GameLoadRequest load;
    load.UniId = 2 + i;
    FrameCodec::AppendClientFrame(burst, load, 1 + i, 0);
  }
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 20; ++i) {
    clients.push_back(std::make_unique<RawClient>(Port(), 4096));
    ASSERT_TRUE(clients.back()->Send(burst));
  }
  ASSERT_TRUE(WaitFor([&] { return Count("GameLoadRequest") >= 20 * 40 || server.DroppedCount() >= 19; }, 10));
  EXPECT_TRUE(WaitFor([&] { return server.PendingSendBytes() <= (8u << 20); }));
  // Forty answers of a quarter of a MiB for each of twenty clients would be 200 MiB.
  EXPECT_LE(server.PeakPendingSendBytes(), (8u << 20) + 2 * (value.size() + 1024));
  EXPECT_GE(server.DroppedCount(), 1u);
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
}

class SmallSaves : public test::Loopback {
 protected:
  SmallSaves() : Loopback(With([](ServerOptions& o) { o.maxSaveBytes = 4096; })) {}
};

TEST_P(SmallSaves, AnUploadThatWouldPassThePlayersCapIsRefusedAndTheClientSaysSo) {
  Write("keep", 1);
  store.SetString("name", std::string(8192, 'n'));
  NetPrefs::SetString("name");
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
  ASSERT_TRUE(PumpUntil([&] { return engine::Log::Contains("save too large", engine::LogLevel::Warning); }));
  EXPECT_TRUE(server.PlayerSave("player-1").empty()) << "nothing of the upload is stored";
  EXPECT_TRUE(NetPrefs::IsHasNoUpSave()) << "the upload stays pending for a later try";
  // A save that fits is stored.
  store.SetString("name", "short");
  server.SetPlayerSave("player-1", {});
  main->Update(61.0f);
  ASSERT_TRUE(PumpUntil([&] { return server.PlayerSave("player-1").size() == 2; }, 5, 1.0f));
}

TEST(TestServerListening, OnTheLoopbackInterfaceUnlessToldOtherwise) {
  testserver::TestServer loopback;
  loopback.Start();
  EXPECT_EQ(loopback.ListenAddress(), "127.0.0.1");
  loopback.Stop();
  ServerOptions everywhere;
  everywhere.listenAddress = "0.0.0.0";
  testserver::TestServer open(everywhere);
  open.Start();
  EXPECT_EQ(open.ListenAddress(), "0.0.0.0");
  open.Stop();
}

INSTANTIATE_TEST_SUITE_P(Channels, SlowReader, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);
INSTANTIATE_TEST_SUITE_P(Channels, IdleServer, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);
INSTANTIATE_TEST_SUITE_P(Channels, ShortLog, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);
INSTANTIATE_TEST_SUITE_P(Channels, Listener, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);
INSTANTIATE_TEST_SUITE_P(Channels, DrippingLinks, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);
// The same queues serve both channels; over TCP one write can ask for many answers at once.
INSTANTIATE_TEST_SUITE_P(Channels, HeavyReaders, ::testing::Values(ConentType::Tcp), test::ChannelName);
INSTANTIATE_TEST_SUITE_P(Channels, SmallSaves, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);

}  // namespace
}  // namespace driftholm::net
