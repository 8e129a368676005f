/*
 * Checks a typed key-value store kept in an SQLite file, and the PlayerPrefs facade that forwards
 * to whichever store is current. Most tests write through one store, commit, flush or close it,
 * then open the file again to see what really reached the disk; some edit or count rows with plain
 * SQLite calls behind the store's back. Others hold a write lock, spoil the file or kill a writing
 * process and check that values survive or are set aside. Real time is replaced by a set clock
 * where retry pauses matter, and handed back at the end of those tests.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

using namespace driftholm::engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes unaltered. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With a negative offset the file is created or emptied first. With an offset of zero or more the
// bytes overwrite that spot and the rest stays, which needs a file that already exists.
void WriteBytes(const fs::path& p, const std::string& bytes, std::streamoff at = -1) {
  std::fstream out(p,
                   std::ios::binary | std::ios::in | std::ios::out | (at < 0 ? std::ios::trunc : std::ios::openmode{}));
  if (at >= 0) out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Finds the files set aside next to a database. SQLite's -wal and -shm companions are left out so
// that one moved database counts once. The directory order is unspecified, so callers must not
// rely on it.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Runs SQL straight on a database file, as a hand edit or another tool would.
void RawSql(const fs::path& db, const char* sql) {
  sqlite3* raw = nullptr;
  // ASSERT returns from this helper only, so the calling test carries on after a failed open.
  ASSERT_EQ(sqlite3_open(db.string().c_str(), &raw), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  // The message is allocated by SQLite and has to go back through its own free, which accepts null
  // when there was no error.
  sqlite3_free(err);
  sqlite3_close(raw);
}

// Reads the file without going through a store, so rows that the store skips are counted too. The
// condition and table name are pasted into the SQL, so pass only literals. A query that yields no
// row gives -1, which differs from a count of 0.
int RawCount(const fs::path& db, const char* where, const char* table = "prefs") {
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(db.string().c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  const std::string sql = std::string("SELECT count(*) FROM ") + table + " WHERE " + where;
  EXPECT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
  int n = -1;
  if (sqlite3_step(stmt) == SQLITE_ROW) n = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return n;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name make the folder unique, so tests running side by side do
    // not delete each other's files.
    dir_ = fs::temp_directory_path() / ("driftholm-prefs-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    // The "save" folder does not exist yet, so tests that open this path straight away also rely
    // on the store creating it.
    db_ = dir_ / "save" / "prefs.db";
    Log::Clear();
  }
  void TearDown() override {
    // The current store is global state, so it is unset before the next test. The error code
    // overload below keeps a failed clean-up from throwing.
    PrefStore::SetCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  fs::path db_;
};

TEST_F(PrefStoreTest, HoldsOneTypedValuePerKey) {
  auto store = PrefStore::InMemory();
  store->SetInt("coins", 42);
  store->SetFloat("volume", 0.75f);
  store->SetString("Language", "中文");

  EXPECT_EQ(store->GetInt("coins"), 42);
  EXPECT_EQ(store->GetFloat("volume"), 0.75f);
  EXPECT_EQ(store->GetString("Language"), "中文");
  EXPECT_EQ(store->TypeOf("coins"), PrefType::Int);
  EXPECT_EQ(store->TypeOf("volume"), PrefType::Float);
  EXPECT_EQ(store->TypeOf("Language"), PrefType::String);
  EXPECT_EQ(store->TypeOf("missing"), PrefType::None);
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_FALSE(store->HasKey("Coins"));  // keys are case-sensitive
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  // Keys come back sorted by byte value, so the capital L of "Language" puts it before "coins".
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Language", "coins", "volume"}));

  // A later write under another type replaces the value and its type.
  store->SetString("coins", "many");
  EXPECT_EQ(store->TypeOf("coins"), PrefType::String);
  // The old number is gone, so reading the key as an integer now falls back to the default.
  EXPECT_EQ(store->GetInt("coins", -1), -1);
}

TEST_F(PrefStoreTest, ReadingAnotherTypeGivesTheDefault) {
  auto store = PrefStore::InMemory();
  store->SetInt("i", 3);
  store->SetFloat("f", 1.5f);
  // Text that looks like a number, so a store that converted between types would return 2 here
  // instead of the default.
  store->SetString("s", "2");
  struct Case {
    const char* key;
    PrefType readAs;
  };
  for (const Case c : {Case{"i", PrefType::Float}, Case{"i", PrefType::String}, Case{"f", PrefType::Int},
                       Case{"f", PrefType::String}, Case{"s", PrefType::Int}, Case{"s", PrefType::Float}}) {
    SCOPED_TRACE(std::string(c.key) + " as " + ToString(c.readAs));
    switch (c.readAs) {
      case PrefType::Int:
        EXPECT_EQ(store->GetInt(c.key, -9), -9);
        break;
      case PrefType::Float:
        EXPECT_EQ(store->GetFloat(c.key, -9.f), -9.f);
        break;
      case PrefType::String:
        EXPECT_EQ(store->GetString(c.key, "dflt"), "dflt");
        break;
      case PrefType::None:
        break;
    }
  }
}

TEST_F(PrefStoreTest, RewritingTheSameValueLeavesNothingToCommit) {
  auto store = PrefStore::InMemory();
  store->SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  store->SetInt("i", 1);
  ASSERT_TRUE(store->Commit());
  // NaN never equals itself, so a plain comparison of old and new would report a change on each
  // rewrite; the store must recognise the same value.
  store->SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  store->SetInt("i", 1);
  EXPECT_FALSE(store->HasPendingChanges());
  store->SetFloat("f", -0.f);
  EXPECT_TRUE(store->HasPendingChanges());
}

TEST_F(PrefStoreTest, ValuesWrittenByOneStoreAreReadByTheNext) {
  // The explicit length keeps the zero byte and what follows it; built from the literal alone the
  // string would end after "a".
  const std::string withNul("a\0b", 3);
  // Quotes and SQL inside a key must be stored as plain data and never run as part of a statement.
  const std::string nastyKey = "it's \"quoted\"; DROP TABLE prefs;--";
  {
    // The inner scope closes this store, so the values read below come from the file.
    auto store = PrefStore::OpenFile(db_);
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("min", std::numeric_limits<int>::min());
    store->SetInt("max", std::numeric_limits<int>::max());
    store->SetString("empty", "");
    store->SetString("nul", withNul);
    store->SetString(nastyKey, "{\"json\": [1, 2]}");
    ASSERT_TRUE(store->Commit());
  }
  auto store = PrefStore::OpenFile(db_);
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->TypeOf("empty"), PrefType::String);
  EXPECT_EQ(store->GetString("nul"), withNul);
  EXPECT_EQ(store->GetString(nastyKey), "{\"json\": [1, 2]}");
  EXPECT_EQ(store->Keys().size(), 5u);
  // Opening a healthy file should not log a warning about the store.
  EXPECT_FALSE(Log::Contains("PrefStore", LogLevel::Warning));
}

TEST_F(PrefStoreTest, FloatsReadBackBitForBit) {
  const std::vector<float> values{0.1f,
                                  1.5f,
                                  -0.f,
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::lowest(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::bit_cast<float>(0x7fc12345u),  // NaN with a payload
                                  std::bit_cast<float>(0xffffffffu)};
  {
    auto store = PrefStore::OpenFile(db_);
    for (std::size_t i = 0; i < values.size(); ++i) store->SetFloat("f" + std::to_string(i), values[i]);
    ASSERT_TRUE(store->Commit());
  }
  auto store = PrefStore::OpenFile(db_);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Compared as bits because NaN is unequal to itself and -0 equals 0. The default of 7 is not
    // among the values, so a missing key fails as well.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("f" + std::to_string(i), 7.f)),
              std::bit_cast<std::uint32_t>(values[i]))
        << "value " << i;
  }
}

TEST_F(PrefStoreTest, DeletesPersistAfterCommit) {
  {
    auto store = PrefStore::OpenFile(db_);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "3");
    ASSERT_TRUE(store->Commit());
    store->DeleteKey("a");
    ASSERT_TRUE(store->Commit());
  }
  {
    auto store = PrefStore::OpenFile(db_);
    // "a" was deleted in a commit of its own, after the one that stored it, and must not come back
    // on opening.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"b", "c"}));
    // Everything goes, and a write in the same frame after the wipe stays.
    store->DeleteAll();
    store->SetInt("d", 4);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"d"}));
    ASSERT_TRUE(store->Commit());
  }
  auto store = PrefStore::OpenFile(db_);
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"d"}));
  EXPECT_EQ(store->GetInt("d"), 4);
}

TEST_F(PrefStoreTest, UncommittedChangesAreNotOnDisk) {
  auto writer = PrefStore::OpenFile(db_);
  writer->SetInt("kept", 1);
  ASSERT_TRUE(writer->Commit());

  writer->SetInt("pending", 2);
  writer->DeleteKey("kept");
  EXPECT_TRUE(writer->HasPendingChanges());
  {
    // A second store on the same file sees only what was committed, while the writer already
    // answers from its pending changes.
    auto reader = PrefStore::OpenFile(db_);
    EXPECT_FALSE(reader->HasKey("pending"));
    EXPECT_EQ(reader->GetInt("kept"), 1);
  }
  // One commit carries both the new key and the delete, and the next store to open sees both.
  ASSERT_TRUE(writer->Commit());
  EXPECT_FALSE(writer->HasPendingChanges());
  auto reader = PrefStore::OpenFile(db_);
  EXPECT_EQ(reader->GetInt("pending"), 2);
  EXPECT_FALSE(reader->HasKey("kept"));
}

TEST_F(PrefStoreTest, AFailedCommitKeepsTheChangesForTheNextFrame) {
  auto store = PrefStore::OpenFile(db_);
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Commit());

  // Another program holds the write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db_.string().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the store's
  // commit fails until the rollback below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // A set clock lets the test step over the retry pause without sleeping.
  RealTime::Set(100);
  store->SetInt("a", 2);
  store->DeleteAll();
  // The wipe and this later write must both survive the failed commits in order: only "b" may be
  // left at the end, both in memory and in the file.
  store->SetInt("b", 3);
  EXPECT_FALSE(store->Commit());
  EXPECT_FALSE(store->Commit());
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_TRUE(Log::Contains("cannot write preferences", LogLevel::Error));
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"b"}));

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The wait after a first failure is 0.1 s, so 0.2 s makes the next commit really try again.
  RealTime::Advance(0.2);
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(PrefStore::OpenFile(db_)->Keys(), (std::vector<std::string>{"b"}));
  // The set clock is shared by the whole process, so real time is restored for the tests that
  // follow.
  RealTime::UseSystem();
}

TEST_F(PrefStoreTest, ALockedFileIsRetriedAfterGrowingPausesNotEveryFrame) {
  auto store = PrefStore::OpenFile(db_);
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Commit());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db_.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  RealTime::Set(50);
  store->SetInt("a", 2);
  // Counts real attempts to write. A commit that returns false because its pause is still running
  // does not raise it, which is what tells waiting from trying here.
  const auto tries = [&] { return store->WriteAttempts(); };
  const auto first = tries();
  EXPECT_FALSE(store->Commit());
  EXPECT_EQ(tries(), first + 1);
  // A frame of 1/60 s after another: no new try until the first pause (0.1 s) has passed.
  for (int frame = 0; frame < 5; ++frame) {
    RealTime::Advance(1.0 / 60);
    EXPECT_FALSE(store->Commit());
  }
  // Five frames of 1/60 s add up to about 0.083 s, short of 0.1 s. The 0.05 s that follows brings
  // it to about 0.133 s and allows the second try.
  EXPECT_EQ(tries(), first + 1);
  RealTime::Advance(0.05);
  EXPECT_FALSE(store->Commit());
  EXPECT_EQ(tries(), first + 2);
  // The pause doubles: 0.2 s now.
  RealTime::Advance(0.15);
  EXPECT_FALSE(store->Commit());
  EXPECT_EQ(tries(), first + 2);
  // 0.15 s was still under the doubled pause; another 0.1 s makes 0.25 s and lets the third try
  // through.
  RealTime::Advance(0.1);
  EXPECT_FALSE(store->Commit());
  EXPECT_EQ(tries(), first + 3);
  EXPECT_EQ(store->GetInt("a"), 2);  // the change is kept all along
  // The lock goes; the quit's flush does not wait for the pause.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The clock has not moved since the last failed try, so success here means that Flush ignores
  // the pause.
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(PrefStore::OpenFile(db_)->GetInt("a"), 2);
  RealTime::UseSystem();
}

TEST_F(PrefStoreTest, AFlushThatCannotWriteReportsFailure) {
  auto store = PrefStore::OpenFile(db_);
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Flush());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db_.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("a", 2);
  // A flush must not claim success while another connection holds the lock, and the change stays
  // pending for a later attempt.
  EXPECT_FALSE(store->Flush());
  EXPECT_TRUE(store->HasPendingChanges());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST_F(PrefStoreTest, ClosingAStoreCommitsWhatIsPending) {
  // The temporary store is destroyed at the end of this statement, and its destructor is what
  // commits the value. Other tests use the same short form to prepare a file.
  PrefStore::OpenFile(db_)->SetString("last", "frame");
  EXPECT_EQ(PrefStore::OpenFile(db_)->GetString("last"), "frame");
}

TEST_F(PrefStoreTest, FlushLeavesTheDataInTheDatabaseFileItself) {
  auto store = PrefStore::OpenFile(db_);
  store->SetInt("a", 5);
  ASSERT_TRUE(store->Flush());
  // The database file alone, without its journal, must hold the data now.
  const fs::path copy = dir_ / "copy.db";
  // Only the main file is copied while the store is still open, so a value that had reached just
  // the write-ahead log would be missing from the copy.
  fs::copy_file(db_, copy);
  EXPECT_EQ(PrefStore::OpenFile(copy)->GetInt("a"), 5);
}

TEST_F(PrefStoreTest, BadFileIsMovedAsideAndAnEmptyStoreOpens) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path&);
  };
  const Case cases[] = {
      {"random bytes",
       [](const fs::path& p) {
         std::string bytes(4096, '\0');
         // A fixed formula rather than a random source, so each run spoils the file with the same
         // bytes.
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
         WriteBytes(p, bytes);
       }},
      {"text file", [](const fs::path& p) { WriteBytes(p, "coins=42\n"); }},
      {"damaged table page",
       [](const fs::path& p) {
         {
           // 200 values of 100 characters need more than 20000 bytes, so the table spreads over
           // several pages. The scope closes the store before the file is damaged.
           auto store = PrefStore::OpenFile(p);
           for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'x'));
         }
         // Overwrites 4096 bytes from offset 4096. The start of the file, with SQLite's header,
         // stays intact, so the damage shows only when the table is read.
         WriteBytes(p, std::string(4096, '\xa5'), 4096);
       }},
      {"foreign table",
       [](const fs::path& p) {
         // A sound SQLite file whose prefs table has other columns, so the file opens but its
         // layout does not fit.
         RawSql(p, "CREATE TABLE prefs (name TEXT, score REAL); INSERT INTO prefs VALUES ('x', 1);");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty folder, otherwise copies set aside by the case before would
    // spoil the count of one.
    fs::remove_all(dir_);
    fs::create_directories(db_.parent_path());
    c.spoil(db_);
    // Taken before the store opens the file, to show that the copy set aside holds the same bytes.
    const std::string before = ReadBytes(db_);
    Log::Clear();

    auto store = PrefStore::OpenFile(db_);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(Log::Contains("is not a readable preference database", LogLevel::Error));
    const auto copies = CorruptCopies(db_.parent_path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadBytes(copies[0]) == before) << "the moved copy differs from the file";

    store->SetInt("fresh", 1);
    // Closing commits the value, so the next line also proves that the replacement database can be
    // used and is not set aside itself.
    store.reset();
    EXPECT_EQ(PrefStore::OpenFile(db_)->GetInt("fresh"), 1);
  }
}

TEST_F(PrefStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
  fs::create_directories(db_.parent_path());
  WriteBytes(db_, std::string(2048, 'A'));
  // Opening moves the bad file aside and puts a new database in its place; closing it at once lets
  // the next write spoil that path again.
  PrefStore::OpenFile(db_).reset();
  WriteBytes(db_, std::string(2048, 'B'));  // same second, so the same time stamp
  PrefStore::OpenFile(db_).reset();

  std::vector<std::string> contents;
  for (const auto& p : CorruptCopies(db_.parent_path())) contents.push_back(ReadBytes(p).substr(0, 1));
  // The folder may list the copies in either order, so their first letters are sorted before
  // comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PrefStoreTest, UnopenablePathFallsBackToMemory) {
  struct Case {
    const char* name;
    fs::path db;
  };
  // Two paths where no database can be opened: one is itself a folder, the other has an ordinary
  // file where its parent folder should be.
  fs::create_directories(dir_ / "is-a-folder");
  WriteBytes(dir_ / "plain-file", "keep me");
  const Case cases[] = {{"path is a folder", dir_ / "is-a-folder"},
                        {"parent is a file", dir_ / "plain-file" / "prefs.db"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    auto store = PrefStore::OpenFile(c.db);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(Log::Contains("cannot open preference database", LogLevel::Error));
    store->SetInt("x", 3);
    // Without a file the store still takes writes and reports the flush as done, so callers need
    // no special case. IsPersistent is how they can tell.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->GetInt("x"), 3);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "is-a-folder"));
  EXPECT_EQ(ReadBytes(dir_ / "plain-file"), "keep me");
  // The fallback must leave what it found in place; setting things aside is for files that open
  // but cannot be read as preferences.
  EXPECT_TRUE(CorruptCopies(dir_).empty());
}

TEST_F(PrefStoreTest, UnreadableEntriesAreSkippedButKeptInTheFile) {
  PrefStore::OpenFile(db_)->SetInt("good", 1);
  // Three rows the store cannot use: an unknown type 9, an integer type holding text, and
  // 5000000000, which exceeds the int maximum of 2147483647.
  RawSql(db_,
         "INSERT INTO prefs VALUES ('future', 9, x'00ff');"
         "INSERT INTO prefs VALUES ('wrong', 1, 'not a number');"
         "INSERT INTO prefs VALUES ('huge', 1, 5000000000);");
  Log::Clear();
  {
    auto store = PrefStore::OpenFile(db_);
    EXPECT_TRUE(Log::Contains("3 stored entries", LogLevel::Error));
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"good"}));
    EXPECT_EQ(store->GetInt("huge", -1), -1);
    store->SetInt("good", 2);
    // Deleting works on a key that could not be read. The other two rows must outlast this
    // session, although the store writes to the same table.
    store->DeleteKey("wrong");
  }
  EXPECT_EQ(RawCount(db_, "key IN ('future', 'huge')"), 2);
  EXPECT_EQ(RawCount(db_, "key = 'wrong'"), 0);
  EXPECT_EQ(PrefStore::OpenFile(db_)->GetInt("good"), 2);
}

TEST_F(PrefStoreTest, UnreadableEntriesAreKeptAsideBeforeAWriteReplacesThem) {
  PrefStore::OpenFile(db_)->SetInt("good", 1);
  RawSql(db_, "INSERT INTO prefs VALUES ('future', 9, x'00ff');");
  {
    auto store = PrefStore::OpenFile(db_);
    store->SetString("future", "written by this game");  // replaces the row it could not read
  }
  // Repeated openings must not copy the row aside again, which the counts of exactly 1 below
  // confirm.
  for (int launch = 0; launch < 3; ++launch) PrefStore::OpenFile(db_).reset();
  EXPECT_EQ(RawCount(db_, "key = 'future' AND type = 3"), 1);
  EXPECT_EQ(RawCount(db_, "key = 'future'"), 1);
  // The original row, once, in the side table.
  EXPECT_EQ(RawCount(db_, "key = 'future'", "prefs_unread"), 1);
  // The row is kept as it was found, with its unknown type and raw bytes, so a program that does
  // understand it loses nothing.
  EXPECT_EQ(RawCount(db_, "key = 'future' AND type = 9 AND value = x'00ff'", "prefs_unread"), 1);
  EXPECT_EQ(PrefStore::OpenFile(db_)->GetString("future"), "written by this game");
}

TEST_F(PrefStoreTest, AReadOfAnotherTypeIsLoggedOnceAndItsValueKeptAsideBeforeARewrite) {
  {
    auto store = PrefStore::OpenFile(db_);
    store->SetString("director_level1", "two");
    store->SetInt("count", -5);
  }
  Log::Clear();
  {
    auto store = PrefStore::OpenFile(db_);
    // Reading in each frame is the normal pattern, so the refusal is logged at the first read and
    // stays quiet afterwards.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(store->GetInt("director_level1", 0), 0);
    // For a value of the right type that the caller itself cannot accept. It follows the same path
    // as a mismatched read: one log line, and the key is marked to be kept aside.
    store->Refuse("count", "is negative");
    store->Refuse("count", "is negative");
    std::size_t lines = 0;
    for (const auto& line : Log::Lines()) lines += line.level == LogLevel::Error && line.text.find("\"director_level1\"") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // One line for each of the two keys, despite three reads and two refusals.
    EXPECT_EQ(Log::Count(LogLevel::Error), 2u);
    EXPECT_EQ(store->KeysKeptAside(), (std::vector<std::string>{"count", "director_level1"}));
    // The game writes the key again in the same frame; the row it could not read is kept first.
    store->SetInt("director_level1", 0);
    store->SetInt("count", 0);
    EXPECT_TRUE(store->Commit());
  }
  // Later reads find an integer, so nothing more is set aside and the side table still holds one
  // row.
  for (int launch = 0; launch < 2; ++launch) PrefStore::OpenFile(db_)->GetInt("director_level1");
  EXPECT_EQ(RawCount(db_, "key = 'director_level1' AND type = 3 AND value = 'two'", "prefs_unread"), 1);
  EXPECT_EQ(RawCount(db_, "key = 'director_level1'", "prefs_unread"), 1);
  EXPECT_EQ(RawCount(db_, "key = 'count' AND type = 1 AND value = -5", "prefs_unread"), 1);
  // The default of 9 would show up if the key were missing or still text; 0 is the value the game
  // wrote.
  EXPECT_EQ(PrefStore::OpenFile(db_)->GetInt("director_level1", 9), 0);
}

// Frame after frame: key "<k>" = k and "counter" = k in one commit, with a flush now and then,
// until killed.
[[noreturn]] void PlayFramesUntilKilled(const fs::path& db, int readyFd) {
  auto store = PrefStore::OpenFile(db);
  // Continues from the last frame that an earlier, killed run committed, or from 0 in a new file.
  int frame = store->GetInt("counter");
  bool told = false;
  // If the parent fails to kill it, the child ends by itself after ten seconds.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp) {
    ++frame;
    store->SetInt(std::to_string(frame), frame);
    store->SetString("last", "frame " + std::to_string(frame));
    // The three writes belong to one commit, so after a kill they must be found together or not at
    // all. "last" and "counter" name the frame that the numbered keys should end with.
    store->SetInt("counter", frame);
    // _exit leaves without destructors or exit handlers, which in a forked child belong to the
    // parent's test run. The distinct codes show which step failed.
    if (!store->Commit()) _exit(3);
    if (frame % 128 == 0 && !store->Flush()) _exit(4);
    if (!told) {
      // Reports the first frame after it is committed, so the parent knows that at least this one
      // has to be in the file.
      told = write(readyFd, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
      if (!told) _exit(5);
    }
  }
  _exit(0);
}

TEST_F(PrefStoreTest, KilledMidPlayTheFileHoldsEveryCommittedFrame) {
  fs::create_directories(db_.parent_path());
  int previous = 0;
  // Growing delays make the kill land at different moments of the commit and flush cycle. The same
  // file is used throughout, so each round also tests recovery from the one before.
  for (const int delayMs : {0, 2, 5, 9, 14, 21, 30}) {
    SCOPED_TRACE("kill after " + std::to_string(delayMs) + " ms");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The parent has no store open at this point, because the one below is local to the loop body.
    // SQLite connections must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PlayFramesUntilKilled(db_, fds[1]);
    }
    // The parent drops its copy of the write end, so if the child dies early the read below
    // returns instead of waiting forever.
    close(fds[1]);
    int firstFrame = 0;
    const bool started = read(fds[0], &firstFrame, sizeof firstFrame) == static_cast<ssize_t>(sizeof firstFrame);
    close(fds[0]);
    if (started) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "child ended early, status " << status;
    // Makes sure the child was really stopped by the signal and did not leave earlier through one
    // of its error exits.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    Log::Clear();
    auto store = PrefStore::OpenFile(db_);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_FALSE(Log::Contains("PrefStore", LogLevel::Warning));
    const int counter = store->GetInt("counter");
    // The child took up the count exactly where the last round's file ended, so nothing recovered
    // then was lost since.
    EXPECT_EQ(firstFrame, previous + 1);
    EXPECT_GE(counter, firstFrame);
    for (int k = 1; k <= counter; ++k) ASSERT_EQ(store->GetInt(std::to_string(k), -1), k) << "frame " << k;
    // No trace of the following frame may exist; finding its key beside an older counter would
    // mean half a commit was kept.
    EXPECT_FALSE(store->HasKey(std::to_string(counter + 1)));
    EXPECT_EQ(store->GetString("last"), "frame " + std::to_string(counter));
    // One key per frame, plus "counter" and "last".
    EXPECT_EQ(store->Keys().size(), static_cast<std::size_t>(counter) + 2);
    previous = counter;
  }
  EXPECT_TRUE(CorruptCopies(db_.parent_path()).empty());
}

TEST_F(PrefStoreTest, PlayerPrefsWithoutAStoreLogsAndGivesDefaults) {
  PrefStore::SetCurrent(nullptr);
  PlayerPrefs::SetInt("coins", 5);
  EXPECT_TRUE(Log::Contains("PlayerPrefs.SetInt: no preference store is set", LogLevel::Error));
  // The refused write left nothing behind, so each getter answers with the default it is given.
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(Log::Contains("PlayerPrefs.Save", LogLevel::Error));
}

// A key read in place answers what a fresh lookup would after every kind of change.
TEST_F(PrefStoreTest, AKeyReadInPlaceFollowsEveryChangeOfItsStore) {
  auto first = PrefStore::InMemory();
  auto second = PrefStore::InMemory();
  second->SetInt("sound", 7);
  PrefStore::SetCurrent(first.get());
  // One key object lives through all the steps, including two changes of store, so whatever it
  // remembers has to be given up each time.
  const PrefKey key("sound");
  // A change to make, and what the key should then read with a default of 1.
  struct Step {
    const char* what;
    std::function<void()> change;
    int reads;
  };
  // The steps run in order on the state left by those before. The first written value is 0, not 1,
  // so that it cannot be mistaken for the default, and the last step destroys the store while it
  // is still current.
  const std::vector<Step> steps = {
      {"missing", [] {}, 1},
      {"written", [] { PlayerPrefs::SetInt("sound", 0); }, 0},
      {"rewritten", [] { PlayerPrefs::SetInt("sound", 3); }, 3},
      {"another key comes and goes", [] {
         PlayerPrefs::SetInt("other", 1);
         PlayerPrefs::DeleteKey("other");
       }, 3},
      {"deleted", [] { PlayerPrefs::DeleteKey("sound"); }, 1},
      {"written as text", [] { PlayerPrefs::SetString("sound", "on"); }, 1},
      {"back to a number", [] { PlayerPrefs::SetInt("sound", 4); }, 4},
      {"all deleted", [] { PlayerPrefs::DeleteAll(); }, 1},
      {"another store", [&] { PrefStore::SetCurrent(second.get()); }, 7},
      {"that store gone", [&] { second.reset(); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(key.GetInt(1), step.reads);
    // Also compared with the facade's own lookup, so the two ways of reading cannot drift apart.
    EXPECT_EQ(key.GetInt(1), PlayerPrefs::GetInt("sound", 1));
  }
  // Read while it held text, the key was refused as any such read is.
  EXPECT_EQ(first->KeysKeptAside(), std::vector<std::string>{"sound"});
}

TEST_F(PrefStoreTest, PlayerPrefsGoesThroughTheCurrentStore) {
  {
    auto store = PrefStore::OpenFile(db_);
    PrefStore::SetCurrent(store.get());
    PlayerPrefs::SetInt("coins", 5);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "x");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    // Read from the store directly, to show that the facade keeps no values of its own.
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(store->HasPendingChanges());
    // A second store finds the saved keys while the first is still open, so it was Save and not
    // closing that wrote them.
    EXPECT_EQ(PrefStore::OpenFile(db_)->Keys(), (std::vector<std::string>{"coins", "f", "s"}));

    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
  }
  // The destroyed store no longer serves the facade.
  EXPECT_EQ(PrefStore::Current(), nullptr);
  // The wipe was never saved explicitly; destroying the store committed it.
  EXPECT_TRUE(PrefStore::OpenFile(db_)->Keys().empty());
  EXPECT_FALSE(Log::Contains("PlayerPrefs", LogLevel::Error));
}

}  // namespace

TEST(PrefStoreChecksum, EqualStoresAgreeWhateverTheOrderOfWritesAndAnyDifferenceShows) {
  // Both end up with the same three entries, but b gets there in another order, by way of an
  // overwritten value and a key that is deleted again. None of that history may reach the
  // checksum.
  auto a = PrefStore::InMemory(), b = PrefStore::InMemory();
  a->SetInt("level", 3);
  a->SetString("name", "raft");
  a->SetFloat("speed", 1.5f);
  b->SetFloat("speed", 1.5f);
  b->SetString("dropped", "x");
  b->SetString("name", "raft");
  b->SetInt("level", 2);
  b->SetInt("level", 3);
  b->DeleteKey("dropped");
  const std::string sum = a->Checksum();
  EXPECT_EQ(sum.size(), 16u);
  EXPECT_EQ(b->Checksum(), sum);
  EXPECT_NE(PrefStore::InMemory()->Checksum(), sum);

  // Each entry makes one small change to a store that otherwise matches a, and the checksum has to
  // notice it.
  const std::function<void(PrefStore&)> changes[] = {
      [](PrefStore& s) { s.SetInt("level", 4); },        // a value
      [](PrefStore& s) { s.SetFloat("level", 3.0f); },   // a type
      [](PrefStore& s) { s.SetFloat("speed", std::nextafter(1.5f, 2.0f)); },  // a float's last bit
      [](PrefStore& s) { s.SetString("name", std::string("raft\0", 5)); },  // a byte past the text
      [](PrefStore& s) { s.DeleteKey("name"); },         // a key gone
      [](PrefStore& s) {                                  // the same bytes split between key and value
        s.DeleteKey("name");
        // "name" with "raft" and "nam" with "eraft" both join to "nameraft", so the checksum has
        // to mark where the key ends.
        s.SetString("nam", "eraft");
      },
  };
  for (const auto& change : changes) {
    // A new store for each change, so that differences do not pile up and each one is judged
    // alone.
    auto c = PrefStore::InMemory();
    c->SetInt("level", 3);
    c->SetString("name", "raft");
    c->SetFloat("speed", 1.5f);
    change(*c);
    EXPECT_NE(c->Checksum(), sum);
  }
}
