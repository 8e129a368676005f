/*
 * Builds, publishes and drops the process-wide store of config tables. ReloadAll fills a fresh
 * store in registration order and only then puts it in the shared slot, so lookups see the
 * previous store until loading has ended. The store owns its containers through members, while
 * t_containerMap holds plain pointers to them, keyed by row type.
 */
#include "game/net/framework/GameDataManager.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <system_error>

#include "game/net/framework/TimeUtils.h"

namespace driftholm::Vext::Client::Config {
namespace {

std::shared_ptr<GameDataManager>& Published() {
  static std::shared_ptr<GameDataManager> instance;
  return instance;
}

// Shifts the UTC stamp by the zone offset in force at that moment, not today's, then turns
// microseconds into ticks. With an offset of one hour, a stamp at the Unix epoch reads 1970-01-01
// 01:00:00.
DateTime LocalFileTime(std::filesystem::file_time_type stamp) {
  using namespace std::chrono;
  const auto sys = time_point_cast<microseconds>(file_clock::to_sys(stamp));
  const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(sys));
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::int64_t micros = sys.time_since_epoch().count() + static_cast<std::int64_t>(local.tm_gmtoff) * 1'000'000;
  return DateTime{DateTime::UnixEpochTicks + micros * 10, DateTimeKind::Local};
}

}  // namespace

// Common key types get fixed names, in line with the "Int32" in MapTypeName; demangling would give
// C++ names such as "int".
std::string KeyTypeName(std::type_index type) {
  if (type == typeid(std::int32_t)) return "Int32";
  if (type == typeid(std::int64_t)) return "Int64";
  if (type == typeid(std::int16_t)) return "Int16";
  if (type == typeid(std::uint32_t)) return "UInt32";
  if (type == typeid(std::uint64_t)) return "UInt64";
  if (type == typeid(std::string)) return "String";
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates with malloc, so the buffer is freed here, after name has copied it;
  // free accepts null.
  std::free(demangled);
  return name;
}

// The containers take dataRoot_, since the parameter has been moved from; dataRoot_ must therefore
// be declared before them in the class.
GameDataManager::GameDataManager(std::filesystem::path dataRoot)
    : dataRoot_(std::move(dataRoot)),
      t_testContainer(std::make_unique<Config::t_testContainer>(dataRoot_)),
      t_test2Container(std::make_unique<Config::t_test2Container>(dataRoot_)),
      t_languageContainer(std::make_unique<Config::t_languageContainer>(dataRoot_)),
      t_itemContainer(std::make_unique<Config::t_itemContainer>(dataRoot_)) {
  const auto add = [this](auto& container, std::string_view name) {
    t_containerMap.emplace(container->BinType, container.get());
    registrationOrder_.emplace_back(container->BinType, name);
  };
  add(t_testContainer, t_testBean::TypeName);
  add(t_test2Container, t_test2Bean::TypeName);
  add(t_languageContainer, t_languageBean::TypeName);
  add(t_itemContainer, t_itemBean::TypeName);
}

// An exception discards the new store and leaves the previous one published. Only exceptions give
// false: a container that merely logs its trouble still counts as loaded.
std::pair<bool, std::string> GameDataManager::ReloadAll(const std::filesystem::path& dataRoot) {
  try {
    std::shared_ptr<GameDataManager> store(new GameDataManager(dataRoot));
    store->LoadAll(true);
    store->reloadTime_ = TimeUtils::Now();
    Published() = std::move(store);
    return {true, ""};
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return {false, e.what()};
  }
}

// Refers to the slot itself, so after a reload it shows the new store; copy the pointer to hold on
// to one store.
const std::shared_ptr<GameDataManager>& GameDataManager::Instance() { return Published(); }

void GameDataManager::ResetInstance() { Published().reset(); }

void GameDataManager::LoadAll(bool forceReload) {
  for (const auto& [type, name] : registrationOrder_) LoadOneBean(type, forceReload);
}

void GameDataManager::LoadOneBean(std::type_index type, bool forceReload) {
  BaseContainer* container = Find(type);
  if (container != nullptr && (!container->Loaded() || forceReload)) container->loadDataFromBin();
}

BaseContainer* GameDataManager::Find(std::type_index type) const {
  const auto it = t_containerMap.find(type);
  return it == t_containerMap.end() ? nullptr : it->second;
}

// Looks for files named after the row type, such as "Bytes/t_itemBean.bytes" under the working
// directory, not under dataRoot_. Tables whose file is missing or unreadable are left out.
std::map<std::string, DateTime> GameDataManager::GetBeanFileTime() const {
  std::map<std::string, DateTime> times;
  std::error_code ec;
  const auto folder = std::filesystem::current_path(ec) / "Bytes";
  // Checked now because the calls below reuse ec.
  if (ec) return times;
  for (const auto& [type, name] : registrationOrder_) {
    const auto path = folder / (std::string(name) + ".bytes");
    if (!std::filesystem::exists(path, ec)) continue;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    if (!ec) times.emplace(std::string(name), LocalFileTime(stamp));
  }
  return times;
}

}  // namespace driftholm::Vext::Client::Config
