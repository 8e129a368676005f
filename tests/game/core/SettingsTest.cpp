/*
 * Checks how Settings combines the data folder's settings.json with an optional developer.json in
 * the save folder. Each test gets a temporary folder, writes the files it needs there, calls Load
 * or Get, and reads the resulting values and the log. Settings and the data folder path are
 * process-wide, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/Settings.h"

using namespace driftholm;
using engine::Log;
using engine::LogLevel;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Settings::Reset();
    previousDir_ = engine::Resources::DataDir();
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    root_ = std::filesystem::temp_directory_path() /
            ("driftholm_settings_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "save");
  }
  // The data folder is pointed back before the temporary one is deleted, so it never names a
  // removed path.
  void TearDown() override {
    Settings::Reset();
    engine::Resources::SetDataDir(previousDir_);
    std::filesystem::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  void WriteDeveloperFile(const std::string& text) { std::ofstream(root_ / "save" / "developer.json") << text; }
  // A data folder of the test's own whose settings name dummy services.
  void UseDummySettings() {
    std::filesystem::create_directories(root_ / "data");
    std::ofstream(root_ / "data" / "settings.json")
        << R"({"ads": {"adRewarded": "unit-a", "adRewarded2": "unit-b"}, "analytics": {"thinkingDataAppId": "app-1"},
               "developer": {"debugPanel": false, "deviceName": ""}})";
    engine::Resources::SetDataDir(root_ / "data");
  }

  std::filesystem::path previousDir_;
  std::filesystem::path root_;
};

}  // namespace

// An empty deviceName must match no device, not even one that reports an empty name. The absent
// developer file is normal and must not log a warning.
TEST_F(SettingsTest, ShippedSettingsKeepDeveloperBehaviourOff) {
  const Settings& s = Settings::Load(root_ / "save");  // no developer file there
  EXPECT_FALSE(s.developer.debugPanel);
  EXPECT_TRUE(s.developer.deviceName.empty());
  EXPECT_FALSE(s.IsDeveloperDevice(""));
  EXPECT_FALSE(s.IsDeveloperDevice("123-ABC"));
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(SettingsTest, ServicesTakeTheirIdsFromTheDataFolder) {
  UseDummySettings();
  const Settings& s = Settings::Load(root_ / "save");
  EXPECT_EQ(s.ads.adRewarded, "unit-a");
  EXPECT_EQ(s.ads.adRewarded2, "unit-b");
  EXPECT_EQ(s.analytics.thinkingDataAppId, "app-1");
}

// Load is never called here, so the first Get has to read the files itself; later calls return the
// same object.
TEST_F(SettingsTest, GetLoadsOnFirstUse) {
  UseDummySettings();
  EXPECT_EQ(Settings::Get().ads.adRewarded, "unit-a");
  EXPECT_EQ(&Settings::Get(), &Settings::Get());
}

// The ads entry in the developer file is ignored with a warning, leaving unit-a in place. Device
// names are compared with case, so 123-abc is no match.
TEST_F(SettingsTest, DeveloperFileOverridesOnlyTheDeveloperSection) {
  UseDummySettings();
  WriteDeveloperFile(R"({"developer": {"debugPanel": true, "deviceName": "123-ABC"}, "ads": {"adRewarded": "other"}})");
  const Settings& s = Settings::Load(root_ / "save");
  EXPECT_TRUE(s.developer.debugPanel);
  EXPECT_TRUE(s.IsDeveloperDevice("123-ABC"));
  EXPECT_FALSE(s.IsDeveloperDevice("123-abc"));
  EXPECT_EQ(s.ads.adRewarded, "unit-a");
  EXPECT_TRUE(Log::Contains("only the developer section is read", LogLevel::Warning));
}

TEST_F(SettingsTest, DeveloperFileMayGiveOneSwitch) {
  WriteDeveloperFile(R"({"developer": {"deviceName": "456-XYZ"}})");
  const Settings& s = Settings::Load(root_ / "save");
  EXPECT_FALSE(s.developer.debugPanel);
  EXPECT_TRUE(s.IsDeveloperDevice("456-XYZ"));
}

TEST_F(SettingsTest, BrokenFilesLogAndKeepDefaults) {
  struct Case {
    const char* developerFile;
    const char* logged;
  };
  // The rows go from the outside in: text cut off, a root that is no object, a section that is no
  // object, then fields of the wrong type. In the last row the list is fine but the password is a
  // number.
  const Case cases[] = {
      {R"({"developer": {"debugPanel": tru)", "broken json"},
      {R"([1, 2])", "is not a json object"},
      {R"({"developer": "on"})", "is not an object"},
      {R"({"developer": {"debugPanel": "yes"}})", "debugPanel"},
      {R"({"developer": {"gmPasswords": "secret"}})", "gmPasswords"},
      {R"({"developer": {"gmPasswords": [{"type": "gmTickets", "password": 7}]}})", "gmPasswords"},
  };
  UseDummySettings();
  for (const auto& c : cases) {
    // Two rows look for the same gmPasswords text, so an older line must not answer for the later
    // one.
    Log::Clear();
    WriteDeveloperFile(c.developerFile);
    const Settings& s = Settings::Load(root_ / "save");
    EXPECT_FALSE(s.developer.debugPanel) << c.developerFile;
    EXPECT_FALSE(s.developer.gmPasswords.has_value()) << c.developerFile;
    EXPECT_TRUE(s.developer.deviceName.empty()) << c.developerFile;
    // A bad developer file must not cost the values already taken from the data folder.
    EXPECT_EQ(s.ads.adRewarded, "unit-a") << c.developerFile;
    EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Error)) << c.developerFile;
  }
}

TEST_F(SettingsTest, MissingSettingsFileLogsAndLeavesServicesUnset) {
  // The folder holds only the empty save directory, so there is no settings.json to find.
  engine::Resources::SetDataDir(root_);  // a data folder without settings
  const Settings& s = Settings::Load({});
  EXPECT_TRUE(Log::Contains("missing settings", LogLevel::Error));
  EXPECT_TRUE(s.ads.adRewarded.empty());
  EXPECT_FALSE(s.developer.debugPanel);
}
