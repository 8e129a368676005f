#pragma once
// Cloud-save bookkeeping: which preference keys the game wrote since the last upload (the dirty
// record "net_save_keys"), the frozen upload snapshot ("net_up_save_keys"), the items sent for it,
// and applying a downloaded save. Both records live in the store so they survive restarts.
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/net/Messages.h"
#include "game/net/NetPrefStore.h"

namespace driftholm::net {

struct SaveDictionary {
  std::vector<std::string> Keys;
  std::vector<std::string> Type;
  std::string ToJson() const;
  // A broken text gives an empty record (and false), never a crash.
  static bool FromJson(const std::string& text, SaveDictionary& out);
};

class NetPrefs {
 public:
  static constexpr const char* SaveKeys = "net_save_keys";
  static constexpr const char* LastUpSaveKeys = "net_up_save_keys";

  // The store the records live in: the engine's current preference store unless told otherwise
  // (tests hand in their own). Setting one forgets the in-memory records.
  static void SetStore(INetPrefStore* store);
  static INetPrefStore* Store() { return store_; }

  // Called through the preference wrapper's save marks right after each write to the store.
  static void SetInt(std::string_view key) { SetSaveRecords(std::string(key), "int"); }
  static void SetFloat(std::string_view key) { SetSaveRecords(std::string(key), "float"); }
  static void SetString(std::string_view key) { SetSaveRecords(std::string(key), "string"); }
  // The dirty record, for tests.
  static const std::vector<std::string>& Keys() { return SaveValue().Keys; }
  static const std::vector<std::string>& Types() { return SaveValue().Type; }
  // Forgets the in-memory records so the next use reads them from the store again.
  static void ResetStatics();

  static bool IsHasNoUpSave();  // a snapshot is pending
  static bool IsCurNeedSave();  // dirty keys and no pending snapshot
  static void UpSavePre();
  static std::vector<SaveData> GetLocalSave();
  static void UpSaveComplete(const StringList& success);

  // Checks and applies a downloaded save in one commit. False (and nothing written) when any
  // item is unfit.
  static bool SetSave(const SaveDataList& saveInfo);
  // Keys a download may never write and an upload never sends: our own bookkeeping, identity,
  // debug and A/B keys, and the protected families of SavedKeys (pending rewards, once-only marks,
  // owned products).
  static bool IsProtectedKey(const std::string& key);
  // Keys the cloud save sends: neither protected nor written straight to the store.
  static bool IsUploaded(const std::string& key);
  // Runs after an applied download's writes and before its commit: the wrapper refreshes its
  // in-memory mirrors from the items here.
  static void SetAppliedHook(std::function<void(const std::vector<SaveData>&)> hook) { appliedHook_ = std::move(hook); }

  static const SaveDictionary& SaveValue();
  static std::string FloatText(float value);
  static bool ParseFloat(const std::string& text, float& out);
  static bool ParseInt(const std::string& text, int& out);

 private:
  static void SetSaveRecords(const std::string& key, const std::string& type);
  static void GetSaveRecord();
  static void Save();
  static void ClearCache();
  static std::vector<SaveData> GetUpSave(const std::optional<SaveDictionary>& record);
  static std::string GetValue(const std::string& key, const std::string& type);

  static INetPrefStore* DefaultStore();
  static inline INetPrefStore* store_ = DefaultStore();
  static inline std::optional<SaveDictionary> saveRecords;
  static inline std::unordered_map<std::string, std::size_t> index_;  // key -> position in saveRecords
  static inline std::optional<SaveDictionary> upSave;
  static inline std::function<void(const std::vector<SaveData>&)> appliedHook_;
};

}  // namespace driftholm::net

namespace driftholm {
// The game's code names the cloud save's records by this name.
using net::NetPrefs;
}  // namespace driftholm
