/*
 * Runs whole game hosts without a window and steps them by hand, a sixtieth of a second at a time.
 * The tests cover a final save that meets a locked database, work and timers handed to the main
 * thread, and the summary of a fresh game. The game's statics are shared by the process, so each
 * test resets them before its host is made and after it is gone.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/net/framework/MainThreadScheduler.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"

using namespace driftholm;

TEST(GameHost, AFinalSaveThatCannotBeWrittenIsAFailure) {
  driftholm::testing::ResetGameStatics();
  // The process id keeps test runs at the same time out of each other's save.
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm_host_save_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    for (int i = 0; i < 30; ++i) host.Step(1.0 / 60.0);
    // Another program holds the save's write lock while the game quits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "driftholm.db").string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::PlayerPrefs::SetInt("written_at_quit", 7);
    engine::Log::Clear();
    EXPECT_FALSE(host.Quit());
    EXPECT_TRUE(engine::Log::Contains("the game could not be saved", engine::LogLevel::Error));
    EXPECT_FALSE(host.Quit()) << "asked again, the answer stands";
    // The lock goes before the host does: what was pending still reaches the file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  // Opened only after the block has ended and the host is gone, since the pending value is written
  // on its way out.
  auto store = engine::PrefStore::OpenFile(dir / "driftholm.db");
  EXPECT_EQ(store->GetInt("written_at_quit"), 7);
  // Closes the database before its folder is removed.
  store.reset();
  std::filesystem::remove_all(dir);
  driftholm::testing::ResetGameStatics();
}

TEST(GameHost, EachFrameRunsTheWorkHandedToTheMainThread) {
  driftholm::testing::ResetGameStatics();
  {
    GameHost host(GameOptions{});
    host.Step(1.0 / 60.0);
    std::atomic<bool> ran{false};
    std::thread other([&ran] { Vext::Client::MainThreadScheduler::Main().Post([&ran] { ran = true; }); });
    // Once joined, the work has surely been posted, so the flag is false because it waits, not
    // because the thread is late.
    other.join();
    EXPECT_FALSE(ran) << "posted work waits for the main thread";
    host.Step(1.0 / 60.0);
    EXPECT_TRUE(ran);
    bool timed = false;
    Vext::Client::MainThreadScheduler::Main().Schedule(0.5, [&timed] { timed = true; });
    // 20 frames are 0.33 seconds, short of the timer's 0.5; the next 20 bring it to 0.67.
    for (int i = 0; i < 20; ++i) host.Step(1.0 / 60.0);
    EXPECT_FALSE(timed);
    for (int i = 0; i < 20; ++i) host.Step(1.0 / 60.0);
    EXPECT_TRUE(timed) << "its timers run on the frames' time";
  }
  driftholm::testing::ResetGameStatics();
}

TEST(GameHost, TheSummaryShowsTheMissionsTheStarLevelTheGroupsAndTheAnalytics) {
  driftholm::testing::ResetGameStatics();
  {
    GameHost host(GameOptions{});
    for (int i = 0; i < 60 * 8; ++i) host.Step(1.0 / 60.0);
    const nlohmann::json j = host.Summary();
    EXPECT_EQ(j["missions"]["visible"], nlohmann::json({101, 102, 103}));
    EXPECT_TRUE(j["missions"]["claimable"].empty());
    EXPECT_TRUE(j["missions"]["claimed"].empty());
    EXPECT_EQ(j["star"]["level"], 0);
    // Experience is given as a string, unlike the level.
    EXPECT_EQ(j["star"]["exp"], "0");
    EXPECT_EQ(j["abGroups"]["weekly_subscription"], 0);
    for (const char* service : {"GameAnalytics", "ThinkingData", "Firebase", "Facebook", "Adjust"}) {
      EXPECT_GE(j["analytics"][service].get<int>(), 1) << service;
    }
  }
  driftholm::testing::ResetGameStatics();
}
