/*
 * Checks the typed preference layer against an in-memory store, following a value from a setter
 * into the store, the per-type mirrors and the key list kept for cloud saving. Save writes the
 * mirrors out as JSON text and Read rebuilds them from it. The last test plants readable and
 * unreadable values straight into the store and checks what the count, mark and first-time readers
 * return, log and set aside. The store pointer and the statics are shared by the whole process, so
 * the fixture replaces them around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
  // The statics are reset while the store still exists, and the current pointer is cleared before
  // the fixture's member destroys that store.
  void TearDown() override {
    PlayerPrefsDictionary::ResetStatics();
    NetPrefs::ResetStatics();
    PrefStore::SetCurrent(nullptr);
  }
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  // It is static because the row lambdas capture nothing and so cannot reach the fixture's own
  // store member.
  static inline PrefStore* store_ = nullptr;  // the store a table row plants into
};
}  // namespace

TEST_F(PrefsDictTest, FloatReadsFromStoreAndMirrorHoldsItsText) {
  PlayerPrefsDictionary::SetFloat("speed", 1.5f);
  EXPECT_FLOAT_EQ(PlayerPrefsDictionary::GetFloat("speed", 0), 1.5f);
  EXPECT_EQ(PlayerPrefsDictionary::Instance().str_float["speed"], "1.5");
}

TEST_F(PrefsDictTest, NoConversionBetweenTypes) {
  PlayerPrefsDictionary::SetString("k", "7");
  // The text "7" would parse as a number, yet the int read returns the default of -1.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("k", -1), -1);
}

TEST_F(PrefsDictTest, WritesMarkKeysForCloudSave) {
  PlayerPrefsDictionary::SetInt("a", 1);
  PlayerPrefsDictionary::SetString("b", "x");
  PlayerPrefsDictionary::SetFloat("a", 2.0f);  // a known key has its type replaced in place
  // Keys and types are parallel lists: "a" keeps position 0 although its type goes from int to
  // float.
  EXPECT_EQ(NetPrefs::Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(NetPrefs::Types(), (std::vector<std::string>{"float", "string"}));
  EXPECT_EQ(store->GetString("net_save_keys"), R"({"Keys":["a","b"],"Type":["float","string"]})");
}

TEST_F(PrefsDictTest, RemoveIntOfAStringKeyLeavesTheIntMirror) {
  PlayerPrefsDictionary::SetInt("n", 3);
  PlayerPrefsDictionary::Save();
  PlayerPrefsDictionary::SetString("s", "v");
  // Removal deletes the key whatever its type, while the int mirror, which never held "s", keeps
  // "n".
  PlayerPrefsDictionary::RemoveInt("s");
  EXPECT_FALSE(PlayerPrefsDictionary::HasKey("s"));
  EXPECT_TRUE(PlayerPrefsDictionary::ContainsInt("n"));
  EXPECT_EQ(store->GetString("PlayerPrefsInt"), R"({"n":3})");
}

TEST_F(PrefsDictTest, MigrationRunsOnce) {
  store->SetInt("old_key", 5);
  // The value is read before its old key is removed. That removal makes HasKey false, which is
  // what stops the second run.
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
  // The "{}" is a marker: a Save that really wrote would replace it with {"i":4}.
  store->SetString("PlayerPrefsInt", "{}");
  PlayerPrefsDictionary::Save();  // nothing to save: the stored text stays as it is
  EXPECT_EQ(store->GetString("PlayerPrefsInt"), "{}");
  store->SetString("PlayerPrefsInt", R"({"i":4})");
  // Dropping the statics empties the mirrors, so the values checked below can only come from the
  // stored text.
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

TEST_F(PrefsDictTest, CountsMarksAndFirstTimeFlagsRefuseWhatTheyCannotRead) {
  // Each row as it may be found in a save, and what each reader makes of it.
  struct Case {
    const char* what;
    std::function<void(const char*)> plant;
    int count;        // GetCount(key, 4, 9)
    bool marked;      // IsMarked
    bool firstTime;   // IsFirstTime
    bool refused;     // one error line, a copy kept aside
  };
  // A missing key gives the count default of 4, while an unreadable one gives the fallback of 9.
  // Unreadable flags lean the other way from missing ones: marked becomes true and first time
  // false, so a damaged save does not replay something as new.
  const Case cases[] = {
      {"missing", [](const char*) {}, 4, false, true, false},
      {"0", [](const char* k) { store_->SetInt(k, 0); }, 0, false, false, false},
      {"1", [](const char* k) { store_->SetInt(k, 1); }, 1, true, true, false},
      {"12 (a count, no flag)", [](const char* k) { store_->SetInt(k, 12); }, 12, true, false, true},
      {"negative", [](const char* k) { store_->SetInt(k, -1); }, 9, true, false, true},
      {"a float", [](const char* k) { store_->SetFloat(k, 1.0f); }, 9, true, false, true},
      {"text", [](const char* k) { store_->SetString(k, "one"); }, 9, true, false, true},
      {"empty", [](const char* k) { store_->SetString(k, ""); }, 9, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts with a fresh store, so keys set aside by one row do not show up in the next.
    // Both pointers must be moved to it before anything is planted or read.
    store = PrefStore::InMemory();
    store_ = store.get();
    PrefStore::SetCurrent(store.get());
    engine::Log::Clear();
    c.plant("count");
    c.plant("mark");
    c.plant("first");
    EXPECT_EQ(PlayerPrefsDictionary::GetCount("count", 4, 9), c.count);
    EXPECT_EQ(PlayerPrefsDictionary::IsMarked("mark"), c.marked);
    EXPECT_EQ(PlayerPrefsDictionary::IsFirstTime("first"), c.firstTime);
    // Read again: still one line per key.
    PlayerPrefsDictionary::IsMarked("mark");
    PlayerPrefsDictionary::IsFirstTime("first");
    const std::size_t lines = engine::Log::Count(engine::LogLevel::Error);
    const std::vector<std::string> aside = store->KeysKeptAside();
    if (!c.refused) {
      EXPECT_EQ(lines, 0u);
      EXPECT_TRUE(aside.empty());
    } else if (std::string(c.what).starts_with("12")) {
      // A count of 12 is a count; as a flag it is no 0 or 1.
      EXPECT_EQ(lines, 2u);
      // "mark" is read before "first" yet is listed after it, so the list follows key order, not
      // the order of refusal.
      EXPECT_EQ(aside, (std::vector<std::string>{"first", "mark"}));
    } else {
      EXPECT_EQ(lines, 3u);
      EXPECT_EQ(aside, (std::vector<std::string>{"count", "first", "mark"}));
    }
  }
}
