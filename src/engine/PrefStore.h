#pragma once
// Key-value preferences (int, float or string per key) kept in memory and written behind to
// SQLite. Writes land in memory at once; Commit() writes everything changed since the last commit
// in one transaction (the runtime calls it at the end of every frame), so a crash loses at most
// the current frame and never tears the file. Flush() commits and makes the data durable.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace driftholm::engine {

// The numbers are stored in the file's `type` column; never renumber them.
enum class PrefType { None = 0, Int = 1, Float = 2, String = 3 };

const char* ToString(PrefType type);

class PrefStore {
 public:
  // Opens (or creates, folders included) the database at `db`. A file that is not a readable
  // preference database is moved aside as "<name>.corrupt-<time>" and an empty store takes its
  // place; a file that cannot be opened at all gives an in-memory store. Both cases log an error.
  // Never returns null.
  static std::unique_ptr<PrefStore> OpenFile(const std::filesystem::path& db);
  // A store on an in-memory database: same behaviour, nothing survives the object.
  static std::unique_ptr<PrefStore> InMemory();

  // Commits what is pending; a clean shutdown keeps the last frame.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool HasKey(std::string_view key) const;
  PrefType TypeOf(std::string_view key) const;
  // A key written under another type reads as the default; values are never converted. Such a
  // read is refused as below.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  // A reader that cannot use the value of `key` (another type, a negative count, text it cannot
  // parse) reports it here: one error line per key and store naming the key and `why`, and a copy
  // of the value as it stands goes into the side table prefs_unread with the next commit, before
  // any write of that commit can replace it.
  void Refuse(std::string_view key, std::string_view why) const;
  // Keys with a copy in prefs_unread, committed or waiting for the next commit (tests, tools).
  std::vector<std::string> KeysKeptAside() const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // All keys, sorted.
  std::vector<std::string> Keys() const;
  // A hash of every key with its type and value, as 16 hex digits: equal stores, equal checksums.
  std::string Checksum() const;

  // Writes every pending change in one transaction. On failure (disk full, file locked by another
  // process) the changes stay pending and false is returned; calls during the pause after a
  // failure (0.1 s, doubling up to 5 s of real time) return false without touching the file.
  bool Commit();
  // Commit (waiting for a lock up to a second, whatever the pause), then checkpoint the journal
  // into the database file and sync it. False when the changes could not be made durable.
  bool Flush();
  // Transactions tried so far (tests).
  std::uint64_t WriteAttempts() const { return writeAttempts_; }

  bool HasPendingChanges() const { return clearAll_ || !dirty_.empty() || !aside_.empty(); }
  // False for in-memory stores, including the fallback after a failed open.
  bool IsPersistent() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

  // The process-wide store used by PlayerPrefs. Not owned; a store clears it when destroyed.
  static PrefStore* Current();
  static void SetCurrent(PrefStore* store);

  // Writers of values that are rebuilt from many changes (a whole wallet as one text) mark
  // themselves dirty and write once, here: every commit of the current store (the frame's, a
  // Flush, the one on close) first runs them, in the order added, so what they write lands in
  // that same transaction.
  static int AddCommitWriter(std::function<void()> write);
  static void RemoveCommitWriter(int id);
  // Runs the writers now, for a caller that copies saved values before committing.
  static void WriteDeferred();

  // Moves on whenever a key of any store comes or goes, or a store goes or becomes current.
  static std::uint64_t KeyLayout();

 private:
  friend class PrefKey;
  using Value = std::variant<int, float, std::string>;
  enum class OpenStatus { Ok, BadFile, Failed };

  PrefStore() = default;
  OpenStatus Open(const std::string& target, std::string& why);
  OpenStatus Load(std::string& why);
  void KeepUnreadableAside();
  void Close();
  bool Prepare(sqlite3_stmt*& stmt, const char* sql, std::string& why);
  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;
  bool WritePending(std::string& why);
  bool WriteAside(std::string& why);
  bool CommitNow(bool patient);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteOne_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;

  std::filesystem::path path_;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;
  // Rows we could not read (unknown type, wrong value): left in the file, gone on delete; a copy
  // of each is kept in the table prefs_unread when the file is opened.
  std::set<std::string, std::less<>> unreadable_;
  // Keys refused this run, and the values still to be copied into prefs_unread.
  mutable std::set<std::string, std::less<>> refused_;
  mutable std::map<std::string, Value, std::less<>> aside_;
  bool clearAll_ = false;
  bool unsynced_ = false;
  bool failing_ = false;
  double retryPause_ = 0;  // seconds
  double retryAt_ = 0;     // real-time seconds of the next try while failing
  std::uint64_t writeAttempts_ = 0;
};

// A key read again and again (a switch asked at every sound): its entry in the current store is
// found once and then read in place, until the key layout moves on. Reads as PlayerPrefs does.
class PrefKey {
 public:
  explicit PrefKey(std::string key) : key_(std::move(key)) {}
  int GetInt(int def = 0) const;
  const std::string& key() const { return key_; }

 private:
  std::string key_;
  mutable const PrefStore* store_ = nullptr;
  mutable std::uint64_t layout_ = 0;
  mutable const PrefStore::Value* value_ = nullptr;
};

// Static front over the current store. With no current store every call logs an error and
// getters return their defaults.
class PlayerPrefs {
 public:
  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0.f);
  static std::string GetString(std::string_view key, std::string_view def = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static PrefType TypeOf(std::string_view key);
  static void Refuse(std::string_view key, std::string_view why);
  // Flushes the current store.
  static bool Save();
};

}  // namespace driftholm::engine
