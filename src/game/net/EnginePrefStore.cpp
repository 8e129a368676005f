/*
 * Forwards the cloud save's preference calls to the engine's static PlayerPrefs. TypeOf is the
 * exception: it asks the current PrefStore directly and translates the engine's type into a word.
 * The object keeps no copy of a value, so a read goes to the engine at the time of the call.
 */
#include "game/net/EnginePrefStore.h"

#include "engine/PrefStore.h"

namespace driftholm::net {

using engine::PlayerPrefs;

bool EnginePrefStore::HasKey(const std::string& key) const { return PlayerPrefs::HasKey(key); }
int EnginePrefStore::GetInt(const std::string& key, int def) const { return PlayerPrefs::GetInt(key, def); }
float EnginePrefStore::GetFloat(const std::string& key, float def) const { return PlayerPrefs::GetFloat(key, def); }
std::string EnginePrefStore::GetString(const std::string& key, const std::string& def) const {
  return PlayerPrefs::GetString(key, def);
}
// Gives "int", "float" or "string". Having no current store and a key of type None both give an
// empty text, so a caller cannot tell them apart.
std::string EnginePrefStore::TypeOf(const std::string& key) const {
  const engine::PrefStore* store = engine::PrefStore::Current();
  if (store == nullptr) return "";
  switch (store->TypeOf(key)) {
    case engine::PrefType::Int: return "int";
    case engine::PrefType::Float: return "float";
    case engine::PrefType::String: return "string";
    case engine::PrefType::None: break;
  }
  return "";
}
void EnginePrefStore::SetInt(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }
void EnginePrefStore::SetFloat(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }
void EnginePrefStore::SetString(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
}
void EnginePrefStore::DeleteKey(const std::string& key) { PlayerPrefs::DeleteKey(key); }
void EnginePrefStore::Save() { PlayerPrefs::Save(); }

}  // namespace driftholm::net
