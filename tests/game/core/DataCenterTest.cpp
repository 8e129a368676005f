/*
 * Tests the wallet: amounts filed under a name and a world, the JSON text they are saved as, and
 * the moment that text reaches the preference store. The fixture makes an in-memory store current,
 * and Fresh() drops the wallet and loads a new one from that store, so a second Fresh() stands for
 * a restart. A change marks the wallet dirty, and a commit, called directly or by a runtime frame,
 * writes the text under "data_center". The kill test does the same across processes, with a file
 * store written by a forked child and read again by the parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/core/G.h"
#include "game/core/CurrentWorld.h"
#include "game/world/WorldScenes.h"
#include "support/GameFixture.h"

using namespace driftholm;
using engine::PrefStore;

namespace {
class DataCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefStore::SetCurrent(store.get());
    driftholm::testing::ResetGameStatics();
    SetActiveWorld(1);
  }
  void TearDown() override {
    // The statics go while the store is still current, because a wallet that goes writes its
    // uncommitted changes there. The pointer is cleared next, so nothing current points at the
    // store once the fixture destroys it.
    driftholm::testing::ResetGameStatics();
    PrefStore::SetCurrent(nullptr);
  }
  // The load reads whatever the current store holds, including what the dropped wallet wrote on
  // its way out. A reference from an earlier call belongs to the dropped wallet, so take the
  // returned one instead.
  DataCenter& Fresh() {
    G::ResetForTests();
    G::dc().Load();
    return G::dc();
  }
  // A member initializer runs before SetUp, so SetCurrent gets a live store, and gtest builds a
  // new fixture for each test, so no saved text passes from one test to the next.
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
};
}  // namespace

// World 0 in a call means the active world: 100 wood goes to Wood_2 while world 2 is active, and
// the explicit 1 files 5 under Wood_1. Diamond has no suffix, so 3 from world 2 and 4 from world 1
// add up to 7. Keys keep the order in which they were first added.
TEST_F(DataCenterTest, WorldBoundNamesGetTheWorldSuffix) {
  auto& dc = Fresh();
  SetActiveWorld(2);
  dc.AddItem("Wood", Currency(100), 0);
  dc.AddItem("Wood", Currency(5), 1);
  dc.AddItem("Diamond", Currency(3), 0);
  SetActiveWorld(1);
  dc.AddItem("Diamond", Currency(4), 0);
  EXPECT_EQ(dc.GetItemInt("Wood", 2), 100);
  EXPECT_EQ(dc.GetItemInt("Wood", 1), 5);
  EXPECT_EQ(dc.GetItemInt("Diamond"), 7);
  EXPECT_EQ(dc.keys(), (std::vector<std::string>{"Wood_2", "Wood_1", "Diamond"}));
  EXPECT_EQ(DataCenter::RealityKey("Wood_2", 1), "Wood_2");  // applying the rule twice changes nothing
}

// A payment of 50 from 30 is refused whole, not taken down to zero, and leaves the dirty flag
// down, so the second commit has nothing to write.
TEST_F(DataCenterTest, ShortPaymentChangesNothingAndWritesNothing) {
  auto& dc = Fresh();
  dc.AddItem("Wood", Currency(30));
  store->Commit();  // the frame's commit writes the wallet
  std::string saved = store->GetString("data_center");
  // Without this, the last comparison could pass with two empty strings.
  ASSERT_FALSE(saved.empty());
  EXPECT_FALSE(dc.UseItem("Wood", Currency(50)));
  EXPECT_FALSE(dc.dirty());
  store->Commit();
  EXPECT_EQ(dc.GetItemInt("Wood"), 30);
  EXPECT_EQ(store->GetString("data_center"), saved);
}

// Asking for the amount's text gives "0" without making an entry, while GetItems makes the missing
// entry and returns a reference into the wallet.
TEST_F(DataCenterTest, FreshInstallAndSharedAmounts) {
  auto& dc = Fresh();
  EXPECT_EQ(dc.GetItemAmountText("Wood"), "0");
  EXPECT_FALSE(dc.HasEntry("Wood_1"));
  Currency& wood = dc.GetItems("Wood");
  EXPECT_TRUE(dc.HasEntry("Wood_1"));
  wood.Add(Currency(12));
  EXPECT_EQ(dc.GetItemAmountText("Wood"), "12");  // the stored amount itself was changed
}

TEST_F(DataCenterTest, ANameFollowsTheWorldAndAWalletReadAgainOrCleared) {
  auto& dc = Fresh();
  dc.AddItem("Wood", Currency(5));
  SetActiveWorld(2);
  EXPECT_EQ(dc.GetItemInt("Wood"), 0);  // world 2's own wood
  dc.AddItem("Wood", Currency(7));
  // World 2 ends at 7 - 2 = 5, the same figure as world 1, so the two reads below agree though
  // they come from separate entries.
  EXPECT_TRUE(dc.UseItem("Wood", Currency(2)));
  SetActiveWorld(1);
  EXPECT_EQ(dc.GetItemInt("Wood"), 5);
  EXPECT_EQ(dc.GetItemInt("Wood", 2), 5);
  EXPECT_TRUE(dc.HasEnoughItems("Wood", Currency(5)));
  // Read back from the store: the new entries are the ones changed.
  dc.Load();
  dc.AddItem("Wood", Currency(1));
  EXPECT_EQ(dc.GetItemInt("Wood"), 6);
  // Nothing commits here: dropping the wallet inside Fresh() writes the 6 that the new one reads.
  EXPECT_EQ(Fresh().GetItemInt("Wood"), 6);
  auto& again = G::dc();
  again.GetItems("Wood");
  // After the clear the name must get a new entry: the 3 lands on zero, and the key is listed
  // once.
  again.ClearItems();
  EXPECT_EQ(again.GetItemInt("Wood"), 0);
  again.AddItem("Wood", Currency(3));
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"Wood_1"}));
  EXPECT_EQ(again.GetItemAmountText("Wood"), "3");
  again.CleanItem("Wood");
  EXPECT_EQ(again.GetItemInt("Wood"), 0);
}

// The amounts cover 2 M and 500 K in one entry and a part below one in another. Equal text after
// the reload shows that neither digits nor key order were lost.
TEST_F(DataCenterTest, SaveAndLoadKeepGroupsAndOrder) {
  auto& dc = Fresh();
  dc.AddItem("Food", Currency(2500000));
  dc.AddItem("Diamond", Currency(7));
  dc.AddItem("Wood", Currency(1.5f));
  std::string text = dc.ToJsonText();
  auto& again = Fresh();
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"Food_1", "Diamond", "Wood_1"}));
  EXPECT_EQ(again.ToJsonText(), text);
  EXPECT_EQ(again.GetItemAmountString("Wood"), "1.5");
}

namespace {

struct WalletName {
  std::string name;
  int world;
};

// The wallet's text as the JSON library writes it, from the wallet's entries: `names` says which
// name and world each storage key stands for.
std::string LibraryText(DataCenter& dc, const std::vector<WalletName>& names) {
  nlohmann::json keys = nlohmann::json::array();
  nlohmann::json values = nlohmann::json::array();
  for (const auto& key : dc.keys()) {
    // Works backwards from a storage key to a name and world by applying RealityKey to each
    // candidate, since GetItems takes the name and world rather than the key.
    const auto it = std::find_if(names.begin(), names.end(),
                                 [&](const WalletName& n) { return DataCenter::RealityKey(n.name, n.world) == key; });
    // ADD_FAILURE works in a function that returns a value, where ASSERT macros do not compile.
    // Skipping the key in both arrays keeps keys[i] and values[i] paired.
    if (it == names.end()) {
      ADD_FAILURE() << "the test does not know the key " << key;
      continue;
    }
    keys.push_back(key);
    values.push_back(dc.GetItems(it->name, it->world));
  }
  nlohmann::json j;
  j["keys"] = std::move(keys);
  j["values"] = std::move(values);
  return j.dump();
}

}  // namespace

// The saved text is kept and made again only where the wallet changed: after every kind of
// change it is the text the JSON library writes, byte for byte, and the store holds it after the
// frame's commit.
TEST_F(DataCenterTest, TheSavedTextFollowsEveryKindOfChange) {
  auto& dc = Fresh();
  // Each name and world used by a step below must be listed here, or LibraryText reports its key
  // as unknown. Diamond's world makes no difference, as its key has no suffix.
  const std::vector<WalletName> names = {{"Wood", 1},   {"Wood", 2},          {"Diamond", 1}, {"Food", 1},
                                         {"Metal", 1},  {"say \"hi\"\n\t", 1}, {"木材", 1}};
  // The steps build on each other: every one changes the wallet left by those before it, so their
  // order is part of the test. The change through a held amount goes past the wallet's own
  // methods, and the saved text must still pick it up.
  const struct {
    const char* change;
    std::function<void()> apply;
  } steps[] = {
      {"nothing yet", [] {}},
      {"a first key", [&] { dc.AddItem("Wood", Currency(5)); }},
      {"a shared key", [&] { dc.AddItem("Diamond", Currency(3)); }},
      {"an amount over many groups", [&] { dc.AddItem("Wood", Currency("123456789012345")); }},
      {"a spend", [&] { EXPECT_TRUE(dc.UseItem("Wood", Currency(1.5f))); }},
      {"a change through a held amount", [&] { dc.GetItems("Diamond").Add(Currency(40)); }},
      {"a key of another world", [&] { dc.AddItem("Wood", Currency(7), 2); }},
      {"names the writer escapes", [&] {
         // Quotes, a newline and a tab have to be escaped in the JSON text, and the second name
         // holds characters of several bytes.
         dc.AddItem("say \"hi\"\n\t", Currency(1));
         dc.AddItem("木材", Currency(2));
       }},
      {"one amount cleaned", [&] { dc.CleanItem("Wood"); }},
      {"every amount cleaned, then a gain", [&] {
         dc.CleanAllItem();
         dc.AddItem("Food", Currency(9));
       }},
      {"read again from the store, then a gain", [&] {
         store->Commit();
         dc.Load();
         dc.AddItem("Food", Currency(1));
       }},
      {"cleared, then a gain", [&] {
         dc.ClearItems();
         dc.AddItem("Metal", Currency(4));
         dc.AddItem("Wood", Currency(8));
       }},
      {"a longer group table", [&] {
         // The wallet's entries are untouched here, yet the text is compared again under the new
         // table. A failed ASSERT leaves just this lambda, and the loop goes on.
         ASSERT_TRUE(Currency::SetUnit({".1", "1", "K", "M", "B", "T", "aa", "bb", "cc", "dd", "ee", "ff"}));
       }},
      {"a gain under it", [&] { dc.AddItem("Metal", Currency(3, "ff")); }},
  };
  for (const auto& step : steps) {
    step.apply();
    const std::string expected = LibraryText(dc, names);
    EXPECT_EQ(dc.ToJsonText(), expected) << "after " << step.change;
    // Some steps, such as the one that does nothing, need not leave the wallet dirty, and a clean
    // wallet is not written at the commit.
    dc.MarkDirty();
    store->Commit();
    EXPECT_EQ(store->GetString("data_center"), expected) << "after " << step.change;
  }
  // The unit table is shared by the whole process, so later tests would otherwise run with the
  // longer one.
  Currency::ResetUnit();
}

// The first text is valid JSON with an amount that cannot be read, the second is not JSON at all.
// Both leave an empty wallet and a copy of the text, and the second copy takes the next numbered
// name so that the first stays whole.
TEST_F(DataCenterTest, UnreadableWalletIsKeptAsideAndNeverOverwritten) {
  store->SetString("data_center", "{\"keys\":[\"Wood_1\"],\"values\":[{\"value\":\"oops\"}]}");
  engine::Log::Clear();
  auto& dc = Fresh();
  EXPECT_TRUE(dc.keys().empty());
  EXPECT_EQ(store->GetString("data_center_unreadable"),
            "{\"keys\":[\"Wood_1\"],\"values\":[{\"value\":\"oops\"}]}");
  EXPECT_TRUE(engine::Log::Contains("kept under data_center_unreadable", engine::LogLevel::Error));
  dc.AddItem("Wood", Currency(1));
  store->Commit();  // the frame ends with the wallet written
  store->SetString("data_center", "not json at all");
  Fresh();
  EXPECT_EQ(store->GetString("data_center_unreadable_2"), "not json at all");
  EXPECT_EQ(store->GetString("data_center_unreadable"),
            "{\"keys\":[\"Wood_1\"],\"values\":[{\"value\":\"oops\"}]}");
}

// The first launch makes the copy, and the next two find the same text already kept. Just a
// different broken text uses up another number.
TEST_F(DataCenterTest, TheSameUnreadableWalletIsKeptAsideOnce) {
  store->SetString("data_center", "{torn");
  for (int launch = 0; launch < 3; ++launch) Fresh();  // nothing in these runs saves the wallet
  EXPECT_EQ(store->GetString("data_center_unreadable"), "{torn");
  EXPECT_FALSE(store->HasKey("data_center_unreadable_2"));
  EXPECT_EQ(store->GetString("data_center"), "{torn");  // still there for whoever mends it
  // Another broken text is another copy.
  store->SetString("data_center", "{torn again");
  Fresh();
  Fresh();
  EXPECT_EQ(store->GetString("data_center_unreadable_2"), "{torn again");
  EXPECT_FALSE(store->HasKey("data_center_unreadable_3"));
}

TEST_F(DataCenterTest, WalletDoesNotReachTheLog) {
  engine::Log::Clear();
  auto& dc = Fresh();
  // A figure this distinctive would not turn up in the log by chance.
  dc.AddItem("Diamond", Currency(424242));
  dc.LogData();
  EXPECT_FALSE(engine::Log::Contains("424242"));
}

TEST(WorldChoice, UnknownSavedWorldFallsBackToOne) {
  auto store = PrefStore::InMemory();
  PrefStore::SetCurrent(store.get());
  engine::Runtime rt;
  RegisterWorldScenes();
  // World 0 leaves the choice to the saved number. The saved 7 has no scene of its own, so world
  // 1's scene comes first.
  SetActiveWorld(0);
  store->SetInt("Now_World", 7);
  EXPECT_EQ(FirstSceneName(), "Scene_1");
  store->SetInt("Now_World", 1);
  EXPECT_EQ(SavedWorldId(), 1);
  PrefStore::SetCurrent(nullptr);
}

TEST_F(DataCenterTest, TenChangesInAFrameAreWrittenOnceAtItsCommit) {
  engine::Runtime rt;
  auto& dc = Fresh();
  dc.AddItem("Wood", Currency(100));
  // This frame sets the baseline: 100 wood saved and the wallet no longer dirty.
  rt.StepFrame(1.0 / 60);
  const std::string before = store->GetString("data_center");
  for (int i = 0; i < 10; ++i) {
    // True for i = 2, 5 and 8: three spends take wood from 100 to 97, and the other seven turns
    // add 2 food each, 14 in all.
    if (i % 3 == 2) {
      EXPECT_TRUE(dc.UseItem("Wood", Currency(1)));
    } else {
      dc.AddItem("Food", Currency(2));
    }
  }
  // Nothing was written for the changes themselves: the saved text is the last frame's.
  EXPECT_TRUE(dc.dirty());
  // The waiting changes are known to the wallet alone; the store is handed the text when the frame
  // commits.
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_EQ(store->GetString("data_center"), before);
  rt.StepFrame(1.0 / 60);
  EXPECT_FALSE(dc.dirty());
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_EQ(store->GetString("data_center"), dc.ToJsonText());
  EXPECT_EQ(dc.GetItemInt("Wood"), 97);
  EXPECT_EQ(dc.GetItemInt("Food"), 14);
}

TEST_F(DataCenterTest, ChangesNotYetCommittedReachTheStoreWhenTheWalletGoes) {
  auto& dc = Fresh();
  dc.AddItem("Diamond", Currency(5));
  // There is no commit before this, so the 5 diamonds can reach the next wallet just by being
  // written as this one is dropped.
  G::ResetForTests();
  auto& again = Fresh();
  EXPECT_EQ(again.GetItemInt("Diamond"), 5);
}

namespace {

// A frame of ten wallet changes, committed; then more changes that never reach a commit, until
// the process is killed.
[[noreturn]] void ChangeWalletUntilKilled(const std::filesystem::path& db, int readyFd) {
  // The child opens the database itself, after the fork, so it shares no open store with the
  // parent.
  auto store = PrefStore::OpenFile(db);
  PrefStore::SetCurrent(store.get());
  engine::Runtime rt;
  SetActiveWorld(1);
  G::ResetForTests();
  auto& dc = G::dc();
  dc.Load();
  // Odd i goes to Wood and even i to Diamond: 2+4+6+8+10 = 30 wood and 1+3+5+7+9 = 25 diamonds.
  for (int i = 0; i < 10; ++i) dc.AddItem(i % 2 ? "Wood" : "Diamond", Currency(i + 1));
  rt.StepFrame(1.0 / 60);
  const char ready = 1;
  // The byte is sent after StepFrame returns, so the parent's kill comes after the commit. _exit
  // ends the child without running the exit handlers it inherited from the test program.
  if (write(readyFd, &ready, 1) != 1) _exit(5);
  for (;;) {
    // No frame follows, so these stay in memory. If one were saved, the parent would read more
    // than 30 wood.
    dc.AddItem("Wood", Currency(1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

TEST_F(DataCenterTest, TenCommittedChangesSurviveAKillAfterTheCommit) {
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm-wallet-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto db = dir / "prefs.db";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    ChangeWalletUntilKilled(db, fds[1]);
  }
  // With the parent's copy of the write end closed, a child that dies early makes read return 0
  // instead of blocking for good.
  close(fds[1]);
  char ready = 0;
  const bool started = read(fds[0], &ready, 1) == 1;
  close(fds[0]);
  // Gives the child time to make some changes past the commit, so there is something to lose.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // SIGKILL cannot be caught, so no destructor gets to write the uncommitted changes.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(started) << "child ended early, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status));

  // The child has been reaped by now, so the database is opened after its other user is gone.
  auto reopened = PrefStore::OpenFile(db);
  PrefStore::SetCurrent(reopened.get());
  auto& dc = Fresh();
  EXPECT_EQ(dc.GetItemInt("Diamond"), 1 + 3 + 5 + 7 + 9);
  EXPECT_EQ(dc.GetItemInt("Wood"), 2 + 4 + 6 + 8 + 10);  // the changes after the commit are lost, as a crash loses its frame
  // The wallet is dropped while the file store is still current, then the fixture's store is put
  // back before the file store is destroyed. TearDown would otherwise work on a dead store, and
  // the folder is removed once the file is closed.
  G::ResetForTests();
  PrefStore::SetCurrent(store.get());
  reopened.reset();
  std::filesystem::remove_all(dir);
}
