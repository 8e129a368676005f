#pragma once
// The store of read-only config tables. A table loads the first time it is asked for; rows are
// found by id, as the whole list or as the id map. ReloadAll builds a complete new store over
// a data folder and only then publishes it. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "game/net/framework/BinContainers.h"
#include "game/net/framework/ConfigBeans.h"
#include "game/net/framework/DateTime.h"

namespace driftholm::Vext::Client::Config {

template <class T>
concept BinRow = std::is_base_of_v<BaseBin, T> && requires { T::TypeName; };

// "Int32", "Int64", "String", ... for log lines.
std::string KeyTypeName(std::type_index type);

class GameDataManager {
 public:
  // Builds a new store over `dataRoot` (the folder holding "Bin/"), loads every table and
  // publishes it. (false, message) when something escapes; the old store then stays.
  static std::pair<bool, std::string> ReloadAll(const std::filesystem::path& dataRoot);
  // The published store; null until the first ReloadAll.
  static const std::shared_ptr<GameDataManager>& Instance();
  // Forgets the published store (shutdown, and between tests).
  static void ResetInstance();

  void LoadAll(bool forceReload);
  void LoadOneBean(std::type_index type, bool forceReload);
  template <BinRow T>
  void LoadOneBean(bool forceReload) {
    LoadOneBean(typeid(T), forceReload);
  }

  template <BinRow T, class K>
  std::shared_ptr<const T> GetBin(K key, bool ignoreErrLog = false);
  template <BinRow T>
  std::shared_ptr<const BinList<T>> GetBinList();
  template <BinRow T, class K>
  std::shared_ptr<const BinMap<T, K>> GetBinMap();

  // Editor aid: last write time of "<working dir>/Bytes/<row type>.bytes" per table that has one.
  std::map<std::string, DateTime> GetBeanFileTime() const;

  const DateTime& ReloadTime() const { return reloadTime_; }
  const std::filesystem::path& DataRoot() const { return dataRoot_; }

 private:
  explicit GameDataManager(std::filesystem::path dataRoot);
  BaseContainer* Find(std::type_index type) const;
  // The table's container, loaded if it never was; null for a type that is no table.
  template <BinRow T>
  const BinContainer<T>* LoadedContainer();
  template <class K>
  static std::string KeyText(const K& key);

  std::filesystem::path dataRoot_;
  DateTime reloadTime_;
  std::unique_ptr<Config::t_testContainer> t_testContainer;
  std::unique_ptr<Config::t_test2Container> t_test2Container;
  std::unique_ptr<Config::t_languageContainer> t_languageContainer;
  std::unique_ptr<Config::t_itemContainer> t_itemContainer;
  std::unordered_map<std::type_index, BaseContainer*> t_containerMap;
  std::vector<std::pair<std::type_index, std::string_view>> registrationOrder_;
};

template <class K>
std::string GameDataManager::KeyText(const K& key) {
  if constexpr (std::is_integral_v<K>) {
    return std::to_string(key);
  } else if constexpr (std::is_convertible_v<const K&, std::string_view>) {
    return std::string(std::string_view(key));
  } else {
    std::ostringstream text;
    text << key;
    return text.str();
  }
}

template <BinRow T>
const BinContainer<T>* GameDataManager::LoadedContainer() {
  BaseContainer* container = Find(typeid(T));
  if (container != nullptr && !container->Loaded()) container->loadDataFromBin();
  // Containers are registered under their own row type, so this only fails for non-tables.
  return dynamic_cast<const BinContainer<T>*>(container);
}

template <BinRow T, class K>
std::shared_ptr<const T> GameDataManager::GetBin(K key, bool ignoreErrLog) {
  const BinContainer<T>* container = LoadedContainer<T>();
  // Every table's map is keyed by int32; any other key type finds nothing.
  if constexpr (std::is_same_v<K, std::int32_t>) {
    if (container != nullptr) {
      const auto& map = *container->MapPtr();
      if (const auto it = map.find(key); it != map.end()) return it->second;
    }
  }
  if (!ignoreErrLog) engine::Log::Error("can not find Bin:" + std::string(T::TypeName) + " id=" + KeyText(key));
  return nullptr;
}

template <BinRow T>
std::shared_ptr<const BinList<T>> GameDataManager::GetBinList() {
  if (const BinContainer<T>* container = LoadedContainer<T>()) return container->ListPtr();
  engine::Log::Error("can not find Bin > " + std::string(T::TypeName));
  return nullptr;
}

template <BinRow T, class K>
std::shared_ptr<const BinMap<T, K>> GameDataManager::GetBinMap() {
  const BinContainer<T>* container = LoadedContainer<T>();
  if (container == nullptr) return nullptr;
  if constexpr (std::is_same_v<K, std::int32_t>) {
    return container->MapPtr();
  } else {
    engine::Log::Error("T,K get " + std::string(T::TypeName) + "," + KeyTypeName(typeid(K)) + " should be " +
                       container->MapTypeName());
    return nullptr;
  }
}

}  // namespace driftholm::Vext::Client::Config
