#include "engine/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/Clock.h"
#include "engine/Log.h"

// File layout: one table `prefs(key TEXT PRIMARY KEY, type INTEGER, value)`.
//   type 1 (Int):    value is an INTEGER in the 32-bit range.
//   type 2 (Float):  value is the float's IEEE-754 bit pattern as an INTEGER (0..2^32-1). Stored
//                    as bits rather than REAL so every float reads back bit for bit: SQLite turns
//                    a NaN REAL into NULL, and bits keep -0 and NaN payloads too.
//   type 3 (String): value is TEXT, bytes as given.
// The journal is WAL with synchronous=NORMAL: a commit is atomic and survives the process being
// killed; Flush() checkpoints, which syncs the journal and the database file.

namespace driftholm::engine {
namespace fs = std::filesystem;

namespace {

PrefStore* g_current = nullptr;
// See PrefStore::KeyLayout.
std::uint64_t g_keyLayout = 1;

struct CommitWriter {
  int id;
  std::function<void()> write;
};
// Never destroyed: owners with static lifetime (the wallet) unregister during exit, after this
// file's statics may already be gone.
std::vector<CommitWriter>& CommitWriters() {
  static auto* writers = new std::vector<CommitWriter>;
  return *writers;
}
int g_nextWriter = 0;

// Waits for a lock held by another connection: patient while opening, short once frames run,
// where a failed commit is simply retried next frame.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr int kFrameBusyTimeoutMs = 10;
// Seconds between tries of a failing commit: the first pause, doubled up to the longest.
constexpr double kFirstRetryPause = 0.1;
constexpr double kLongestRetryPause = 5.0;

bool IsBadFileCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves a bad database, with its journal files, to a name no file has yet. The journal goes too:
// left behind, SQLite would replay it onto the fresh database.
std::optional<fs::path> MoveAside(const fs::path& db, std::string& why) {
  const std::string stamp = LocalStamp();
  for (int n = 0; n < 1000; ++n) {
    fs::path aside = WithSuffix(db, ".corrupt-" + stamp + (n ? "-" + std::to_string(n) : ""));
    if (Exists(aside) || Exists(WithSuffix(aside, "-wal")) || Exists(WithSuffix(aside, "-shm"))) continue;
    for (const char* suffix : {"-wal", "-shm", ""}) {
      const fs::path from = WithSuffix(db, suffix);
      if (!Exists(from)) continue;
      std::error_code ec;
      fs::rename(from, WithSuffix(aside, suffix), ec);
      if (ec) {
        why = "cannot rename '" + from.string() + "': " + ec.message();
        return std::nullopt;
      }
    }
    return aside;
  }
  why = "no free name to move it to";
  return std::nullopt;
}

// Steps a statement to completion and resets it; `why` gets the error.
bool Run(sqlite3* db, sqlite3_stmt* stmt, std::string& why) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  why = Describe(db, rc);
  return false;
}

bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace

const char* ToString(PrefType type) {
  switch (type) {
    case PrefType::None:
      return "none";
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

// ---- opening --------------------------------------------------------------------------------

std::unique_ptr<PrefStore> PrefStore::InMemory() {
  std::unique_ptr<PrefStore> store(new PrefStore());
  std::string why;
  if (store->Open(":memory:", why) != OpenStatus::Ok) {
    // Only when SQLite itself cannot start; the map alone still serves the run.
    store->Close();
    Log::Error("PrefStore: cannot create an in-memory database: " + why + "; preferences are kept in memory only");
  }
  return store;
}

std::unique_ptr<PrefStore> PrefStore::OpenFile(const fs::path& db) {
  const std::string name = db.string();
  auto fallback = [&](const std::string& why) {
    Log::Error("PrefStore: cannot open preference database '" + name + "': " + why +
               "; preferences of this run will not be saved");
    return InMemory();
  };
  if (db.empty()) return fallback("empty path");

  std::error_code ec;
  if (db.has_parent_path()) fs::create_directories(db.parent_path(), ec);
  if (ec) return fallback("cannot create folder '" + db.parent_path().string() + "': " + ec.message());

  std::unique_ptr<PrefStore> store(new PrefStore());
  std::string why;
  OpenStatus status = store->Open(name, why);
  if (status == OpenStatus::BadFile) {
    store->Close();
    std::string moveWhy;
    const auto aside = MoveAside(db, moveWhy);
    if (!aside) {
      // Never build over a file we could not keep.
      return fallback("it is not a readable preference database (" + why + ") and could not be moved aside (" +
                      moveWhy + "); the file was left untouched");
    }
    Log::Error("PrefStore: '" + name + "' is not a readable preference database (" + why + "); moved it to '" +
               aside->string() + "' and started with empty preferences");
    store.reset(new PrefStore());
    status = store->Open(name, why);
  }
  if (status != OpenStatus::Ok) {
    store->Close();
    return fallback(why);
  }
  store->path_ = db;
  return store;
}

PrefStore::OpenStatus PrefStore::Open(const std::string& target, std::string& why) {
  const bool inMemory = target == ":memory:";
  int rc =
      sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    why = Describe(db_, rc);
    return IsBadFileCode(rc) ? OpenStatus::BadFile : OpenStatus::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);

  // Runs one statement and returns the first column of its first row (SQLite opens the file
  // lazily, so the first of these is where a foreign file shows up).
  auto query = [&](const char* sql, std::string* first) -> int {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(stmt);
      if (code == SQLITE_ROW && first) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        *first = text ? reinterpret_cast<const char*>(text) : "";
      }
      if (code == SQLITE_ROW || code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code != SQLITE_OK) why = Describe(db_, code);
    sqlite3_finalize(stmt);
    return code;
  };
  auto status = [&](int code) { return IsBadFileCode(code) ? OpenStatus::BadFile : OpenStatus::Failed; };

  // Look before changing anything: a file that turns out not to be ours is moved aside as it was.
  if (!inMemory) {
    std::string check;
    if ((rc = query("PRAGMA quick_check", &check)) != SQLITE_OK) return status(rc);
    if (check != "ok") {
      why = "integrity check failed: " + check;
      return OpenStatus::BadFile;
    }
  }

  // A table of our name with another shape belongs to something else: not ours to write into.
  bool haveTable = false;
  {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      why = Describe(db_, rc);
      return status(rc);
    }
    std::map<std::string, int> columns;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* col = sqlite3_column_text(stmt, 0);
      columns[col ? reinterpret_cast<const char*>(col) : ""] = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
      why = Describe(db_, rc);
      return status(rc);
    }
    const std::map<std::string, int> ours{{"key", 1}, {"type", 0}, {"value", 0}};
    if (!columns.empty() && columns != ours) {
      why = "its table 'prefs' has a different layout";
      return OpenStatus::BadFile;
    }
    haveTable = !columns.empty();
  }
  if (haveTable) {
    if (const OpenStatus loaded = Load(why); loaded != OpenStatus::Ok) return loaded;
  }

  if (!inMemory) {
    std::string mode;
    if ((rc = query("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return status(rc);
    if (mode != "wal") {
      Log::Warning("PrefStore: '" + target + "' runs in journal mode '" + mode + "' instead of WAL");
    }
    if ((rc = query("PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return status(rc);
  }
  if ((rc = query("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                  "WITHOUT ROWID",
                  nullptr)) != SQLITE_OK) {
    return status(rc);
  }

  KeepUnreadableAside();

  if (!Prepare(begin_, "BEGIN IMMEDIATE", why) || !Prepare(commit_, "COMMIT", why) ||
      !Prepare(rollback_, "ROLLBACK", why) ||
      !Prepare(upsert_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", why) ||
      !Prepare(deleteOne_, "DELETE FROM prefs WHERE key = ?1", why) || !Prepare(deleteAll_, "DELETE FROM prefs", why)) {
    return status(sqlite3_errcode(db_));
  }
  sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
  return OpenStatus::Ok;
}

// Rows we cannot read (a newer game's type, a bad value) are copied, as they stand, into a side
// table before a write of the same key could replace them; a row already copied is not copied
// again. The copies are never read or deleted by the game.
void PrefStore::KeepUnreadableAside() {
  if (unreadable_.empty()) return;
  std::string why;
  auto exec = [&](const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) why = error ? error : Describe(db_, rc);
    sqlite3_free(error);
    return rc == SQLITE_OK;
  };
  bool ok = exec("CREATE TABLE IF NOT EXISTS prefs_unread (key, type, value, kept TEXT)") && exec("BEGIN IMMEDIATE");
  sqlite3_stmt* copy = nullptr;
  if (ok) {
    ok = sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs_unread (key, type, value, kept) "
                            "SELECT p.key, p.type, p.value, datetime('now', 'localtime') FROM prefs p "
                            "WHERE p.key = ?1 AND NOT EXISTS (SELECT 1 FROM prefs_unread u "
                            "WHERE u.key IS p.key AND u.type IS p.type AND u.value IS p.value)",
                            -1, &copy, nullptr) == SQLITE_OK;
    if (!ok) why = Describe(db_, sqlite3_errcode(db_));
  }
  int copied = 0;
  for (auto it = unreadable_.begin(); ok && it != unreadable_.end(); ++it) {
    sqlite3_bind_text64(copy, 1, it->data(), it->size(), SQLITE_STATIC, SQLITE_UTF8);
    ok = Run(db_, copy, why);
    if (ok) copied += sqlite3_changes(db_);
  }
  sqlite3_finalize(copy);
  if (ok) ok = exec("COMMIT");
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    Log::Error("PrefStore: could not keep the unread entries aside: " + why);
    return;
  }
  if (copied > 0) {
    Log::Error("PrefStore: " + std::to_string(copied) + " unread entries were copied into the table prefs_unread");
  }
}

bool PrefStore::Prepare(sqlite3_stmt*& stmt, const char* sql, std::string& why) {
  const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc == SQLITE_OK) return true;
  why = Describe(db_, rc);
  return false;
}

PrefStore::OpenStatus PrefStore::Load(std::string& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    why = Describe(db_, rc);
    return IsBadFileCode(rc) ? OpenStatus::BadFile : OpenStatus::Failed;
  }
  std::vector<std::string> skipped;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    // Storage classes first: reading a column as another class converts it.
    const int keyClass = sqlite3_column_type(stmt, 0);
    const int typeClass = sqlite3_column_type(stmt, 1);
    const int valueType = sqlite3_column_type(stmt, 2);
    const auto* keyText = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    const sqlite3_int64 type = typeClass == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 1) : 0;
    const sqlite3_int64 number = valueType == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 2) : 0;
    std::optional<Value> value;
    if (keyClass == SQLITE_TEXT && typeClass == SQLITE_INTEGER) {
      if (type == static_cast<int>(PrefType::Int) && valueType == SQLITE_INTEGER &&
          number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
        value = static_cast<int>(number);
      } else if (type == static_cast<int>(PrefType::Float) && valueType == SQLITE_INTEGER && number >= 0 &&
                 number <= std::numeric_limits<std::uint32_t>::max()) {
        value = std::bit_cast<float>(static_cast<std::uint32_t>(number));
      } else if (type == static_cast<int>(PrefType::String) && valueType == SQLITE_TEXT) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        value = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
      }
    }
    if (value) {
      ++g_keyLayout;
      values_.insert_or_assign(std::move(key), std::move(*value));
    } else {
      skipped.push_back(key);
      unreadable_.insert(std::move(key));
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    why = Describe(db_, rc);
    values_.clear();
    unreadable_.clear();
    return IsBadFileCode(rc) ? OpenStatus::BadFile : OpenStatus::Failed;
  }
  if (!skipped.empty()) {
    std::string list;
    for (std::size_t i = 0; i < skipped.size() && i < 5; ++i) list += (i ? ", \"" : "\"") + skipped[i] + "\"";
    if (skipped.size() > 5) list += ", ...";
    Log::Error("PrefStore: " + std::to_string(skipped.size()) +
               " stored entries have an unknown type or a bad value and were left in the file unread: " + list);
  }
  return OpenStatus::Ok;
}

void PrefStore::Close() {
  for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &deleteOne_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

PrefStore::~PrefStore() {
  CommitNow(true);
  ++g_keyLayout;
  if (g_current == this) g_current = nullptr;
  Close();
}

// ---- values ---------------------------------------------------------------------------------

const PrefStore::Value* PrefStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool PrefStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

PrefType PrefStore::TypeOf(std::string_view key) const {
  const Value* v = Find(key);
  if (!v) return PrefType::None;
  if (std::holds_alternative<int>(*v)) return PrefType::Int;
  if (std::holds_alternative<float>(*v)) return PrefType::Float;
  return PrefType::String;
}

namespace {
const char* TypeName(const std::variant<int, float, std::string>& v) {
  return std::holds_alternative<int>(v) ? "an int" : std::holds_alternative<float>(v) ? "a float" : "a string";
}
}  // namespace

int PrefStore::GetInt(std::string_view key, int def) const {
  const Value* v = Find(key);
  if (!v) return def;
  if (const int* i = std::get_if<int>(v)) return *i;
  Refuse(key, std::string("is ") + TypeName(*v) + ", not an int");
  return def;
}

float PrefStore::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  if (!v) return def;
  if (const float* f = std::get_if<float>(v)) return *f;
  Refuse(key, std::string("is ") + TypeName(*v) + ", not a float");
  return def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  if (!v) return std::string(def);
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  Refuse(key, std::string("is ") + TypeName(*v) + ", not a string");
  return std::string(def);
}

void PrefStore::Refuse(std::string_view key, std::string_view why) const {
  if (!refused_.emplace(key).second) return;
  Log::Error("PrefStore: the saved \"" + std::string(key) + "\" " + std::string(why) +
             "; it reads as its default, and a copy is kept in prefs_unread");
  if (const Value* v = Find(key)) aside_.insert_or_assign(std::string(key), *v);
}

std::vector<std::string> PrefStore::KeysKeptAside() const {
  std::set<std::string> keys;
  for (const auto& [key, value] : aside_) keys.insert(key);
  sqlite3_stmt* stmt = nullptr;
  if (db_ && sqlite3_prepare_v2(db_, "SELECT DISTINCT key FROM prefs_unread", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
      keys.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
  }
  sqlite3_finalize(stmt);
  return {keys.begin(), keys.end()};
}

void PrefStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PrefStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) {
  // A text rewritten in place keeps its storage: records of some kilobytes are written often.
  if (const auto it = values_.find(key); it != values_.end()) {
    if (auto* text = std::get_if<std::string>(&it->second)) {
      if (*text == value) return;
      text->assign(value);
      if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
      return;
    }
  }
  Set(key, std::string(value));
}

void PrefStore::Set(std::string_view key, Value value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    // Many keys are rewritten every second with the same value; those need no disk write.
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
    ++g_keyLayout;
    if (const auto u = unreadable_.find(key); u != unreadable_.end()) unreadable_.erase(u);
  }
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::DeleteKey(std::string_view key) {
  bool had = false;
  if (const auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    ++g_keyLayout;
    had = true;
  }
  if (const auto u = unreadable_.find(key); u != unreadable_.end()) {
    unreadable_.erase(u);
    had = true;
  }
  if (had && dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::DeleteAll() {
  values_.clear();
  ++g_keyLayout;
  unreadable_.clear();
  dirty_.clear();
  clearAll_ = true;
}

std::vector<std::string> PrefStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

std::string PrefStore::Checksum() const {
  // 64-bit FNV-1a over each key in order with its type and value, every field led by its length
  // so no two stores hash the same text. Floats go by their bits.
  std::uint64_t h = 14695981039346656037ull;
  auto bytes = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  auto field = [&bytes](const void* data, std::size_t n) {
    const std::uint64_t length = n;
    bytes(&length, sizeof length);
    bytes(data, n);
  };
  for (const auto& [key, value] : values_) {
    field(key.data(), key.size());
    const auto type = static_cast<unsigned char>(value.index());
    bytes(&type, 1);
    if (const int* i = std::get_if<int>(&value)) {
      const std::int64_t v = *i;
      field(&v, sizeof v);
    } else if (const float* f = std::get_if<float>(&value)) {
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(*f);
      field(&bits, sizeof bits);
    } else {
      const auto& text = std::get<std::string>(value);
      field(text.data(), text.size());
    }
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// ---- writing --------------------------------------------------------------------------------

namespace {

void BindRow(sqlite3_stmt* stmt, const std::string& key, const std::variant<int, float, std::string>& v) {
  sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (const int* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(PrefType::Int));
    sqlite3_bind_int64(stmt, 3, *i);
  } else if (const float* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(PrefType::Float));
    sqlite3_bind_int64(stmt, 3, static_cast<sqlite3_int64>(std::bit_cast<std::uint32_t>(*f)));
  } else {
    const std::string& text = std::get<std::string>(v);
    sqlite3_bind_int(stmt, 2, static_cast<int>(PrefType::String));
    sqlite3_bind_text64(stmt, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
}

}  // namespace

// The copies of refused values, inside the transaction that may also replace them.
bool PrefStore::WriteAside(std::string& why) {
  if (aside_.empty()) return true;
  char* error = nullptr;
  if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs_unread (key, type, value, kept TEXT)", nullptr, nullptr,
                   &error) != SQLITE_OK) {
    why = error ? error : Describe(db_, sqlite3_errcode(db_));
    sqlite3_free(error);
    return false;
  }
  sqlite3_stmt* copy = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs_unread (key, type, value, kept) "
                         "SELECT ?1, ?2, ?3, datetime('now', 'localtime') WHERE NOT EXISTS (SELECT 1 FROM prefs_unread "
                         "u WHERE u.key IS ?1 AND u.type IS ?2 AND u.value IS ?3)",
                         -1, &copy, nullptr) != SQLITE_OK) {
    why = Describe(db_, sqlite3_errcode(db_));
    return false;
  }
  bool ok = true;
  for (auto it = aside_.begin(); ok && it != aside_.end(); ++it) {
    BindRow(copy, it->first, it->second);
    ok = Run(db_, copy, why);
  }
  sqlite3_finalize(copy);
  return ok;
}

bool PrefStore::WritePending(std::string& why) {
  if (!Run(db_, begin_, why)) return false;
  bool ok = WriteAside(why) && (!clearAll_ || Run(db_, deleteAll_, why));
  for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
    if (const Value* v = Find(*it)) {
      BindRow(upsert_, *it, *v);
      ok = Run(db_, upsert_, why);
    } else {
      sqlite3_bind_text64(deleteOne_, 1, it->data(), it->size(), SQLITE_STATIC, SQLITE_UTF8);
      ok = Run(db_, deleteOne_, why);
    }
  }
  if (ok && Run(db_, commit_, why)) return true;
  if (!sqlite3_get_autocommit(db_)) {
    std::string ignored;
    Run(db_, rollback_, ignored);
  }
  return false;
}

int PrefStore::AddCommitWriter(std::function<void()> write) {
  if (!write) return 0;
  CommitWriters().push_back(CommitWriter{++g_nextWriter, std::move(write)});
  return g_nextWriter;
}

void PrefStore::RemoveCommitWriter(int id) {
  std::erase_if(CommitWriters(), [id](const CommitWriter& w) { return w.id == id; });
}

void PrefStore::WriteDeferred() {
  auto& writers = CommitWriters();
  for (std::size_t i = 0; i < writers.size(); ++i) {
    auto write = writers[i].write;  // a writer may remove itself
    write();
  }
}

bool PrefStore::Commit() { return CommitNow(false); }

bool PrefStore::CommitNow(bool patient) {
  // Writers write through PlayerPrefs, so only into the current store.
  if (g_current == this) WriteDeferred();
  if (!HasPendingChanges()) return true;
  if (!db_) {
    // No database at all (SQLite could not start): memory is the whole store.
    dirty_.clear();
    aside_.clear();
    clearAll_ = false;
    return true;
  }
  // After a failure the frames do not each wait on the lock again: the next try comes after a
  // pause that doubles with every failure. The changes stay pending meanwhile.
  const double now = RealTime::Seconds();
  if (!patient && failing_ && now < retryAt_) return false;
  ++writeAttempts_;
  if (patient) sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
  std::string why;
  const bool written = WritePending(why);
  if (patient) sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
  if (!written) {
    // Logged once per run of failures.
    if (!failing_) {
      Log::Error("PrefStore: cannot write preferences" +
                 (path_.empty() ? std::string() : " to '" + path_.string() + "'") + ": " + why +
                 "; keeping the changes and retrying");
    }
    failing_ = true;
    retryPause_ = std::clamp(retryPause_ * 2, kFirstRetryPause, kLongestRetryPause);
    retryAt_ = now + retryPause_;
    return false;
  }
  if (failing_) Log::Info("PrefStore: preferences written again after earlier failures");
  failing_ = false;
  retryPause_ = 0;
  dirty_.clear();
  aside_.clear();
  clearAll_ = false;
  unsynced_ = true;
  return true;
}

bool PrefStore::Flush() {
  // The last write of a run waits for a lock as long as an opening does, whatever the pause.
  const bool committed = CommitNow(true);
  if (!db_ || !IsPersistent() || !unsynced_) return committed;
  // A checkpoint syncs the journal, copies it into the database file and syncs that.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Log::Error("PrefStore: cannot sync '" + path_.string() + "': " + Describe(db_, rc));
    return false;
  }
  unsynced_ = false;
  return committed;
}

PrefStore* PrefStore::Current() { return g_current; }
void PrefStore::SetCurrent(PrefStore* store) {
  g_current = store;
  ++g_keyLayout;
}
std::uint64_t PrefStore::KeyLayout() { return g_keyLayout; }

int PrefKey::GetInt(int def) const {
  const PrefStore* store = PrefStore::Current();
  if (!store) return PlayerPrefs::GetInt(key_, def);
  if (store != store_ || layout_ != g_keyLayout) {
    store_ = store;
    layout_ = g_keyLayout;
    value_ = store->Find(key_);
  }
  if (!value_) return def;
  if (const int* i = std::get_if<int>(value_)) return *i;
  return store->GetInt(key_, def);  // refused as any read of another type
}

// ---- PlayerPrefs ----------------------------------------------------------------------------

namespace {

PrefStore* Store(const char* op, std::string_view key = {}) {
  PrefStore* store = PrefStore::Current();
  if (!store) {
    std::string line = std::string("PlayerPrefs.") + op + ": no preference store is set";
    if (!key.empty()) line += " (key \"" + std::string(key) + "\")";
    Log::Error(line);
  }
  return store;
}

}  // namespace

bool PlayerPrefs::HasKey(std::string_view key) {
  PrefStore* s = Store("HasKey", key);
  return s && s->HasKey(key);
}

int PlayerPrefs::GetInt(std::string_view key, int def) {
  PrefStore* s = Store("GetInt", key);
  return s ? s->GetInt(key, def) : def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
  PrefStore* s = Store("GetFloat", key);
  return s ? s->GetFloat(key, def) : def;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  PrefStore* s = Store("GetString", key);
  return s ? s->GetString(key, def) : std::string(def);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  if (PrefStore* s = Store("SetInt", key)) s->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (PrefStore* s = Store("SetFloat", key)) s->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (PrefStore* s = Store("SetString", key)) s->SetString(key, value);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  if (PrefStore* s = Store("DeleteKey", key)) s->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  if (PrefStore* s = Store("DeleteAll")) s->DeleteAll();
}

PrefType PlayerPrefs::TypeOf(std::string_view key) {
  PrefStore* s = Store("TypeOf", key);
  return s ? s->TypeOf(key) : PrefType::None;
}

void PlayerPrefs::Refuse(std::string_view key, std::string_view why) {
  if (PrefStore* s = Store("Refuse", key)) s->Refuse(key, why);
}

bool PlayerPrefs::Save() {
  PrefStore* s = Store("Save");
  return s && s->Flush();
}

}  // namespace driftholm::engine
