#pragma once
// Lookups through the published store. ReloadAll must have run: before it, each lookup logs
// and finds nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "game/net/framework/GameDataManager.h"

namespace driftholm::Vext::Client::Config {

class ConfigBean {
 public:
  template <BinRow T, class K>
  static std::shared_ptr<const T> GetBean(K id, bool ignoreErrLog = false) {
    GameDataManager* store = Store();
    return store ? store->GetBin<T, K>(id, ignoreErrLog) : nullptr;
  }
  template <BinRow T>
  static std::shared_ptr<const BinList<T>> GetBeanList() {
    GameDataManager* store = Store();
    return store ? store->GetBinList<T>() : nullptr;
  }
  template <BinRow T, class K>
  static std::shared_ptr<const BinMap<T, K>> GetBeanMap() {
    GameDataManager* store = Store();
    return store ? store->GetBinMap<T, K>() : nullptr;
  }

 private:
  static GameDataManager* Store();
};

class ConfigExtension {
 public:
  // The language text with this id, else `defaultStr` (the miss is logged by the lookup).
  static std::string GetItsLanaugeStr(std::int32_t id, std::string defaultStr);
};

}  // namespace driftholm::Vext::Client::Config
