// A played save in which one row of a once-only mark or a progress key is corrupt, started again:
// the game pays nothing it has paid already, keeps the row it could not read aside and says so in
// one line, for every such key the start of a world reads and every way a row can be broken.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/world/WorldScenes.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;
using driftholm::engine::PrefStore;

namespace corrupt_row_scenario {

namespace {

using Value = std::variant<int, float, std::string>;
using Save = std::map<std::string, Value>;

Save Contents(const PrefStore& store) {
  Save out;
  for (const auto& key : store.Keys()) {
    switch (store.TypeOf(key)) {
      case engine::PrefType::Int: out[key] = store.GetInt(key); break;
      case engine::PrefType::Float: out[key] = store.GetFloat(key); break;
      default: out[key] = store.GetString(key); break;
    }
  }
  return out;
}

void Put(PrefStore& store, const std::string& key, const Value& v) {
  if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
  else if (const float* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
  else store.SetString(key, std::get<std::string>(v));
}

// What a start has paid and restored, to hold against the start of the intact save.
struct Outcome {
  std::map<std::string, int> wallet;
  int survivors = 0;
  int pendingOffline = 0;
  int directorLevel = 0;
  int unitLevel = 0;
  std::vector<std::string> errorLines;
  std::vector<std::string> keptAside;
  std::string walletBackup, rosterBackup;
};

constexpr int kUnit = 100101;
const LocalDateTime kStart(2024, 6, 3, 18, 0, 0);

// Starts world 1 on `save` and plays three seconds.
Outcome Play(const Save& save) {
  driftholm::testing::ResetGameStatics();
  Clock::SetNow(kStart);
  engine::Random::Seed(7);
  auto store = PrefStore::InMemory();
  for (const auto& [key, value] : save) Put(*store, key, value);
  store->Commit();
  PrefStore::SetCurrent(store.get());
  engine::Log::Clear();
  Outcome o;
  {
    auto rt = std::make_unique<engine::Runtime>();
    RegisterWorldScenes();
    rt->LoadSceneAsync("Scene_1");
    for (int i = 0; i < 600 && !LoadingManager::isLoadSceneFinish; ++i) rt->StepFrame(1.0 / 60.0);
    EXPECT_TRUE(LoadingManager::isLoadSceneFinish);
    for (int i = 0; i < 180; ++i) {
      Clock::Advance(1.0 / 60.0);
      rt->StepFrame(1.0 / 60.0);
    }
    for (const char* name : {"Wood", "Metal", "Food", "Diamond", "Coin", "Gear"}) o.wallet[name] = G::dc().GetItemInt(name);
    o.survivors = static_cast<int>(SurvivorManager::Instance()->GetSurvivors(1).size());
    o.pendingOffline = GameTimeManager::Instance()->PendingOfflineSeconds();
    o.directorLevel = DirectorManager::Instance()->GetDiretorLevel(1);
    o.unitLevel = UpgradeManager::Instance()->GetUnitLevel(kUnit);
    for (const auto& line : engine::Log::Lines())
      if (line.level == engine::LogLevel::Error) o.errorLines.push_back(line.text);
  }
  store->Commit();
  o.keptAside = store->KeysKeptAside();
  o.walletBackup = store->GetString("data_center_unreadable", "");
  o.rosterBackup = store->GetString(SurvivorManager::kBrokenSaveKey, "");
  PrefStore::SetCurrent(nullptr);
  driftholm::testing::ResetGameStatics();
  return o;
}

// A save after a first session, with progress in every key the table breaks.
const Save& PlayedSave() {
  static const Save save = [] {
    driftholm::testing::ResetGameStatics();
    Clock::SetNow(kStart.AddSeconds(-3600));
    auto store = PrefStore::InMemory();
    PrefStore::SetCurrent(store.get());
    {
      auto rt = std::make_unique<engine::Runtime>();
      RegisterWorldScenes();
      rt->LoadSceneAsync("Scene_1");
      for (int i = 0; i < 600 && !LoadingManager::isLoadSceneFinish; ++i) rt->StepFrame(1.0 / 60.0);
      GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(40), "test");
      for (int i = 0; i < 600; ++i) rt->StepFrame(1.0 / 60.0);
    }
    store->Commit();
    PrefStore::SetCurrent(nullptr);
    Save s = Contents(*store);
    // Progress as a longer session leaves it.
    s["Unit_1_" + std::to_string(kUnit)] = 6;
    s["director_level1"] = 2;
    s["director_exp1"] = 3;
    s["Diamond_Count"] = 3;
    s["SurvivorCount"] = 2;
    s["Free_Count"] = 1;
    s["Survivors_AdsSave"] = 2;
    s["Survivors_RoundSave"] = 1;
    s["noviceGuidanceIndex_1"] = NoviceGuidance::kFinishedIndex;
    s["noviceGuidance_1"] = 1;
    s[std::string(GameTimeManager::kPendingOfflineKey) + "1"] = 1800;
    driftholm::testing::ResetGameStatics();
    return s;
  }();
  return save;
}

const Outcome& Intact() {
  static const Outcome o = Play(PlayedSave());
  return o;
}

struct Break {
  const char* what;
  Value intRow, stringRow;  // the broken row in place of an int key, or of a text key
};
const Break kBreaks[] = {
    {"of another type", 1.5f, 7},
    {"text", std::string("twelve"), std::string("twelve")},
    {"negative", -1, std::string("-1")},
    {"empty", std::string(""), std::string("")},
};

// The once-only marks and progress keys a world's start reads.
const char* const kKeys[] = {
    "first_init_world_1", "offline_reward_pending_seconds1", "noviceGuidance_1", "noviceGuidanceIndex_1",
    "data_center", "SurvivorSaveData", "Unit_1_100101", "director_level1", "director_exp1", "Diamond_Count",
    "SurvivorCount", "Free_Count", "Survivors_AdsSave", "Survivors_RoundSave", "s_day_time", "s_all_time",
    "game_login_day",
};

class CorruptRow : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(CorruptRow, NothingIsPaidTwiceTheRowIsKeptAsideAndOneLineSaysSo) {
  const std::string key = kKeys[std::get<0>(GetParam())];
  const Break& b = kBreaks[std::get<1>(GetParam())];
  SCOPED_TRACE(key + " " + b.what);
  const Save& played = PlayedSave();
  ASSERT_TRUE(played.count(key)) << "the played save holds the key";
  const bool text = std::holds_alternative<std::string>(played.at(key));
  Save broken = played;
  broken[key] = text ? b.stringRow : b.intRow;
  const Outcome& intact = Intact();
  const Outcome o = Play(broken);

  for (const auto& [name, amount] : o.wallet) EXPECT_LE(amount, intact.wallet.at(name)) << name;
  EXPECT_LE(o.survivors, intact.survivors);
  EXPECT_LE(o.pendingOffline, intact.pendingOffline);
  EXPECT_LE(o.directorLevel, intact.directorLevel);
  EXPECT_LE(o.unitLevel, intact.unitLevel);

  std::vector<std::string> naming;
  for (const auto& line : o.errorLines)
    if (line.find(key) != std::string::npos) naming.push_back(line);
  EXPECT_EQ(naming.size(), 1u) << ::testing::PrintToString(naming);

  // Aside: the store's side table, or the text key the wallet and the roster keep their own in.
  const Value& row = broken.at(key);
  const bool inTable = std::find(o.keptAside.begin(), o.keptAside.end(), key) != o.keptAside.end();
  const std::string* rowText = std::get_if<std::string>(&row);
  const bool inBackup = rowText && !rowText->empty() &&
                        ((key == "data_center" && o.walletBackup == *rowText) ||
                         (key == "SurvivorSaveData" && o.rosterBackup == *rowText));
  EXPECT_TRUE(inTable || inBackup) << "the row is kept aside";
}

INSTANTIATE_TEST_SUITE_P(Saves, CorruptRow,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kKeys)),
                                            ::testing::Range<std::size_t>(0, std::size(kBreaks))));

}  // namespace

}  // namespace corrupt_row_scenario
