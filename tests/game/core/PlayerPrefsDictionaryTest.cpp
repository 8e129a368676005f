#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/net/NetPrefs.h"

using namespace driftholm;
using engine::PrefStore;

namespace {
class PrefsDictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefStore::SetCurrent(store.get());
    PlayerPrefsDictionary::ResetStatics();
    NetPrefs::ResetStatics();
  }
  void TearDown() override {
    PlayerPrefsDictionary::ResetStatics();
    NetPrefs::ResetStatics();
    PrefStore::SetCurrent(nullptr);
  }
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
};
}  // namespace

TEST_F(PrefsDictTest, FloatReadsFromStoreAndMirrorHoldsItsText) {
  PlayerPrefsDictionary::SetFloat("speed", 1.5f);
  EXPECT_FLOAT_EQ(PlayerPrefsDictionary::GetFloat("speed", 0), 1.5f);
  EXPECT_EQ(PlayerPrefsDictionary::Instance().str_float["speed"], "1.5");
}

TEST_F(PrefsDictTest, NoConversionBetweenTypes) {
  PlayerPrefsDictionary::SetString("k", "7");
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("k", -1), -1);
}

TEST_F(PrefsDictTest, WritesMarkKeysForCloudSave) {
  PlayerPrefsDictionary::SetInt("a", 1);
  PlayerPrefsDictionary::SetString("b", "x");
  PlayerPrefsDictionary::SetFloat("a", 2.0f);  // a known key has its type replaced in place
  EXPECT_EQ(NetPrefs::Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(NetPrefs::Types(), (std::vector<std::string>{"float", "string"}));
  EXPECT_EQ(store->GetString("net_save_keys"), R"({"Keys":["a","b"],"Type":["float","string"]})");
}

TEST_F(PrefsDictTest, RemoveIntOfAStringKeyLeavesTheIntMirror) {
  PlayerPrefsDictionary::SetInt("n", 3);
  PlayerPrefsDictionary::Save();
  PlayerPrefsDictionary::SetString("s", "v");
  PlayerPrefsDictionary::RemoveInt("s");
  EXPECT_FALSE(PlayerPrefsDictionary::HasKey("s"));
  EXPECT_TRUE(PlayerPrefsDictionary::ContainsInt("n"));
  EXPECT_EQ(store->GetString("PlayerPrefsInt"), R"({"n":3})");
}

TEST_F(PrefsDictTest, MigrationRunsOnce) {
  store->SetInt("old_key", 5);
  auto migrate = [] {
    if (!PlayerPrefsDictionary::HasKey("old_key")) return false;
    PlayerPrefsDictionary::SetInt("new_key", PlayerPrefsDictionary::GetInt("old_key"));
    PlayerPrefsDictionary::RemoveInt("old_key");
    return true;
  };
  EXPECT_TRUE(migrate());
  EXPECT_FALSE(migrate());
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("new_key"), 5);
}

TEST_F(PrefsDictTest, SaveWritesMirrorsOnceAndReadRebuildsThem) {
  PlayerPrefsDictionary::SetInt("i", 4);
  PlayerPrefsDictionary::SetFloat("f", 0.25f);
  PlayerPrefsDictionary::SetString("s", "hi");
  PlayerPrefsDictionary::Save();
  EXPECT_FALSE(PlayerPrefsDictionary::needSave);
  store->SetString("PlayerPrefsInt", "{}");
  PlayerPrefsDictionary::Save();  // nothing to save: the stored text stays as it is
  EXPECT_EQ(store->GetString("PlayerPrefsInt"), "{}");
  store->SetString("PlayerPrefsInt", R"({"i":4})");
  PlayerPrefsDictionary::ResetStatics();
  PlayerPrefsDictionary::Read();
  auto& d = PlayerPrefsDictionary::Instance();
  EXPECT_EQ(d.str_int["i"], 4);
  EXPECT_EQ(d.str_float["f"], "0.25");
  EXPECT_EQ(d.str_str["s"], "hi");
}

TEST_F(PrefsDictTest, ReadWithNothingStoredOrBrokenTextStartsEmpty) {
  PlayerPrefsDictionary::Read();
  EXPECT_TRUE(PlayerPrefsDictionary::Instance().str_int.empty());
  store->SetString("PlayerPrefsFloat", "not json");
  engine::Log::Clear();
  PlayerPrefsDictionary::Read();
  EXPECT_TRUE(PlayerPrefsDictionary::Instance().str_float.empty());
  EXPECT_TRUE(engine::Log::Contains("PlayerPrefsFloat", engine::LogLevel::Error));
  EXPECT_EQ(store->GetString("PlayerPrefsFloat"), "not json");  // kept, never overwritten on read
}
