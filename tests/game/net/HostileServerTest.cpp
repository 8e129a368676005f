#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/net/GMServer.h"
#include "game/net/LoopbackFixture.h"
#include "platform/NativeBridge.h"

namespace driftholm::net {
namespace {

using engine::Log;
using engine::LogLevel;
using testserver::ReceivedMessage;
using testserver::Reply;

// The game against servers that misbehave on purpose, over both channel kinds.
class Hostile : public test::Loopback {
 protected:
  void LogIn() {
    main->Start(ServerData::FromUrl(Url()));
    ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
    ASSERT_TRUE(PumpUntil([&] { return service.Waiter().Count() == 0; }));
  }
  // Lets the pending reconnect come due, then frames until the next login request arrives.
  bool NextLoginAfter(double delay, std::size_t logins) {
    // Not a moment early (half a second of margin for the frames in between).
    Advance(delay - 0.5);
    PumpFor(0.05);
    if (Count("LoginRequest") != logins - 1) return false;
    Advance(0.5);
    return PumpUntil([&] { return Count("LoginRequest") == logins; });
  }
};

TEST_P(Hostile, AServerThatHangsUpAtOnceNeverTakesTheGameDown) {
  server.SetHangUpAtOnce(true);
  main->SetReconnectDelays(0.01, 0.01);
  main->Start(ServerData::FromUrl(Url()));
  // Every round: connect, the login goes out as the server hangs up, the link ends, and again.
  ASSERT_TRUE(PumpUntil([&] { return server.AcceptedCount() >= 40; }, 30, 0, 0.02));
  EXPECT_FALSE(main->isServerLogin);
  EXPECT_TRUE(Log::Contains("与服务器断开!"));
  server.SetHangUpAtOnce(false);
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }, 10, 0, 0.02));
}

TEST_P(Hostile, DownloadsThatWouldBreakTheLocalSaveAreRefusedWhole) {
  const std::string wallet = R"({"keys":["Wood_1","Diamond"],"values":[{"value":[0,120]},{"value":[0,35]}]})";
  store.SetString("data_center", wallet);
  store.SetInt("Unit_1_100101", 3);
  store.SetFloat("speed", 1.25f);
  LogIn();
  const std::string player = *main->userInfo->PlayerId;
  GMServer gm(*main, [](bool) {});
  struct Case {
    SaveData item;
    const char* log;
  };
  const Case cases[] = {
      // A key keeps the type it has here.
      {{"data_center", "int", "5"}, "云存档的键 data_center 类型为 int，本地为 string"},
      {{"Unit_1_100101", "string", "x"}, "云存档的键 Unit_1_100101 类型为 string，本地为 int"},
      {{"speed", "int", "2"}, "云存档的键 speed 类型为 int，本地为 float"},
      // No amount is not-a-number or infinite.
      {{"speed", "float", "nan"}, "存档speed的数值 无法解析"},
      {{"speed", "float", "inf"}, "存档speed的数值 无法解析"},
      {{"speed", "float", "-Infinity"}, "存档speed的数值 无法解析"},
      {{"fresh", "float", "NAN"}, "存档fresh的数值 无法解析"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Log::Clear();
    // Each download also carries a fit item, which must not land either.
    server.SetPlayerSave(player, {{"Unit_1_100101", "int", "9"}, c.item});
    gm.DownloadSave();
    EXPECT_EQ(timeScale, 0.0f);
    ASSERT_TRUE(PumpUntil([&] { return timeScale == 1.0f; }));
    EXPECT_TRUE(Log::Contains(c.log, LogLevel::Error));
    EXPECT_TRUE(Log::Contains("云存档未应用，本地存档保持不变", LogLevel::Error));
    EXPECT_EQ(store.GetString("data_center", ""), wallet);
    EXPECT_EQ(store.GetInt("Unit_1_100101", 0), 3);
    EXPECT_EQ(store.GetFloat("speed", 0), 1.25f);
    EXPECT_FALSE(store.HasKey("fresh"));
    EXPECT_EQ(reloads, 0);
  }
  // The same keys with their own types still come down.
  const std::string seven = R"({"keys":["Wood_1"],"values":[{"value":[0,7]}]})";
  server.SetPlayerSave(player, {{"data_center", "string", seven}, {"speed", "float", "2.5"}});
  gm.DownloadSave();
  ASSERT_TRUE(PumpUntil([&] { return reloads == 1; }));
  EXPECT_EQ(store.GetString("data_center", ""), seven);
  EXPECT_EQ(store.GetFloat("speed", 0), 2.5f);
}

TEST_P(Hostile, ARefusedOrUnansweredLoginIsRetriedWithTheReconnectBackOff) {
  main->SetReconnectDelays(1, 8);
  auto onLogin = [](Reply reply) {
    return [reply](const ReceivedMessage& m) { return m.type == "LoginRequest" ? reply : Reply::Answer; };
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool waitsItsTenSeconds;
    const char* log;
  };
  const Case cases[] = {
      {"refused", [&] { server.SetLoginCode(402); }, false, "登录失败: code 402"},
      {"accepted without a player",
       [&] {
         server.SetLoginCode(0);
         server.SetLoginAnswer(LoginResponse{});
       },
       false, "登录失败: 登录回复没有用户信息 (UserInfo)"},
      {"never answered",
       [&] {
         server.SetLoginAnswer(std::nullopt);
         server.SetReplyRule(onLogin(Reply::Silent));
       },
       true, "等待消息超时 202"},
      {"acknowledged, but the login answer never comes", [&] { server.SetReplyRule(onLogin(Reply::AcknowledgeOnly)); },
       true, "登录没有收到回复 (LoginResponse)"},
  };
  double delay = 1;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    c.arrange();
    if (i == 0) {
      main->Start(ServerData::FromUrl(Url()));
      ASSERT_TRUE(PumpUntil([&] { return Count("LoginRequest") == 1; }));
    } else {
      ASSERT_TRUE(NextLoginAfter(delay, i + 1));
      delay = std::min(delay * 2, 8.0);
    }
    if (c.waitsItsTenSeconds) {
      PumpFor(0.05);
      EXPECT_FALSE(main->IsReconnectScheduled());
      Advance(MsgWaiter::kTimeOutSeconds);
    }
    ASSERT_TRUE(PumpUntil([&] { return main->IsReconnectScheduled(); }));
    EXPECT_TRUE(Log::Contains(c.log, LogLevel::Error));
    EXPECT_FALSE(main->isServerLogin);
    EXPECT_EQ(main->ReconnectDelay(), std::min(delay * 2, 8.0));
  }
  // The server comes round: the next try logs in and the game goes on as usual.
  server.SetReplyRule(nullptr);
  ASSERT_TRUE(NextLoginAfter(delay, std::size(cases) + 1));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
  EXPECT_EQ(store.GetString("net_nalo_player_id", ""), "player-1");
  EXPECT_TRUE(main->IsUploadCycleRunning());
  EXPECT_FALSE(main->IsReconnectScheduled());
}

TEST_P(Hostile, AServerThatDropsUsAfterEachLoginIsNotHammered) {
  main->SetReconnectDelays(1, 8);
  server.SetReplyRule(
      [](const ReceivedMessage& m) { return m.type == "LoginRequest" ? Reply::AnswerThenDrop : Reply::Answer; });
  main->Start(ServerData::FromUrl(Url()));
  // Each round logs in, loses the link, and waits twice as long as the last time, up to the cap.
  const double waits[] = {1, 2, 4, 8, 8};
  for (std::size_t i = 0; i < std::size(waits); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(PumpUntil([&] { return main->IsReconnectScheduled(); }));
    EXPECT_EQ(main->ReconnectDelay(), std::min(waits[i] * 2, 8.0));
    ASSERT_TRUE(NextLoginAfter(waits[i], i + 2));
  }
  // The server comes round after the round in flight.
  server.SetReplyRule(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return main->IsReconnectScheduled(); }));
  ASSERT_TRUE(NextLoginAfter(8, std::size(waits) + 2));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
  // A link that stays up for a minute starts the back-off again from the first delay.
  Advance(NetGameMain::kStableLinkSeconds);
  server.DropConnections();
  ASSERT_TRUE(PumpUntil([&] { return main->IsReconnectScheduled(); }));
  EXPECT_EQ(main->ReconnectDelay(), 2);
  ASSERT_TRUE(NextLoginAfter(1, std::size(waits) + 3));
}

TEST_P(Hostile, ALinkLostDuringADownloadResumesTheGameAtOnce) {
  LogIn();
  auto onLoad = [](Reply reply) {
    return [reply](const ReceivedMessage& m) { return m.type == "GameLoadRequest" ? reply : Reply::Answer; };
  };
  server.SetReplyRule(onLoad(Reply::Drop));
  GMServer gm(*main, [](bool) {});
  gm.DownloadSave();
  EXPECT_EQ(timeScale, 0.0f);
  // Not a second of the link's clock passes: the lost link alone ends the wait.
  ASSERT_TRUE(PumpUntil([&] { return timeScale == 1.0f; }, 3));
  EXPECT_TRUE(Log::Contains("下载云存档时与服务器断开", LogLevel::Warning));
  EXPECT_EQ(reloads, 0);

  // That request's own time-out, due later, must not end a newer download.
  server.SetReplyRule(onLoad(Reply::Silent));
  Advance(5);
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }, 5, 0, 0.05));
  gm.DownloadSave();
  ASSERT_TRUE(PumpUntil([&] { return Count("GameLoadRequest") == 2; }));
  Advance(6);  // past the first request's ten seconds, not the second's
  PumpFor(0.05);
  EXPECT_EQ(timeScale, 0.0f);
  Advance(5);
  ASSERT_TRUE(PumpUntil([&] { return timeScale == 1.0f; }));
  EXPECT_EQ(reloads, 0);
}

TEST_P(Hostile, TheLoginSendsThePlatformDeviceIdAndChecksThePlayerId) {
  // The game's own hooks name no device: the platform's stand-in does.
  main->Quit();
  main.reset();
  main = std::make_unique<NetGameMain>(client, service, store, Hooks(false));
  main->SetReconnectDelays(1, 1);
  auto save = engine::PrefStore::InMemory();
  engine::PrefStore::SetCurrent(save.get());
  const std::string device = platform::NativeBridge::Current().GetDeviceUnid();
  ASSERT_FALSE(device.empty());

  struct Case {
    std::optional<UserInfo> info;
    const char* log;
  };
  const std::string tooLong(NetGameMain::kMaxPlayerIdBytes + 1, 'p');
  const std::string withNul = std::string("pla\0yer", 7);
  const Case cases[] = {
      {std::nullopt, "登录失败: 登录回复没有用户信息 (UserInfo)"},
      {UserInfo{std::nullopt, 0, std::nullopt, std::nullopt, 0, 0}, "登录失败: 用户信息没有玩家 id (UserInfo.PlayerId)"},
      {UserInfo{"", 0, std::nullopt, std::nullopt, 0, 0}, "登录失败: 玩家 id 为空 (UserInfo.PlayerId)"},
      {UserInfo{tooLong, 0, std::nullopt, std::nullopt, 0, 0}, "登录失败: 玩家 id 长 257 字节，超过 256 字节"},
      {UserInfo{withNul, 0, std::nullopt, std::nullopt, 0, 0}, "登录失败: 玩家 id 含有 NUL 字节"},
  };
  main->Start(ServerData::FromUrl(Url()));
  std::size_t logins = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    LoginResponse answer;
    answer.UserInfo = c.info;
    server.SetLoginAnswer(answer);
    ++logins;
    if (logins == 1) {
      ASSERT_TRUE(PumpUntil([&] { return Count("LoginRequest") == 1; }));
    } else {
      ASSERT_TRUE(NextLoginAfter(1, logins));
    }
    ASSERT_TRUE(PumpUntil([&] { return main->IsReconnectScheduled(); }));
    EXPECT_TRUE(Log::Contains(c.log, LogLevel::Error));
    EXPECT_FALSE(main->isServerLogin);
    EXPECT_FALSE(store.HasKey("net_nalo_player_id"));
    EXPECT_EQ(main->playerId, "default");
  }
  // An id right at the cap is fine.
  const std::string longest(NetGameMain::kMaxPlayerIdBytes, 'q');
  LoginResponse ok;
  ok.UserInfo = UserInfo{longest, 0, std::nullopt, std::nullopt, 1, 0};
  server.SetLoginAnswer(ok);
  ASSERT_TRUE(NextLoginAfter(1, ++logins));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
  EXPECT_EQ(store.GetString("net_nalo_player_id", ""), longest);

  // Every login carried the one device id; nothing the server sent or we sent reached the log.
  for (const auto& login : Received("LoginRequest")) EXPECT_EQ(login.device, device);
  for (const auto& line : Log::Lines()) {
    EXPECT_EQ(line.text.find(device), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(tooLong), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("qqqq"), std::string::npos) << line.text;
  }

  // A saved id that could never have come from a sane server is not sent either.
  main->Quit();
  main.reset();
  store.SetString(NetGameMain::playerIdSave, tooLong);
  main = std::make_unique<NetGameMain>(client, service, store, Hooks(false));
  EXPECT_EQ(main->playerId, "default");
  EXPECT_TRUE(Log::Contains("保存的玩家 id 无法使用", LogLevel::Error));
  engine::PrefStore::SetCurrent(nullptr);
}

// Every connected TCP socket of this process with one end on `port`: whether it sends small
// segments at once.
std::vector<bool> NoDelayOnPort(int port) {
  std::vector<bool> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_in local{}, peer{};
    socklen_t len = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET) continue;
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;  // the listener
    if (ntohs(local.sin_port) != port && ntohs(peer.sin_port) != port) continue;
    int flag = 0;
    len = sizeof flag;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &flag, &len) != 0) continue;
    out.push_back(flag != 0);
  }
  return out;
}

TEST_P(Hostile, BothEndsSendSmallFramesWithoutDelay) {
  LogIn();
  // Our end and the server's end of the one link.
  EXPECT_EQ(NoDelayOnPort(Port()), (std::vector<bool>{true, true}));
}

INSTANTIATE_TEST_SUITE_P(Channels, Hostile, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);

}  // namespace
}  // namespace driftholm::net
