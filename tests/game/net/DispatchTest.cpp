/*
 * Follows a received message from the client's queue through Update into the event table and its
 * handlers, and then the waits that match an answer to its request by serial. The pump tests fill
 * the queue by hand and count what one Update handles. The wait tests drive MsgWaiter directly,
 * and the service test joins both halves. Clocks are plain variables that the tests set, so time
 * budgets and time-outs are checked without sleeping.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/net/GameClient.h"
#include "game/net/NaloService.h"
#include "game/net/NetUtils.h"
#include "game/net/NetTestSupport.h"

namespace driftholm::net {
namespace {

using engine::Log;
using engine::LogLevel;

class Pump : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadProtocol();
    Log::Clear();
    // The client reads real time through this hook, so a handler that raises now stands for slow
    // work.
    client.SetRealTimeClock([this] { return now; });
  }
  void Queue(int n) {
    for (int i = 0; i < n; ++i) {
      auto beat = std::make_unique<HearBeat>();
      beat->TimeTick = i;
      client.OnRevice(std::move(beat));
    }
  }
  double now = 100;
  GameClient client;
  EventDispatcher table;
};

TEST_F(Pump, BudgetCountsRealTimeAfterEachMessage) {
  struct Case {
    double handlerSeconds;
    float maxTime;
    // How many messages each successive Update handles, starting from three in the queue.
    std::vector<int> perFrame;
  };
  // The counts fit a check of elapsed time against the budget before each message. In the second
  // row the first message takes 1.0 s of a 0.06 s budget, so one goes per Update and the queue
  // still moves. With a budget of 0 not even the first is handled.
  const Case cases[] = {
      {0.05, 0.06f, {2, 1}},  // 0.05 s after the first is inside the budget, 0.10 after the second is not
      {1.0, 0.06f, {1, 1, 1}},
      {0.0, 0.06f, {3}},
      {0.0, 0.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    client.ClearAllMsg();
    // The previous row's handler holds a reference to that row's handled counter, which no longer
    // exists, so it must go before anything is dispatched again.
    table.clear();
    int handled = 0;
    table.addListener(HearBeat::MsgID, [&] {
      ++handled;
      now += c.handlerSeconds;
    });
    Queue(3);
    for (int expected : c.perFrame) {
      const int before = handled;
      client.Update(table, c.maxTime);
      EXPECT_EQ(handled - before, expected);
    }
  }
}

TEST_F(Pump, NoneEntryEndsTheFrameAndHandlerErrorsDoNot) {
  int handled = 0;
  table.addListener(HearBeat::MsgID, [&](const Event& e) {
    ++handled;
    if (static_cast<HearBeat&>(*e.Data).TimeTick == 0) throw std::runtime_error("boom");
  });
  // The queue becomes tick 0, null, tick 0, tick 1. The first Update handles one message, which
  // throws, and stops at the null. The second handles the other two although the first of them
  // throws again, which makes three.
  Queue(1);
  client.OnRevice(nullptr);
  Queue(2);
  client.Update(table);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(Log::Contains("evtId=" + std::to_string(HearBeat::MsgID) + " boom", LogLevel::Error));
  client.Update(table);
  EXPECT_EQ(handled, 3);
}

TEST_F(Pump, QueueRefusesOverItsCap) {
  NetLimits limits;
  limits.maxQueuedMessages = 2;
  client.SetLimits(limits);
  EXPECT_TRUE(client.OnRevice(std::make_unique<HearBeat>()));
  EXPECT_TRUE(client.OnRevice(std::make_unique<HearBeat>()));
  EXPECT_FALSE(client.OnRevice(std::make_unique<HearBeat>()));
  client.OnDisConnected();  // the disconnect always gets through
  EXPECT_EQ(client.QueuedCount(), 3u);
}

TEST_F(Pump, SendWithoutChannelDoesNothing) {
  HearBeat beat;
  client.Send(beat);
  EXPECT_EQ(Log::Count(LogLevel::Debug), 0u);
}

TEST(Dispatcher, ChainsRunInOrderAndReRegistrationReplaces) {
  EventDispatcher table;
  std::vector<std::string> calls;
  table.addListener(5, [&](const Event&) { calls.push_back("event"); });
  table.addListener(5, [&] { calls.push_back("plain"); });
  table.dispatchEvent(5);
  // The handler that takes no event runs first, although it was registered second.
  EXPECT_EQ(calls, (std::vector<std::string>{"plain", "event"}));

  Log::Clear();
  calls.clear();
  {
    NetEventComp comp(table);
    comp.AddListener(9, [&](const Event&) { calls.push_back("first"); });
    comp.AddListener(9, [&](const Event&) { calls.push_back("second"); });
    // A second handler for the same id through one component replaces the first and leaves a
    // warning, so the dispatch below records just "second".
    EXPECT_TRUE(Log::Contains("重复注册网络事件>9", LogLevel::Warning));
    table.dispatchEvent(9);
  }
  table.dispatchEvent(9);  // the component is gone, and so are its handlers
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST(NetUtilsTest, AlwaysIpv4UnlessTheHookSaysIpv6) {
  EXPECT_EQ(NetUtils::GetIPv6Address("example.host", 80).first, AddressFamily::InterNetwork);
  EXPECT_EQ(NetUtils::GetIPv6Address("example.host", 80).second, "example.host");
  // The hook's text holds the address and the family, split at "&&".
  const auto v6 = NetUtils::ParseFamily("::1&&ipv6", "h");
  EXPECT_EQ(v6.first, AddressFamily::InterNetworkV6);
  EXPECT_EQ(v6.second, "::1");
}

class Waits : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  double now = 0;
  MsgWaiter waiter{[this] { return now; }};
};

TEST_F(Waits, AnswersEndTheirWaits) {
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  waiter.StartWait(200, record);
  waiter.StartWait(201, record);
  bool allBack = false;
  // Runs once no wait is open. A failed answer closes its wait too, so the false for 201 completes
  // the set.
  waiter.WaitAllBack([&](bool) { allBack = true; });
  waiter.EndWait(200, true);
  EXPECT_FALSE(allBack);
  waiter.EndWait(201, false);
  EXPECT_TRUE(Log::Contains("await失败：201", LogLevel::Error));
  EXPECT_TRUE(allBack);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));

  Log::Clear();
  // Serial 0 is passed over silently, while another serial with no open wait, such as 5 below, is
  // logged as an error with the number of open waits.
  waiter.EndWait(0, true);
  EXPECT_EQ(Log::Count(LogLevel::Debug), 0u);
  waiter.EndWait(5, true);
  EXPECT_TRUE(Log::Contains("找不到EndWait：5>size：0", LogLevel::Error));
}

TEST_F(Waits, TimeOutsFireOnTickAndAreRemoved) {
  std::vector<bool> results;
  waiter.StartWait(300, [&](bool ok) { results.push_back(ok); });
  // The wait began at 0 and lasts 10 s with the limit included: 9.9 leaves it open and 10.0 ends
  // it.
  now = 9.9;
  waiter.Tick();
  EXPECT_TRUE(results.empty());
  now = 10.0;
  waiter.Tick();
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(Log::Contains("等待消息超时", LogLevel::Error));
  EXPECT_TRUE(waiter.IsAllBack());
  Log::Clear();
  waiter.EndWait(300, true);  // the late answer is expected: no error
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(Waits, DuplicateSerialFailsTheSecondWait) {
  std::vector<bool> results;
  waiter.StartWait(7, [&](bool ok) { results.push_back(ok); });
  // The second wait fails inside this call and leaves the first registered, so false is recorded
  // before the true that the real answer brings.
  waiter.StartWait(7, [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(Log::Contains("发现重复消息id：7", LogLevel::Error));
  waiter.EndWait(7, true);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST(Service, SerialsStartAtTwoHundredAndErrorCodesEndWaits) {
  test::LoadProtocol();
  Log::Clear();
  GameClient client;
  EventDispatcher table;
  NaloService service(client, table);
  service.RegisterEventListener();
  std::vector<bool> results;
  for (int i = 0; i < 3; ++i) {
    GameLoadRequest req;
    // No channel is attached, yet the serial is written into the request and the wait is opened,
    // so answers can be fed in by hand.
    service.SendMsg(req, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(req.UniId, 200 + i);
  }
  auto answer = [&](int serial, std::int64_t code, const char* desc) {
    auto err = std::make_unique<ErrorCodeResponse>();
    err->UniId = serial;
    err->ErrCode = code;
    err->Desc = desc;
    client.OnRevice(std::move(err));
  };
  answer(200, 0, "");
  answer(201, 402, "no money");
  // The answers sit in the client's queue until this Update dispatches them to the service's
  // listener, which ends the waits.
  client.Update(table);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Log::Contains("服务器提示:no money"));
  EXPECT_TRUE(Log::Contains("await失败：201", LogLevel::Error));
  // Serials 200 and 201 were answered; 202 is still open.
  EXPECT_EQ(service.Waiter().Count(), 1u);
}

}  // namespace
}  // namespace driftholm::net
