#pragma once
// Run-time descriptions of the message types and the tables from type to id and back.
// Filled once at start-up on the main thread; afterwards only read (from any thread).
#include <cstdint>
#include <memory>
#include <mutex>
#include <atomic>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/net/MsgPack.h"

namespace driftholm::net {

class Message;

struct TypeDescriptor {
  std::string fullName;    // "Server.Proto.LoginRequest"; the ids derive from it
  std::string simpleName;  // "LoginRequest"
  const TypeDescriptor* base = nullptr;
  std::type_index cppType = typeid(void);
  // Body formatter, empty for the message base (it has no body of its own).
  void (*serialize)(Packer&, const Message&) = nullptr;
  std::unique_ptr<Message> (*deserialize)(const msgpack::object&) = nullptr;

  bool IsOrDerivesFrom(const TypeDescriptor* other) const {
    for (const TypeDescriptor* t = this; t != nullptr; t = t->base)
      if (t == other) return true;
    return false;
  }
};

class PolymorphicTypeMapper {
 public:
  static void Register(const TypeDescriptor& type);
  template <class T>
  static void Register() { Register(T::Descriptor()); }

  static bool Contains(const TypeDescriptor& type);
  static bool TryGet(std::int32_t id, const TypeDescriptor*& type);
  static bool TryGet(const TypeDescriptor& type, std::int32_t& id);
  // By run-time C++ type: how an encode finds the concrete type of a value.
  static bool TryGet(std::type_index cppType, const TypeDescriptor*& type, std::int32_t& id);
  // First type of that simple name that is baseType or derives from it.
  static bool TryGet(std::string_view tname, const TypeDescriptor& baseType, const TypeDescriptor*& type);
  static void UnRegister(const TypeDescriptor& type);
  static void Clear();

 private:
  // Readers take the current tables without a lock; every change publishes a new copy. The
  // tables change only at start-up, so the copies stay few and are kept for the whole run.
  struct Tables {
    std::unordered_map<const TypeDescriptor*, std::int32_t> typeToId;
    std::unordered_map<std::int32_t, const TypeDescriptor*> idToType;
    std::unordered_map<std::type_index, const TypeDescriptor*> cppToType;
    std::unordered_map<std::string, std::vector<const TypeDescriptor*>> classBaseNameToType;
  };
  struct State {
    std::mutex writeMutex;
    std::vector<std::unique_ptr<Tables>> versions;
    std::atomic<const Tables*> current{nullptr};
  };
  static State& Shared();
  static const Tables& Read();
  template <class Change>
  static void Update(Change change);
};

}  // namespace driftholm::net
