/*
 * Checks which lines the log keeps, how they are filtered by level and when their text is built.
 * The log's lines, capacity and level are shared by the whole process, so tests that record lines
 * clear it first and put changed settings back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"

using namespace driftholm::engine;

TEST(Log, CapturesLinesWithLevels) {
  Log::Clear();
  Log::Info("hello");
  Log::Error("broken thing");
  EXPECT_TRUE(Log::Contains("broken", LogLevel::Error));
  EXPECT_FALSE(Log::Contains("hello", LogLevel::Warning));
  // The level is a lower bound, so Debug counts both the info and the error line.
  EXPECT_EQ(Log::Count(LogLevel::Debug), 2u);
}

TEST(Log, CapacityDropsOldestLines) {
  Log::Clear();
  Log::SetCapacity(2);
  Log::Info("a");
  Log::Info("b");
  Log::Info("c");
  auto lines = Log::Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.front().text, "b");
  // Without this, later tests would keep only two lines.
  Log::SetCapacity(20000);
}

TEST(Log, LevelNamesOfTheCommandLine) {
  using driftholm::engine::LogLevel;
  using driftholm::engine::ParseLogLevel;
  EXPECT_EQ(ParseLogLevel("debug"), LogLevel::Debug);
  EXPECT_EQ(ParseLogLevel("info"), LogLevel::Info);
  EXPECT_EQ(ParseLogLevel("warn"), LogLevel::Warning);
  EXPECT_EQ(ParseLogLevel("warning"), LogLevel::Warning);
  EXPECT_EQ(ParseLogLevel("error"), LogLevel::Error);
  // Names are case-sensitive, and an unknown one gives no level instead of a default.
  EXPECT_EQ(ParseLogLevel("Error"), std::nullopt);
  EXPECT_EQ(ParseLogLevel(""), std::nullopt);
}

TEST(Log, LinesBelowTheLevelAreNeitherKeptNorBuilt) {
  Log::Clear();
  Log::SetLevel(LogLevel::Info);
  int built = 0;
  // Passed uncalled, so costly text is built only for a line that is kept.
  auto text = [&built] {
    ++built;
    return std::string("built ") + std::to_string(built);
  };
  Log::Debug(text);
  Log::Debug("plain debug");
  EXPECT_EQ(built, 0);
  EXPECT_EQ(Log::Count(LogLevel::Debug), 0u);
  Log::Info(text);
  Log::Error(text);
  EXPECT_EQ(built, 2);
  EXPECT_TRUE(Log::Contains("built 1", LogLevel::Info));
  EXPECT_TRUE(Log::Contains("built 2", LogLevel::Error));
  Log::SetLevel(LogLevel::Debug);
  Log::Debug(text);
  EXPECT_EQ(built, 3);
  // The two debug lines refused earlier do not come back when the level drops.
  EXPECT_EQ(Log::Count(LogLevel::Debug), 3u);
}
