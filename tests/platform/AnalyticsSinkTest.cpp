/*
 * Checks three things: the analytics sinks, the remote config's ready moment, and the ids the
 * desktop bridge makes. The sinks are shared static state. OpenFiles points the services at a
 * folder, Get returns a service's sink, and written lines reach that service's own .jsonl file
 * when the current PrefStore commits or when FlushAll is called. The fixture therefore resets the
 * static state after each test, while the remote config tests use plain local objects driven by
 * Update.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/PrefStore.h"
#include "engine/StaticState.h"
#include "platform/AnalyticsSink.h"
#include "platform/NativeBridge.h"
#include "platform/RemoteConfig.h"

namespace driftholm::platform {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests that share the temp folder out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("driftholm-analytics-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    // Sinks outlive a test, so without this reset the next one would start with this one's files
    // and counts.
    engine::StaticState::ResetAll();
    engine::PrefStore::SetCurrent(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

// The store must be current for its Commit to push the buffered lines out. Lines keep their order
// of writing within a file.
TEST_F(AnalyticsSinkTest, EachServiceWritesItsOwnLinesAtTheFramesCommit) {
  auto store = engine::PrefStore::InMemory();
  engine::PrefStore::SetCurrent(store.get());
  AnalyticsSinks::OpenFiles(dir_);
  AnalyticsSinks::Get(AnalyticsService::GameAnalytics).Write(R"({"type":"design","id":"a"})");
  AnalyticsSinks::Get(AnalyticsService::GameAnalytics).Write(R"({"type":"design","id":"b"})");
  AnalyticsSinks::Get(AnalyticsService::ThinkingData).Write(R"({"type":"track"})");
  const auto ga = dir_ / "GameAnalytics.jsonl";
  EXPECT_EQ(ReadAll(ga), "") << "buffered until the commit";
  store->Commit();
  EXPECT_EQ(ReadAll(ga), "{\"type\":\"design\",\"id\":\"a\"}\n{\"type\":\"design\",\"id\":\"b\"}\n");
  EXPECT_EQ(ReadAll(dir_ / "ThinkingData.jsonl"), "{\"type\":\"track\"}\n");
  // The count belongs to one sink: the two GameAnalytics lines, without the ThinkingData one.
  EXPECT_EQ(AnalyticsSinks::Get(AnalyticsService::GameAnalytics).written(), 2u);
  // A later run of the same save appends.
  AnalyticsSinks::OpenFiles(dir_);
  AnalyticsSinks::Get(AnalyticsService::GameAnalytics).Write(R"({"type":"design","id":"c"})");
  // FlushAll gets the line to disk with no commit. The two earlier lines must still be there, as
  // reopening a folder must not truncate its files.
  AnalyticsSinks::FlushAll();
  EXPECT_EQ(ReadAll(ga), "{\"type\":\"design\",\"id\":\"a\"}\n{\"type\":\"design\",\"id\":\"b\"}\n"
                         "{\"type\":\"design\",\"id\":\"c\"}\n");
}

// Ten writes into a ring of three drop 0 to 6 and leave 7, 8 and 9, while written() still counts
// all ten.
TEST_F(AnalyticsSinkTest, TheRecordingRingKeepsOnlyItsLastLines) {
  RecordingAnalyticsSink ring(3);
  for (int i = 0; i < 10; ++i) ring.Write(std::to_string(i));
  EXPECT_EQ(ring.written(), 10u);
  ASSERT_EQ(ring.lines().size(), 3u);
  EXPECT_EQ(ring.lines().front(), "7");
  EXPECT_EQ(ring.lines().back(), "9");
  // Without a save folder the services record into rings, and a reset empties them.
  AnalyticsSinks::Get(AnalyticsService::Firebase).Write("x");
  ASSERT_NE(AnalyticsSinks::Recording(AnalyticsService::Firebase), nullptr);
  engine::StaticState::ResetAll();
  // The sink is looked up again, because a pointer taken before the reset may no longer be valid.
  EXPECT_TRUE(AnalyticsSinks::Recording(AnalyticsService::Firebase)->lines().empty());
}

TEST_F(AnalyticsSinkTest, AFolderThatCannotBeWrittenDropsTheEventsWithAnError) {
  std::filesystem::create_directories(dir_);
  // A plain file sits where the folder should go, so no sink file can be created under that path.
  std::ofstream(dir_ / "blocked") << "a file, not a folder";
  AnalyticsSinks::OpenFiles(dir_ / "blocked");
  AnalyticsSinks::Get(AnalyticsService::Adjust).Write("{}");
  AnalyticsSinks::FlushAll();  // no crash, nothing written
  // written() counts the events handed over, not those that reached the disk.
  EXPECT_EQ(AnalyticsSinks::Get(AnalyticsService::Adjust).written(), 1u);
}

TEST(RemoteConfigTest, ReadyOnlyAfterItsMomentAndNeverWithoutOne) {
  using Values = std::map<std::string, std::string>;
  // With no second argument there is no ready moment, so even 100 seconds of updates leave the
  // caller's default in force.
  RemoteConfig never(Values{{"all_ab_test", "2;1"}});
  never.Update(100);
  EXPECT_FALSE(never.IsRemoteConfigsReady());
  EXPECT_EQ(never.GetRemoteConfigsValueAsString("all_ab_test", "1;0"), "1;0");

  RemoteConfig later(Values{{"all_ab_test", "2;1"}}, 0.3f);
  int updates = 0;
  later.OnRemoteConfigsUpdated.Add([&updates] { ++updates; });
  // 0.2 of the 0.3 seconds have passed, so the values stay hidden and the content reads as an
  // empty object.
  later.Update(0.2f);
  EXPECT_FALSE(later.IsRemoteConfigsReady());
  EXPECT_EQ(later.GetRemoteConfigsContentAsString(), "{}");
  later.Update(0.1f);
  EXPECT_TRUE(later.IsRemoteConfigsReady());
  // Time after the ready moment must not raise the update event a second time.
  later.Update(1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(later.GetRemoteConfigsValueAsString("all_ab_test", "1;0"), "2;1");
  // A key the config lacks gives the caller's default even when the config is ready.
  EXPECT_EQ(later.GetRemoteConfigsValueAsString("other", "x"), "x");
  EXPECT_EQ(later.GetRemoteConfigsContentAsString(), R"({"all_ab_test":"2;1"})");
}

TEST(NativeBridgeHost, AReproducibleRunMakesTheSameIdsAndOtherRunsDifferentOnes) {
  DesktopNativeBridge::SetReproducibleSeed(42);
  const std::string a = DesktopNativeBridge::NewUnid();
  // Setting the same seed again restarts the sequence, so the first id comes out once more.
  DesktopNativeBridge::SetReproducibleSeed(42);
  EXPECT_EQ(DesktopNativeBridge::NewUnid(), a);
  // The seed is static. Clearing it goes back to ids that differ from call to call, for later
  // tests as well.
  DesktopNativeBridge::SetReproducibleSeed(std::nullopt);
  EXPECT_NE(DesktopNativeBridge::NewUnid(), DesktopNativeBridge::NewUnid());
  EXPECT_TRUE(DesktopNativeBridge::IsWellFormed(a));
  EXPECT_EQ(NativeBridge::Current().GetAppVersionCode(), 1);
}

}  // namespace
}  // namespace driftholm::platform
