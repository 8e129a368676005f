/*
 * Tracks which preference keys changed since the last upload and moves saves in both directions
 * between the store and the server. A marked write goes through SetSaveRecords into the dirty
 * record, which UpSavePre later freezes as the upload snapshot. GetLocalSave then turns the
 * snapshot into items, and UpSaveComplete must follow it, because it matches the server's answer
 * against the snapshot loaded there. SetSave handles the opposite direction, checking a whole
 * download before writing any of it. The in-memory records mirror texts in the store, so they can
 * be dropped and read again.
 */
#include "game/net/NetPrefs.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SavedKeys.h"
#include "game/net/EnginePrefStore.h"
#include "platform/NativeBridge.h"

namespace driftholm::net {

using engine::Log;

std::string SaveDictionary::ToJson() const {
  nlohmann::ordered_json j;
  j["Keys"] = Keys;
  j["Type"] = Type;
  return j.dump();
}

bool SaveDictionary::FromJson(const std::string& text, SaveDictionary& out) {
  out = {};
  // With exceptions switched off, broken text parses to a discarded value, which is not an object
  // and so fails the next test.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  auto strings = [&](const char* name, std::vector<std::string>& into) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_array()) return false;
    for (const auto& v : *it) {
      if (!v.is_string()) return false;
      into.push_back(v.get<std::string>());
    }
    return true;
  };
  // Keys and Type are parallel lists, so unequal lengths are refused: one key with no type gives
  // false. The reset also removes whatever was read before the failure.
  if (!strings("Keys", out.Keys) || !strings("Type", out.Type) || out.Keys.size() != out.Type.size()) {
    out = {};
    return false;
  }
  return true;
}

void NetPrefs::SetStore(INetPrefStore* store) {
  store_ = store ? store : DefaultStore();
  ResetStatics();
}

void NetPrefs::ResetStatics() {
  // Dropping the dirty record loses nothing, since SetSaveRecords writes every change through to
  // the store.
  saveRecords.reset();
  index_.clear();
  upSave.reset();
}

namespace {
// The preference wrapper's writes reach the cloud save through these marks from the moment the
// cloud save is part of the program.
class SaveMarks final : public ISaveMarks {
 public:
  void MarkInt(std::string_view key) override { NetPrefs::SetInt(key); }
  void MarkFloat(std::string_view key) override { NetPrefs::SetFloat(key); }
  void MarkString(std::string_view key) override { NetPrefs::SetString(key); }
};
SaveMarks g_saveMarks;
// The comma expression makes the binding run during static initialisation; the bool exists just to
// carry it.
[[maybe_unused]] const bool kMarksBound = (PlayerPrefsDictionary::SetSaveMarks(&g_saveMarks), true);
[[maybe_unused]] const bool kNetPrefsReset =
    engine::StaticState::Register("NetPrefs", &NetPrefs::ResetStatics, engine::ResetOrder::AfterOthers);
}  // namespace

INetPrefStore* NetPrefs::DefaultStore() {
  // Built on first call, so store_, whose initialiser calls this during static initialisation,
  // gets a constructed object.
  static EnginePrefStore engineStore;
  return &engineStore;
}

void NetPrefs::GetSaveRecord() {
  // Starts from an empty record, so SaveValue can dereference it even with no store or no saved
  // text.
  saveRecords.emplace();
  index_.clear();
  if (store_ == nullptr) return;
  const std::string text = store_->GetString(SaveKeys, "");
  if (!text.empty() && !SaveDictionary::FromJson(text, *saveRecords))
    Log::Error("云存档记录损坏，已重新开始记录");
  // Keys appear once; a damaged record with repeats keeps the first.
  SaveDictionary clean;
  for (std::size_t i = 0; i < saveRecords->Keys.size(); ++i) {
    // The position comes from clean, not from i: keys a, a, b become a, b, and b is indexed at 1,
    // where it lands after the move.
    if (index_.emplace(saveRecords->Keys[i], clean.Keys.size()).second) {
      clean.Keys.push_back(saveRecords->Keys[i]);
      clean.Type.push_back(saveRecords->Type[i]);
    }
  }
  *saveRecords = std::move(clean);
}

const SaveDictionary& NetPrefs::SaveValue() {
  if (!saveRecords) GetSaveRecord();
  return *saveRecords;
}

void NetPrefs::SetSaveRecords(const std::string& key, const std::string& type) {
  if (store_ == nullptr || !IsUploaded(key)) return;
  // Called for its side effect: on first use it loads the record and fills index_, which the
  // lookup below relies on.
  SaveValue();
  if (auto it = index_.find(key); it != index_.end()) {
    std::string& slot = saveRecords->Type[it->second];
    if (slot == type) return;  // the stored record would not change
    slot = type;
  } else {
    index_.emplace(key, saveRecords->Keys.size());
    saveRecords->Keys.push_back(key);
    saveRecords->Type.push_back(type);
  }
  Save();
}

void NetPrefs::Save() {
  if (store_) store_->SetString(SaveKeys, SaveValue().ToJson());
}

void NetPrefs::ClearCache() {
  if (store_) store_->SetString(SaveKeys, "");
  saveRecords.emplace();
  index_.clear();
  Log::Info("本地存档缓存已清理....");
}

// Despite the name, true means a snapshot is waiting: UpSavePre fills this text and UpSaveComplete
// empties it.
bool NetPrefs::IsHasNoUpSave() { return store_ && !store_->GetString(LastUpSaveKeys, "").empty(); }

bool NetPrefs::IsCurNeedSave() { return store_ && !SaveValue().Keys.empty() && !IsHasNoUpSave(); }

void NetPrefs::UpSavePre() {
  if (store_ == nullptr) return;
  if (IsHasNoUpSave()) {
    Log::Error("出错了，不能还有旧存档");
    return;
  }
  // The copy must come before ClearCache, which blanks the source text. Keys written from here on
  // start a new dirty record and leave the snapshot as it is.
  store_->SetString(LastUpSaveKeys, store_->GetString(SaveKeys, ""));
  ClearCache();
}

// Reads the snapshot from the store rather than from memory, so an upload interrupted by a restart
// can be sent again. A damaged snapshot yields no items.
std::vector<SaveData> NetPrefs::GetLocalSave() {
  upSave.reset();
  if (store_ == nullptr) return {};
  const std::string text = store_->GetString(LastUpSaveKeys, "");
  if (!text.empty()) {
    SaveDictionary record;
    if (!SaveDictionary::FromJson(text, record)) Log::Error("云存档上传记录损坏");
    upSave = std::move(record);
  }
  return GetUpSave(upSave);
}

std::vector<SaveData> NetPrefs::GetUpSave(const std::optional<SaveDictionary>& record) {
  std::vector<SaveData> items;
  if (!record) return items;
  for (std::size_t i = 0; i < record->Keys.size(); ++i) {
    const std::string& key = record->Keys[i];
    // Values are read now, not when the snapshot was taken: if gold was 5 at UpSavePre and is 8
    // here, 8 is sent. Keys deleted in the meantime are skipped.
    if (!store_->HasKey(key) || !IsUploaded(key)) continue;
    items.push_back(SaveData{key, record->Type[i], GetValue(key, record->Type[i])});
  }
  return items;
}

std::string NetPrefs::GetValue(const std::string& key, const std::string& type) {
  if (type == "float") return FloatText(store_->GetFloat(key, 0));
  if (type == "string") return store_->GetString(key, "");
  if (type == "int") return std::to_string(store_->GetInt(key, 0));
  Log::Error("出现无法解读的存档类型 " + type);
  return "";
}

// Settles the pending upload. A null list counts as nothing accepted, and a key reported twice is
// counted once.
void NetPrefs::UpSaveComplete(const StringList& success) {
  if (store_ == nullptr) return;
  std::unordered_map<std::string, std::size_t> snapshot;
  if (upSave)
    for (std::size_t i = 0; i < upSave->Keys.size(); ++i) snapshot.emplace(upSave->Keys[i], i);
  std::vector<bool> acked(upSave ? upSave->Keys.size() : 0, false);
  int count = 0;
  if (success) {
    for (const std::string& key : *success) {
      auto it = snapshot.find(key);
      if (it == snapshot.end()) {
        Log::Error("存在错误存档 " + key);
        continue;
      }
      if (!acked[it->second]) ++count;
      acked[it->second] = true;
    }
  }
  Log::Info("上传存档" + std::to_string(upSave ? upSave->Keys.size() : 0) + "个，成功保存 " + std::to_string(count) +
            " 个");
  const std::optional<SaveDictionary> sent = std::move(upSave);
  upSave = SaveDictionary{};
  store_->SetString(LastUpSaveKeys, "");
  // What the server did not take goes into the next upload, unless the game rewrote it since.
  if (sent) {
    SaveValue();
    for (std::size_t i = 0; i < sent->Keys.size(); ++i) {
      // Say a, b and c were sent, the server took a, and the game has since rewritten b. Then a is
      // done, b already sits in the dirty record with its newer type, and c is put back.
      if (acked[i] || !store_->HasKey(sent->Keys[i]) || index_.contains(sent->Keys[i])) continue;
      SetSaveRecords(sent->Keys[i], sent->Type[i]);
    }
  }
}

bool NetPrefs::IsProtectedKey(const std::string& key) {
  static const char* const exact[] = {SaveKeys,
                                      LastUpSaveKeys,
                                      "net_nalo_player_id",
                                      "net_fist_save",
                                      "PlayerPrefsInt",
                                      "PlayerPrefsFloat",
                                      "PlayerPrefsString",
                                      platform::DesktopNativeBridge::kDeviceUnidKey};
  for (const char* k : exact)
    if (key == k) return true;
  // rfind with position 0 tests the prefix alone: GM_x matches, xGM_ does not.
  return key.empty() || key.rfind("abtest_", 0) == 0 || key.rfind("GM_", 0) == 0 || SavedKeys::IsProtected(key);
}

bool NetPrefs::IsUploaded(const std::string& key) {
  // Asked at every write through the wrapper: the answer is kept until the families change.
  static std::unordered_map<std::string, bool> known;
  static unsigned generation = 0;
  if (generation != SavedKeys::Generation()) {
    known.clear();
    generation = SavedKeys::Generation();
  }
  if (auto it = known.find(key); it != known.end()) return it->second;
  bool uploaded = !IsProtectedKey(key);
  // One Local family among the matches is enough to keep the key out; a key with no family is
  // uploaded unless protected.
  for (const SavedKeyFamily* f : SavedKeys::Find(key))
    if (f->travel == KeyTravel::Local) uploaded = false;
  known.emplace(key, uploaded);
  return uploaded;
}

bool NetPrefs::SetSave(const SaveDataList& saveInfo) {
  if (!saveInfo) return true;
  if (store_ == nullptr) return false;
  struct Parsed {
    // Borrowed from saveInfo, which outlives the checked list.
    const SaveData* item;
    int i = 0;
    float f = 0;
  };
  std::vector<Parsed> checked;
  // A bad item clears this flag instead of returning at once, so one pass logs a problem for every
  // unfit item.
  bool ok = true;
  for (const SaveData& item : *saveInfo) {
    const std::string key = item.Key.value_or("");
    const std::string type = item.Type.value_or("");
    const std::string value = item.Value.value_or("");
    if (IsProtectedKey(key)) {
      Log::Error("云存档含有不允许下载的键 " + key);
      ok = false;
      continue;
    }
    // A key keeps the type it has here: whoever reads it reads that type, and would see its
    // default (an empty wallet, say) after a download that changed it.
    if (const std::string local = store_->TypeOf(key); !local.empty() && local != type) {
      Log::Error("云存档的键 " + key + " 类型为 " + type + "，本地为 " + local);
      ok = false;
      continue;
    }
    Parsed p{&item};
    if (type == "float") {
      if (!ParseFloat(value, p.f)) {
        Log::Error("存档" + key + "的数值 无法解析");
        ok = false;
        continue;
      }
    } else if (type == "int") {
      if (!ParseInt(value, p.i)) {
        Log::Error("存档" + key + "的数值 无法解析");
        ok = false;
        continue;
      }
    } else if (type != "string") {
      Log::Error("出现无法解读的存档类型 " + type);
      ok = false;
      continue;
    }
    // Then read the way the game reads it, before anything is written.
    if (const std::string why = SavedKeys::CheckDownload(key, type, value); !why.empty()) {
      Log::Error("云存档的键 " + key + " 不能应用: " + why);
      ok = false;
      continue;
    }
    checked.push_back(p);
  }
  if (!ok) {
    Log::Error("云存档未应用，本地存档保持不变");
    return false;
  }
  for (const Parsed& p : checked) {
    // Key and Type can be dereferenced here: a missing one became an empty string above and was
    // rejected. A missing Value passes for a string and is written as empty text.
    const std::string& key = *p.item->Key;
    const std::string& type = *p.item->Type;
    if (type == "float") store_->SetFloat(key, p.f);
    else if (type == "int") store_->SetInt(key, p.i);
    else store_->SetString(key, p.item->Value.value_or(""));
  }
  if (appliedHook_) appliedHook_(*saveInfo);
  store_->Save();
  return true;
}

std::string NetPrefs::FloatText(float value) {
  // Shortest text that reads back to the same float, whatever the C++ locale.
  char buf[32];
  // The shortest form of a float needs at most nine significant digits plus sign, point and
  // exponent, so 32 characters suffice and the error code is not checked.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

bool NetPrefs::ParseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  // from_chars does not accept a leading plus, so it is stepped over.
  if (*begin == '+') ++begin;
  float value = 0;
  const auto res = std::from_chars(begin, text.data() + text.size(), value);
  // Not a number and the infinities are no saved amount; they would poison every sum they join.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

bool NetPrefs::ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  if (*begin == '+') ++begin;
  const auto res = std::from_chars(begin, text.data() + text.size(), out);
  // The whole text must be consumed: 3.5 stops at the point and is refused, as is a number too
  // large for int. Use out only when this returns true.
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

}  // namespace driftholm::net
