/*
 * Plays whole sessions of the game's network side against an in-process server, once over TCP and
 * once over WebSocket. The main test is one long story in which each stage builds on the serials,
 * changed keys and saves left by the stage before, so its order matters. Shorter tests cover a
 * refused login and frames that cannot be read. The last two use no test server: one has the
 * connection switched off, the other meets a closed port.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/net/GMServer.h"
#include "game/net/LoopbackFixture.h"

namespace driftholm::net {
namespace {

using engine::Log;
using engine::LogLevel;
using testserver::TestServer;

// The game side against the in-process test server, as a player's session goes.
class EndToEnd : public test::Loopback {};

TEST_P(EndToEnd, LoginHeartbeatUploadDownloadAndReconnect) {
  const std::string channel = GetParam() == ConentType::Tcp ? "tcp" : "ws";
  Write("Unit_1_100101", 3);
  store.SetFloat("speed", 1.25f);
  NetPrefs::SetFloat("speed");
  store.SetString("name", "raft");
  NetPrefs::SetString("name");
  // The server will accept two of the three keys, so the upload leaves one over for the next
  // cycle.
  server.SetAckLimit(2);

  // Login, then the upload of every changed key at once.
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
  EXPECT_EQ(store.GetString("net_nalo_player_id", ""), "player-1");
  EXPECT_EQ(store.GetInt("net_fist_save", 0), 1);
  ASSERT_EQ(Received("LoginRequest").size(), 1u);
  EXPECT_EQ(Received("LoginRequest")[0].serial, 200);
  EXPECT_EQ(Received("LoginRequest")[0].channel, channel);
  EXPECT_TRUE(Received("LoginRequest")[0].checkOk);
  // The default "x" tells a key that was not written yet from one written as empty, so the wait
  // ends only after the upload has cleared the list.
  ASSERT_TRUE(PumpUntil([&] { return store.GetString("net_up_save_keys", "x").empty(); }));
  auto uploads = Received("GameSaveRequest");
  ASSERT_EQ(uploads.size(), 1u);
  // The keys go up in the order in which they were changed.
  EXPECT_EQ(uploads[0].keys, (std::vector<std::string>{"Unit_1_100101", "speed", "name"}));
  // The server took two of three: the third waits for the next upload.
  EXPECT_EQ(NetPrefs::SaveValue().Keys, std::vector<std::string>{"name"});
  EXPECT_EQ(server.PlayerSave("player-1").at("speed").Value, "1.25");
  EXPECT_TRUE(PumpUntil([&] { return service.Waiter().Count() == 0; }));

  // Heartbeats come back with their tick, whole or split over two reads.
  server.SendHeartbeat(7);
  ASSERT_TRUE(PumpUntil([&] { return Received("HearBeat").size() == 1; }));
  // The echo carries the client's own next serial: 200 went to the login and 201 to the upload.
  EXPECT_EQ(Received("HearBeat")[0].serial, 202);
  server.SendSplitFrame(8);
  ASSERT_TRUE(PumpUntil([&] { return Received("HearBeat").size() == 2; }));

  // The next cycle comes after 60 s of game time and sends only what is left.
  server.SetAckLimit(-1);
  // Still short of the 60 s cycle, so no second upload may appear. The pumping below adds 1 s of
  // game time per step and crosses the mark.
  main->Update(59.0f);
  EXPECT_EQ(Received("GameSaveRequest").size(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return Received("GameSaveRequest").size() == 2; }, 5, 1.0f));
  EXPECT_EQ(Received("GameSaveRequest")[1].keys, std::vector<std::string>{"name"});
  ASSERT_TRUE(PumpUntil([&] { return server.PlayerSave("player-1").size() == 3; }));

  // Download from the debug panel: paused while it runs, applied in one go, world reloaded.
  server.SetPlayerSave("player-1", {{"Unit_1_100101", "int", "5"}, {"speed", "float", "2.5"}, {"motto", "string", "ahoy"}});
  bool panel = false;
  GMServer gm(*main, [&](bool shown) { panel = shown; });
  gm.ShowSavePanel();
  EXPECT_TRUE(panel);
  // Earlier stages have already committed, so the download is measured from here and must add
  // exactly one.
  const int savesBefore = store.saves;
  gm.DownloadSave();
  // Checked before any pumping: the pause begins with the request and does not wait for the
  // server's answer.
  EXPECT_EQ(timeScale, 0.0f);
  ASSERT_TRUE(PumpUntil([&] { return reloads == 1; }));
  EXPECT_EQ(store.GetInt("Unit_1_100101", 0), 5);
  EXPECT_EQ(store.GetFloat("speed", 0), 2.5f);
  EXPECT_EQ(store.GetString("motto", ""), "ahoy");
  EXPECT_EQ(store.saves, savesBefore + 1);
  EXPECT_EQ(timeScale, 1.0f);

  // The server drops us: noticed, logged, and after the back-off we log in again as ourselves.
  server.DropConnections();
  ASSERT_TRUE(PumpUntil([&] { return !main->isServerLogin; }));
  EXPECT_TRUE(Log::Contains("与服务器断开!"));
  // The longer limit leaves room for the back-off before the next login.
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }, 8));
  ASSERT_EQ(Received("LoginRequest").size(), 2u);
  EXPECT_EQ(main->playerId, "player-1");

  // Nothing identifying or saved reaches the log.
  for (const auto& line : Log::Lines()) {
    EXPECT_EQ(line.text.find("device-123"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("player-1"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("ahoy"), std::string::npos) << line.text;
  }
}

TEST_P(EndToEnd, FailedLoginLeavesTheFlagDown) {
  server.SetLoginCode(402);
  main->Start(ServerData::FromUrl(Url()));
  // The login is the first request and so has serial 200. Waiting for its failure first matters,
  // because the checks below would also pass before any answer had come.
  ASSERT_TRUE(PumpUntil([&] { return Log::Contains("await失败：200"); }));
  EXPECT_FALSE(main->isServerLogin);
  EXPECT_EQ(store.GetString("net_nalo_player_id", ""), "");
  EXPECT_FALSE(main->IsUploadCycleRunning());
}

TEST_P(EndToEnd, BadFramesCloseTheChannel) {
  // A case is a server method that sends one bad frame, with the error expected from either
  // channel. The texts differ because the TCP channel checks a length and id header of its own,
  // while the WebSocket channel gets messages already framed.
  struct Case {
    void (TestServer::*hook)();
    const char* tcpLog;
    const char* wsLog;
  };
  const Case cases[] = {
      {&TestServer::SendBadHeaderId, "解析消息错误，注册消息id和消息无法对应.real:-1605592869, register:-1528926679",
       "Cannot find Type Id: 2130706433 registered in PolymorphicTypeMapper"},
      {&TestServer::SendOversizedLength, "Frame length 2147483632 over the limit of 1048576",
       "WebSocket message over the limit of 1048576 bytes"},
  };
  main->Start(ServerData::FromUrl(Url()));
  ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }));
  // The second case needs the login restored at the end of the first, so this also shows that the
  // client recovers after each bad frame.
  for (const Case& c : cases) {
    // Drops the disconnect line of the previous round, which would otherwise satisfy the check
    // below.
    Log::Clear();
    (server.*c.hook)();
    ASSERT_TRUE(PumpUntil([&] { return !main->isServerLogin; }));
    EXPECT_TRUE(Log::Contains(GetParam() == ConentType::Tcp ? c.tcpLog : c.wsLog, LogLevel::Error));
    EXPECT_TRUE(Log::Contains("与服务器断开!"));
    ASSERT_TRUE(PumpUntil([&] { return main->isServerLogin; }, 8));
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, EndToEnd, ::testing::Values(ConentType::Tcp, ConentType::WebSocket),
                         test::ChannelName);

TEST(EndToEndOff, ServerOffOnlyMarksAndPumps) {
  test::LoadProtocol();
  Log::Clear();
  MemoryPrefStore store;
  NetPrefs::SetStore(&store);
  GameClient client;
  EventDispatcher table;
  NaloService service(client, table);
  NetGameMain main(client, service, store);
  // Settings from an empty JSON object leave the connection off.
  main.Start(ServerData::FromJson(nlohmann::json::object()));
  EXPECT_TRUE(Log::Contains("====默认不启动客户端连接服务器===="));
  store.SetInt("k", 1);
  NetPrefs::SetInt("k");
  // That is 305 s of game time, enough for several upload cycles, yet no channel is opened. The
  // changed key is still written down.
  for (int i = 0; i < 5; ++i) main.Update(61.0f);
  EXPECT_EQ(store.GetString("net_save_keys", ""), R"({"Keys":["k"],"Type":["int"]})");
  EXPECT_FALSE(client.HasChannel());
  EXPECT_EQ(table.HandlerCount(LoginResponse::MsgID), 0u);
  // Missing settings are logged as an error and do not throw.
  main.Start(std::nullopt);
  EXPECT_TRUE(Log::Contains("ServerClientSetting", LogLevel::Error));
  // The store is a local of this test, so NetPrefs must let go of it before it is destroyed.
  NetPrefs::SetStore(nullptr);
}

TEST(EndToEndOff, ConnectToNothingTimesOutAndRetries) {
  test::LoadProtocol();
  Log::Clear();
  MemoryPrefStore store;
  GameClient client;
  EventDispatcher table;
  NaloService service(client, table);
  NetGameMain main(client, service, store);
  // A port nobody listens on: refused at once, then a retry is scheduled.
  boost::asio::io_context io;
  // Binding to port 0 finds a free port, and closing the acceptor leaves that port with no
  // listener.
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::address_v4::loopback(), 0});
  const int port = probe.local_endpoint().port();
  probe.close();
  main.Start(ServerData::FromUrl("tcp://127.0.0.1:" + std::to_string(port)));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The delay starts at 1 and grows to 2 with the first failed attempt. Leaving at that change
  // keeps later retries from raising it further before the check.
  while (std::chrono::steady_clock::now() < end && main.ReconnectDelay() == 1) {
    main.Update(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(main.ReconnectDelay(), 2);
  EXPECT_TRUE(Log::Contains("连接服务器失败", LogLevel::Error));
  main.Quit();
}

}  // namespace
}  // namespace driftholm::net
