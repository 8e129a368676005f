/*
 * Keeps the wallet, a set of named amounts saved as one JSON text, next to the configuration
 * records of the game and of the world. An item name is turned into a storage key, with the world
 * number appended for world-bound items, and leads through a small cache to an amount owned by
 * `items_`. Changes made by the methods here mark the wallet dirty, and SaveIfDirty writes it
 * later. The global record must be loaded before the wallet is read, because it installs the
 * currency group table.
 */
#include "game/core/DataCenter.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CurrentWorld.h"
#include "game/core/StringUtility.h"
#include "game/core/WalletText.h"

namespace driftholm {
namespace {

constexpr const char* kDataCenter = "data_center";
constexpr const char* kBackupPrefix = "data_center_unreadable";

// Items held separately in each world: "Wood" of world 2 is stored as "Wood_2", while an unlisted
// name is its own key. Removing a name from the list would leave its saved amounts unreachable
// under that name.
constexpr std::array<std::string_view, 10> kWorldBound = {"Wood",      "Metal",     "Food",       "Gear",
                                                           "Star",      "EventCoin", "EventStar",  "EventMoney",
                                                           "activity_sum_money", "VaultIncome"};

// The record at `path`, or its defaults; `read` tells which.
template <class T>
std::unique_ptr<T> ReadConfig(const std::string& path, bool* read = nullptr) {
  // The record exists before anything can fail, so the result is never null and callers use it
  // unchecked.
  auto record = std::make_unique<T>();
  if (read) *read = false;
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Log::Error("configuration " + path + " is missing; defaults are used");
    return record;
  }
  const bool parsed = engine::ParseRecord(*text, *record, path);
  if (read) *read = parsed;
  return record;
}

// A wallet text we cannot read is kept aside under a key of its own, never over an earlier one,
// and only once: until the wallet is saved again every launch finds the same text.
void KeepUnreadableWallet(const std::string& text) {
  std::string key = kBackupPrefix;
  // The first key carries no number, the next ones end in _2, _3 and so on; the loop stops at the
  // first free key.
  for (int n = 2; engine::PlayerPrefs::HasKey(key); ++n) {
    if (engine::PlayerPrefs::GetString(key, "") == text) {
      engine::Log::Error("the saved wallet could not be read; it is already kept under " + key +
                         " and the wallet starts empty");
      return;
    }
    key = std::string(kBackupPrefix) + "_" + std::to_string(n);
  }
  engine::PlayerPrefs::SetString(key, text);
  engine::Log::Error("the saved wallet could not be read; it is kept under " + key + " and the wallet starts empty");
}

// A key as the JSON writer writes it. Names are plain ASCII; anything else (a quote, a control
// character, UTF-8) goes through the JSON library so its escaping (and its refusal of broken
// UTF-8) stays exactly as it was.
void AppendWalletKeyJson(std::string& out, std::string_view key) {
  const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
    // Plain char may be signed; as unsigned char a UTF-8 byte is at least 0x80 and fails the test
    // below.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
  });
  if (!plain) {
    out += nlohmann::json(std::string(key)).dump();
    return;
  }
  out += '"';
  out += key;
  out += '"';
}

// An amount as its JSON form writes it: {"value":[group 0, group 1, ...]}.
void AppendWalletAmountJson(std::string& out, const Currency& amount) {
  out += "{\"value\":[";
  // A 32-bit number takes at most 11 characters, and to_chars writes no terminator, so the end
  // pointer gives the length.
  char digits[16];
  for (int i = 0; i < Currency::GroupCount(); ++i) {
    if (i > 0) out += ',';
    const auto end = std::to_chars(digits, digits + sizeof digits, amount.Group(i)).ptr;
    out.append(digits, end);
  }
  out += "]}";
}

}  // namespace

int DataCenter::CurrentWorld() { return CurrentWorldId(); }

DataCenter::DataCenter() {
  PlayerPrefsDictionary::Read();
  LoadGlobal();
  commitWriter_ = engine::PrefStore::AddCommitWriter([this] { SaveIfDirty(); });
}

DataCenter::~DataCenter() {
  // The writer captured `this`, so it has to be removed before the members are destroyed.
  engine::PrefStore::RemoveCommitWriter(commitWriter_);
  if (engine::PrefStore::Current()) SaveIfDirty();
}

void DataCenter::LoadGlobal() {
  if (gd) return;
  gd = ReadConfig<GameData>("GameData/global_data");
  gd->Init();
  gd->InstallCurrencyUnits();
}

void DataCenter::Load() {
  gsd = ReadConfig<GameSceneData>("GameData/SceneData/game_scene_" + std::to_string(CurrentWorld()), &worldDataLoaded_);
  gsd->Init(false);
  SaveIfDirty();  // what is read back is what the wallet holds now
  std::string text = PlayerPrefsDictionary::GetString(kDataCenter, "");
  if (!text.empty() && !ReadWallet(text)) {
    KeepUnreadableWallet(text);
  } else if (text.empty() && PlayerPrefsDictionary::HasKey(kDataCenter)) {
    engine::PlayerPrefs::Refuse(kDataCenter, "is no wallet (an empty text or another type)");
  }
}

// Fills a new map and order first and swaps them in only after the whole text was read, so a
// failing text changes nothing. A key that occurs twice keeps its first position and its last
// amount.
bool DataCenter::ReadWallet(const std::string& text) {
  std::vector<std::pair<std::string, Currency>> read;
  if (!ReadWalletText(text, read)) return false;
  std::unordered_map<std::string, std::unique_ptr<Currency>> items;
  std::vector<std::string> order;
  for (auto& [key, amount] : read) {
    if (!items.count(key)) order.push_back(key);
    items[key] = std::make_unique<Currency>(std::move(amount));
  }
  // The cache and the saved-text pieces point at amounts owned by the old map, so both are emptied
  // before that map goes. References handed out by GetItems end here too.
  cache_.clear();
  DropSavedText();
  items_ = std::move(items);
  order_ = std::move(order);
  return true;
}

std::string DataCenter::RealityKey(std::string_view itemKey, int targetWorld) {
  for (auto name : kWorldBound) {
    if (name == itemKey) {
      int world = targetWorld == 0 ? CurrentWorld() : targetWorld;
      return Str::Format("{0}_{1}", itemKey, world);
    }
  }
  return std::string(itemKey);
}

// Each amount has its own allocation, so its address survives a rehash when more items are added.
// The key enters `order_` together with the map, and SavedText and Holdings rely on finding every
// ordered key there.
Currency& DataCenter::Entry(const std::string& storageKey) {
  auto it = items_.find(storageKey);
  if (it != items_.end()) return *it->second;
  order_.push_back(storageKey);
  auto [pos, _] = items_.emplace(storageKey, std::make_unique<Currency>());
  return *pos->second;
}

const Currency* DataCenter::Find(const std::string& storageKey) const {
  auto it = items_.find(storageKey);
  return it == items_.end() ? nullptr : it->second.get();
}

// The cache is searched by name and resolved world, so a change of the current world can't return
// another world's amount. A miss without `create` gives null and is not remembered; the item is
// found once something creates it.
Currency* DataCenter::Cached(std::string_view itemKey, int targetWorld, bool create) const {
  const int world = targetWorld == 0 ? CurrentWorld() : targetWorld;
  for (const CachedEntry& e : cache_) {
    if (e.world == world && e.name == itemKey) return e.amount;
  }
  const std::string key = RealityKey(itemKey, world);
  Currency* amount = create ? &const_cast<DataCenter*>(this)->Entry(key) : const_cast<Currency*>(Find(key));
  if (amount) cache_.push_back({std::string(itemKey), world, amount});
  return amount;
}

// A change made through this reference does not mark the wallet dirty; SavedText notices it by
// comparison when a save runs.
Currency& DataCenter::GetItems(std::string_view itemKey, int targetWorld) { return *Cached(itemKey, targetWorld, true); }

// Asking about an unknown item creates it at zero without marking the wallet dirty.
bool DataCenter::HasEnoughItems(std::string_view itemKey, const Currency& currency, int targetWorld) {
  return Cached(itemKey, targetWorld, true)->Enough(currency);
}

void DataCenter::AddItem(std::string_view itemKey, const Currency& currency, int targetWorld) {
  Cached(itemKey, targetWorld, true)->Add(currency);
  MarkDirty();
}

bool DataCenter::UseItem(std::string_view itemKey, const Currency& currency, int targetWorld) {
  Currency& amount = *Cached(itemKey, targetWorld, true);
  if (!amount.Enough(currency)) return false;
  amount.Use(currency);
  MarkDirty();
  return true;
}

void DataCenter::CleanItem(std::string_view itemKey, int targetWorld) {
  Currency* amount = Cached(itemKey, targetWorld, false);
  if (!amount) return;
  amount->Clean();
  MarkDirty();
}

// Sets the amounts to zero but keeps the entries, so cached pointers stay valid; ClearItems
// removes the entries themselves.
void DataCenter::CleanAllItem() {
  for (auto& [_, amount] : items_) amount->Clean();
  MarkDirty();
}

void DataCenter::ClearItems() {
  SaveIfDirty();  // the reset itself is not saved, as before; what came before it is
  cache_.clear();
  DropSavedText();
  items_.clear();
  order_.clear();
}

std::string DataCenter::GetItemAmountString(std::string_view itemKey, int targetWorld) const {
  const Currency* c = Cached(itemKey, targetWorld, false);
  return c ? c->GetValueNumber() : "0";
}

std::string DataCenter::GetItemAmountText(std::string_view itemKey, int targetWorld) const {
  const Currency* c = Cached(itemKey, targetWorld, false);
  return c ? c->GetValueText("") : "0";
}

int DataCenter::GetItemInt(std::string_view itemKey, int targetWorld) const {
  const Currency* c = Cached(itemKey, targetWorld, false);
  return c ? c->GetValueInt() : 0;
}

// For world 2, "Wood_2" is listed as "Wood", "Wood_3" gets an empty name and is skipped, and a key
// without a world-bound prefix appears unchanged. The list follows the order in which items were
// first added.
std::vector<std::pair<std::string, std::string>> DataCenter::Holdings(int world) const {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string suffix = "_" + std::to_string(world);
  for (const auto& key : order_) {
    std::string name = key;
    bool bound = false;
    for (auto b : kWorldBound) {
      if (key.size() > b.size() && key.compare(0, b.size(), b) == 0 && key[b.size()] == '_') {
        bound = true;
        if (key.substr(b.size()) == suffix) name = std::string(b);
        else name.clear();
        break;
      }
    }
    if (name.empty() || (!bound && name != key)) continue;
    out.emplace_back(name, items_.at(key)->GetValueNumber());
  }
  return out;
}

void DataCenter::DropSavedText() const {
  keysText_.clear();
  keysWritten_ = 0;
  savedAmounts_.clear();
  textValid_ = false;
}

// Rebuilds only what changed since the last call. Between two calls of DropSavedText `order_` only
// grows, so written keys stay as they are and `savedAmounts_[i]` always belongs to `order_[i]`.
// The full text is joined again only when a key, an amount or the group count differs.
const std::string& DataCenter::SavedText() const {
  bool changed = !textValid_;
  if (savedGroups_ != Currency::GroupCount()) {
    // Another group table writes every amount at another length.
    savedGroups_ = Currency::GroupCount();
    savedAmounts_.clear();
    changed = true;
  }
  for (; keysWritten_ < order_.size(); ++keysWritten_) {
    // The key is built apart and appended when complete, so an exception leaves `keysText_` and
    // `keysWritten_` in step.
    std::string key = keysWritten_ > 0 ? "," : "";
    AppendWalletKeyJson(key, order_[keysWritten_]);  // may refuse broken UTF-8, as the library does
    keysText_ += key;
    changed = true;
  }
  while (savedAmounts_.size() < order_.size()) {
    const Currency* amount = items_.at(order_[savedAmounts_.size()]).get();
    SavedAmount& s = savedAmounts_.emplace_back(SavedAmount{amount, *amount, {}});
    AppendWalletAmountJson(s.text, s.seen);
    changed = true;
  }
  // Holders may change an amount through its reference: each is compared with what was written.
  for (SavedAmount& s : savedAmounts_) {
    if (s.seen == *s.amount) continue;
    s.seen = *s.amount;
    s.text.clear();
    AppendWalletAmountJson(s.text, s.seen);
    changed = true;
  }
  if (changed) {
    text_.clear();
    // Keys and amounts are matched by position: with ten groups, a wallet of 5 wood in world 1
    // gives {"keys":["Wood_1"],"values":[{"value":[0,5,0,0,0,0,0,0,0,0]}]}.
    text_ += "{\"keys\":[";
    text_ += keysText_;
    text_ += "],\"values\":[";
    for (std::size_t i = 0; i < savedAmounts_.size(); ++i) {
      if (i > 0) text_ += ',';
      text_ += savedAmounts_[i].text;
    }
    text_ += "]}";
    textValid_ = true;
  }
  return text_;
}

std::string DataCenter::ToJsonText() const { return SavedText(); }

void DataCenter::Save() {
  dirty_ = false;
  PlayerPrefsDictionary::SetString(kDataCenter, SavedText());
}

void DataCenter::SaveIfDirty() {
  if (dirty_) Save();
}

void DataCenter::LogData() const {
  // Saved values stay out of the log in a normal build.
  if (!PlayerPrefsDictionary::developerLogs) return;
  engine::Log::Debug(ToJsonText());
}

// Emptying the dictionaries does not touch the amounts in memory, and Save then writes the wallet
// from them whether or not it is dirty.
void DataCenter::CleanallPlayerPrefsDictionary() {
  auto& d = PlayerPrefsDictionary::Instance();
  d.str_int = nlohmann::ordered_json::object();
  d.str_float = nlohmann::ordered_json::object();
  d.str_str = nlohmann::ordered_json::object();
  Save();
}

}  // namespace driftholm
