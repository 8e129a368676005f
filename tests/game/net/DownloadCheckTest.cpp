// The download check over the game's own key families: what the game could not read or use, what
// would pay a reward, and what it never uploads, refuse a download whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SavedKeys.h"
#include "game/net/NetPrefs.h"
#include "support/GameFixture.h"

namespace driftholm::net {
namespace {

using engine::Log;
using engine::LogLevel;

// Keys and values pair up by position: Wood_1 goes with [0,300] and Diamond with [0,12].
const std::string kWallet = R"({"keys":["Wood_1","Diamond"],"values":[{"value":[0,300]},{"value":[0,12]}]})";
const std::string kRoster =
    R"({"curSurvivors":[],"worldSurvivors":[{"worldId":1,"survivorIds":[{"survivorId":1,"uniqueId":5},)"
    R"({"survivorId":2,"uniqueId":6}]}],"curSurvivorValues":[]})";

class DownloadCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    NetPrefs::SetStore(&store);
    NetPrefs::SetAppliedHook(nullptr);
    // The local save already holds every key that kGood writes, with different values, so an
    // applied item can be told from an untouched one.
    store.SetString("data_center", kWallet);
    store.SetString("SurvivorSaveData", kRoster);
    store.SetInt("Unit_1_100101", 3);
    store.SetInt("Diamond_Count", 2);
    store.SetFloat("Wood_1", 300.0f);
    Log::Clear();
  }
  // NetPrefs keeps a pointer to the fixture's store, which is destroyed after this, so the pointer
  // must be dropped first.
  void TearDown() override { NetPrefs::SetStore(nullptr); }
  // Error lines that name `key`.
  static int LinesNaming(const std::string& key) {
    int n = 0;
    for (const auto& line : Log::Lines()) n += line.level == LogLevel::Error && line.text.find(key) != std::string::npos;
    return n;
  }
  MemoryPrefStore store;
};

// Good items, fit for the local save above.
const std::vector<SaveData> kGood = {
    {"data_center", "string", R"({"keys":["Wood_1"],"values":[{"value":[0,900]}]})"},
    {"SurvivorSaveData", "string", R"({"worldSurvivors":[{"worldId":1,"survivorIds":[{"survivorId":3,"uniqueId":7}]}]})"},
    {"Unit_1_100101", "int", "4"},
    {"Diamond_Count", "int", "3"},
    {"Wood_1", "float", "900"},
};

// Each bad item is sent twice, alone and in the middle of a good download. Either way SetSave must
// return false, leave the store exactly as it was, commit nothing, and log one line for the bad
// key and one for the refusal.
TEST_F(DownloadCheck, AnItemTheGameCouldNotReadOrUseRefusesTheDownloadWhole) {
  struct Case {
    const char* what;
    SaveData item;
  };
  // The rows go from text that cannot be parsed, through values out of range or of the wrong type,
  // to keys that are refused whatever they carry. The value 2 for director_level1 is an example of
  // the last kind: it looks plausible, but the key itself is not accepted.
  const Case cases[] = {
      {"garbage in the wallet", {"data_center", "string", "garbage"}},
      {"a truncated wallet", {"data_center", "string", kWallet.substr(0, kWallet.size() / 2)}},
      {"a wallet with a broken amount", {"data_center", "string", R"({"keys":["Wood_1"],"values":[{"value":"lots"}]})"}},
      {"an empty wallet text", {"data_center", "string", ""}},
      {"garbage in the roster", {"SurvivorSaveData", "string", "garbage"}},
      {"a truncated roster", {"SurvivorSaveData", "string", kRoster.substr(0, 40)}},
      {"a roster member of the wrong type", {"SurvivorSaveData", "string", R"({"worldSurvivors":"many"})"}},
      {"a roster with a unique id out of range", {"SurvivorSaveData", "string", R"({"worldSurvivors":[{"worldId":1,"survivorIds":[{"survivorId":1,"uniqueId":5000}]}]})"}},
      {"a level above any table", {"Unit_1_100101", "int", "99999"}},
      {"a negative level", {"Building_1_10", "int", "-2"}},
      {"a recruit counter below its floor", {"Diamond_Count", "int", "0"}},
      {"a switch out of range", {"Audio", "int", "7"}},
      {"a negative room", {"Wood_1", "float", "-5"}},
      {"a pile that is no number", {"FloatingObjectWoodPileCount", "string", "12a"}},
      {"a director level out of range", {"director_level1", "int", "5000"}},
      {"a wallet of another type", {"data_center", "int", "5"}},
      {"a pending offline reward", {"offline_reward_pending_seconds1", "int", "86400"}},
      {"a once-only mark", {"first_init_world_1", "int", "1"}},
      {"a claim mark", {"1_3_Index", "int", "-1"}},
      {"a time-away stamp", {"last_update_time_stamp1", "string", "0"}},
      {"an owned product", {"product_no_ads", "int", "1"}},
      {"another owned product", {"product_income_manager", "int", "1"}},
      {"a key written straight to the store", {"director_level1", "int", "2"}},
      {"the current world", {"Now_World", "int", "1"}},
      {"a key the game never saves", {"gold_cheat", "int", "1000000"}},
  };
  // One snapshot serves all rows, because no refused download may change it.
  const auto before = store.values;
  for (const Case& c : cases) {
    // The step equals the size of kGood, so the loop runs for 0 and for 5. The first pass sends
    // the bad item alone, the second adds the good ones.
    for (std::size_t at = 0; at <= kGood.size(); at += kGood.size()) {
      SCOPED_TRACE(std::string(c.what) + (at == 0 ? ", alone" : ", among good items"));
      std::vector<SaveData> items;
      if (at > 0) items = kGood;
      // For 5 the index is 2, so two good items come before the bad one. Code that applied items
      // while checking them would already have written those two.
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(at / 2), c.item);
      Log::Clear();
      EXPECT_FALSE(NetPrefs::SetSave(items));
      EXPECT_EQ(store.values, before) << "the saved state is untouched";
      EXPECT_EQ(store.saves, 0);
      // Some rows reuse a key that kGood also carries, such as data_center. There is still one
      // line, because the good item with that key is not reported.
      EXPECT_EQ(LinesNaming(*c.item.Key), 1);
      EXPECT_TRUE(Log::Contains("云存档未应用，本地存档保持不变", LogLevel::Error));
    }
  }
  // The good items alone still come down, in one commit.
  EXPECT_TRUE(NetPrefs::SetSave(kGood));
  // Five items, one commit. The count was 0 until now, since neither the setters in SetUp nor the
  // refused downloads commit.
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(store.GetInt("Unit_1_100101", 0), 4);
  // The downloaded text replaces the local one and is not merged with it: Diamond, which the local
  // wallet had, is gone.
  EXPECT_EQ(store.GetString("data_center", ""), *kGood[0].Value);
}

TEST_F(DownloadCheck, ProtectedKeysAreNeverUploaded) {
  for (const char* key : {"offline_reward_pending_seconds1", "first_init_world_1", "product_no_ads", "1_3_Index",
                          "UnlockDiamondUnit100901", "game_login_day"}) {
    store.SetInt(key, 1);
    // This call takes just the key and marks it as changed, so the value has to be in the store
    // beforehand.
    NetPrefs::SetInt(key);
  }
  store.SetString("last_update_time_stamp1", "1700000000");
  NetPrefs::SetString("last_update_time_stamp1");
  store.SetInt("Unit_1_100101", 5);
  NetPrefs::SetInt("Unit_1_100101");
  // Seven protected keys were marked before the ordinary one, and none of them entered the list of
  // changed keys.
  EXPECT_EQ(NetPrefs::SaveValue().Keys, std::vector<std::string>{"Unit_1_100101"});
  NetPrefs::UpSavePre();
  const auto items = NetPrefs::GetLocalSave();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(*items[0].Key, "Unit_1_100101");
}

TEST(SavedKeyPatterns, DigitsAndNames) {
  struct Case {
    const char* pattern;
    const char* key;
    bool matches;
  };
  // {n} takes one or more digits and {s} one or more characters, which may include underscores:
  // "Ads_Double" fits {s}, while the empty start of "_Number_1" does not. The whole key has to
  // match, so "Unit_1_2_3" and "1_3_Index2" fail.
  const Case cases[] = {
      {"Unit_{n}_{n}", "Unit_1_100101", true},   {"Unit_{n}_{n}", "Unit_1_", false},
      {"Unit_{n}_{n}", "Unit_x_1", false},       {"Unit_{n}_{n}", "Unit_1_2_3", false},
      {"{s}_Number_{n}", "Ads_Double_Number_1", true}, {"{s}_Number_{n}", "_Number_1", false},
      {"{n}_{n}_Index", "1_3_Index", true},      {"{n}_{n}_Index", "1_3_Index2", false},
      {"data_center", "data_center", true},      {"data_center", "data_centre", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SavedKeys::Matches(c.pattern, c.key), c.matches) << c.pattern << " " << c.key;
}

// What the game itself uploads after playing comes down again: every key it writes through the
// preference wrapper belongs to a family that takes the value it wrote.
class OwnUpload : public driftholm::testing::WorldFixture {};

TEST_F(OwnUpload, TheGamesOwnUploadPassesTheDownloadCheck) {
  NetPrefs::SetStore(nullptr);  // the engine's store, as in the game
  StartWorld();
  auto* gm = GameManager::Instance();
  gm->AddResource(ResourcesType::Wood, Currency(5000), "test");
  gm->AddResource(ResourcesType::Diamond, Currency(50), "test");
  // Lets the running game write its own keys, in addition to those changed by the two resources
  // added above.
  Frames(60 * 60);
  NetPrefs::UpSavePre();
  const auto items = NetPrefs::GetLocalSave();
  // With an empty upload the loop below would pass without checking anything.
  ASSERT_GT(items.size(), 10u);
  for (const SaveData& item : items) {
    // Checked one by one before SetSave, so that a failure names the key and value at odds with
    // the check instead of a whole refused download.
    EXPECT_EQ(SavedKeys::CheckDownload(*item.Key, *item.Type, *item.Value), "") << *item.Key << " = " << *item.Value;
  }
  Log::Clear();
  EXPECT_TRUE(NetPrefs::SetSave(items));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace driftholm::net
