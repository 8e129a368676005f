/*
 * Tests how configuration files become records: DataManager reads a JSON file from the data folder
 * on each call and lays its members over the record's defaults. Each test points the resource
 * folder at a directory of its own, writes files there and reads them back, checking the record
 * and the log together. TryReadObject reports a file that cannot be used as an empty optional,
 * while ReadObject returns the default record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/DataManager.h"

using namespace driftholm;
using engine::Log;
using engine::LogLevel;

namespace {

struct Level {
  int id = 0;
  std::string costType = "Wood";
};
DH_JSON_RECORD(Level, id, costType)

struct SampleConfig {
  // These initial values are what the tests expect for members that a file leaves out or gets
  // wrong.
  int refreshTime = 30;
  float speed = 2;
  std::string name = "raft";
  std::vector<Level> levels;
};
DH_JSON_RECORD(SampleConfig, refreshTime, speed, name, levels)

// A data folder of our own for each test, so the files can be broken at will.
class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = engine::Resources::DataDir();
    // Seed and test name together give each test its own folder.
    dir = std::filesystem::temp_directory_path() /
          ("dh_datamanager_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "GameData");
    engine::Resources::SetDataDir(dir);
    Log::Clear();
  }
  void TearDown() override {
    // The old folder is put back first, so the resource path does not point at a deleted
    // directory.
    engine::Resources::SetDataDir(saved);
    std::filesystem::remove_all(dir);
  }
  // Takes a resource path without its extension, as DataManager does. The folder in the path must
  // exist already; SetUp makes GameData. The stream is closed at the end of the statement, so a
  // read that follows sees the whole text.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(dir / (path + ".json"), std::ios::binary) << text;
  }

  std::filesystem::path saved;
  std::filesystem::path dir;
};

}  // namespace

TEST_F(DataManagerTest, ReadsAFreshRecordOverItsDefaults) {
  // Leaves out refreshTime, name and the first level's costType, and adds a member the record does
  // not have, which is passed over without an error.
  Write("GameData/sample_data", R"({"speed": 5, "levels": [{"id": 3}, {"id": 4, "costType": "Metal"}], "extra": true})");
  DataManager& dm = DataManager::GetInstance();
  EXPECT_EQ(&dm, &DataManager::GetInstance());

  SampleConfig a = dm.ReadObject<SampleConfig>("GameData/sample_data");
  EXPECT_EQ(a.refreshTime, 30);  // not in the file: the constructor's value stays
  EXPECT_FLOAT_EQ(a.speed, 5);
  EXPECT_EQ(a.name, "raft");
  ASSERT_EQ(a.levels.size(), 2u);
  EXPECT_EQ(a.levels[0].costType, "Wood");
  EXPECT_EQ(a.levels[1].costType, "Metal");

  SampleConfig b = dm.ReadObject<SampleConfig>("GameData/sample_data");
  EXPECT_NE(&a, &b);
  EXPECT_EQ(b.levels.size(), a.levels.size());
  a.levels.clear();
  EXPECT_EQ(b.levels.size(), 2u);  // two reads, two records
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// The second file has the same path and another value, so a cached record would still give 1.
TEST_F(DataManagerTest, EveryReadGoesToTheFileAgain) {
  Write("GameData/sample_data", R"({"refreshTime": 1})");
  EXPECT_EQ(DataManager::GetInstance().ReadObject<SampleConfig>("GameData/sample_data").refreshTime, 1);
  Write("GameData/sample_data", R"({"refreshTime": 2})");
  EXPECT_EQ(DataManager::GetInstance().ReadObject<SampleConfig>("GameData/sample_data").refreshTime, 2);
}

TEST_F(DataManagerTest, MissingOrBrokenFilesGiveAnErrorAndNoRecord) {
  Write("GameData/broken", R"({"refreshTime": 5, )");
  // This is valid JSON, but a record needs an object at the top, so it is reported as broken too.
  Write("GameData/not_an_object", R"([1, 2, 3])");
  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"GameData/absent", "configuration 'GameData/absent' is missing"},
      {"GameData/broken", "broken json in GameData/broken"},
      {"GameData/not_an_object", "broken json in GameData/not_an_object"},
      {"../outside", "refused resource path '../outside'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Log::Clear();
    EXPECT_FALSE(DataManager::GetInstance().TryReadObject<SampleConfig>(c.path).has_value());
    EXPECT_TRUE(Log::Contains(c.error, LogLevel::Error));
    // The same path goes through both calls: the first shows the failure, the second hides it
    // behind the defaults.
    SampleConfig r = DataManager::GetInstance().ReadObject<SampleConfig>(c.path);
    EXPECT_EQ(r.refreshTime, 30);  // the default record, never half a file
    EXPECT_TRUE(r.levels.empty());
  }
}

// One bad member does not cost the record: refreshTime stays 30 with an error line, and name is
// still read.
TEST_F(DataManagerTest, AMemberOfTheWrongTypeKeepsItsDefault) {
  Write("GameData/sample_data", R"({"refreshTime": "soon", "name": "ark"})");
  auto r = DataManager::GetInstance().TryReadObject<SampleConfig>("GameData/sample_data");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->refreshTime, 30);
  EXPECT_EQ(r->name, "ark");
  EXPECT_TRUE(Log::Contains("json member 'refreshTime' has the wrong type", LogLevel::Error));
}
