#include "game/net/NetPrefs.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace driftholm {
namespace {

constexpr const char* kNetSaveKeys = "net_save_keys";

struct Record {
  bool loaded = false;
  std::vector<std::string> keys;
  std::vector<std::string> types;
};

Record& State() {
  static Record r;
  return r;
}

void Load(Record& r) {
  if (r.loaded) return;
  r.loaded = true;
  std::string text = engine::PlayerPrefs::GetString(kNetSaveKeys, "");
  if (text.empty()) return;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("Keys") || !j.contains("Type") || !j["Keys"].is_array() ||
      !j["Type"].is_array() || j["Keys"].size() != j["Type"].size()) {
    engine::Log::Error("net_save_keys is not a key record; it starts empty");
    return;
  }
  for (std::size_t i = 0; i < j["Keys"].size(); ++i) {
    if (!j["Keys"][i].is_string() || !j["Type"][i].is_string()) continue;
    r.keys.push_back(j["Keys"][i].get<std::string>());
    r.types.push_back(j["Type"][i].get<std::string>());
  }
}

}  // namespace

void NetPrefs::Mark(std::string_view key, const char* type) {
  Record& r = State();
  Load(r);
  bool found = false;
  for (std::size_t i = 0; i < r.keys.size(); ++i) {
    if (r.keys[i] == key) {
      r.types[i] = type;
      found = true;
      break;
    }
  }
  if (!found) {
    r.keys.emplace_back(key);
    r.types.emplace_back(type);
  }
  nlohmann::json j;
  j["Keys"] = r.keys;
  j["Type"] = r.types;
  engine::PlayerPrefs::SetString(kNetSaveKeys, j.dump());
}

const std::vector<std::string>& NetPrefs::Keys() {
  Load(State());
  return State().keys;
}

const std::vector<std::string>& NetPrefs::Types() {
  Load(State());
  return State().types;
}

void NetPrefs::ResetStatics() { State() = Record{}; }

}  // namespace driftholm
