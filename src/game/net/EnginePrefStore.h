/*
 * Lets code written against INetPrefStore work on the engine's preferences; the class has no
 * fields of its own, so separate instances reach the same data.
 */
#pragma once
// The cloud save's view of the engine's current preference store.
#include "game/net/NetPrefStore.h"

namespace driftholm::net {

class EnginePrefStore : public INetPrefStore {
 public:
  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int def) const override;
  float GetFloat(const std::string& key, float def) const override;
  std::string GetString(const std::string& key, const std::string& def) const override;
  // The type comes back as a word, "int", "float" or "string", or empty when none is known.
  std::string TypeOf(const std::string& key) const override;
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void Save() override;
};

}  // namespace driftholm::net
