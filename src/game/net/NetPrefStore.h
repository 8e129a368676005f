#pragma once
// What the cloud save needs of the engine's preference store. The game's preference wrapper
// provides an adapter over the real store; tests use MemoryPrefStore.
#include <map>
#include <string>
#include <variant>

namespace driftholm::net {

class INetPrefStore {
 public:
  virtual ~INetPrefStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual int GetInt(const std::string& key, int def) const = 0;
  virtual float GetFloat(const std::string& key, float def) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& def) const = 0;
  // "int", "float" or "string" for a key the store holds, "" for one it does not. Stores that
  // know their types say so; this default tells them apart by reading with two defaults.
  virtual std::string TypeOf(const std::string& key) const {
    if (!HasKey(key)) return "";
    if (GetInt(key, 0) == GetInt(key, 1)) return "int";
    if (GetString(key, "a") == GetString(key, "b")) return "string";
    return "float";
  }
  // Raw writes: never marked for cloud save.
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Commits everything written so far to storage in one go.
  virtual void Save() = 0;
};

// Typed values in memory, with the store's rule that a getter of another type sees the default.
class MemoryPrefStore : public INetPrefStore {
 public:
  bool HasKey(const std::string& key) const override { return values.contains(key); }
  int GetInt(const std::string& key, int def) const override { return Get<int>(key, def); }
  float GetFloat(const std::string& key, float def) const override { return Get<float>(key, def); }
  std::string GetString(const std::string& key, const std::string& def) const override {
    return Get<std::string>(key, def);
  }
  std::string TypeOf(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return "";
    static const char* const names[] = {"int", "float", "string"};
    return names[it->second.index()];
  }
  void SetInt(const std::string& key, int value) override { values[key] = value; }
  void SetFloat(const std::string& key, float value) override { values[key] = value; }
  void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
  void DeleteKey(const std::string& key) override { values.erase(key); }
  void Save() override { ++saves; }

  std::map<std::string, std::variant<int, float, std::string>> values;
  int saves = 0;

 private:
  template <class T>
  T Get(const std::string& key, const T& def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return def;
  }
};

}  // namespace driftholm::net
