/*
 * Keeps the lookup tables between message descriptors, their ids, C++ types and simple names.
 * Changes go through Update, which copies the current tables, edits the copy under a mutex and
 * publishes it atomically; lookups call Read and take no lock. Descriptors are stored by address,
 * so a registered one must stay alive and in place for as long as the tables may be used.
 */
#include "game/net/PolymorphicTypeMapper.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/net/MurmurHash3.h"

namespace driftholm::net {

PolymorphicTypeMapper::State& PolymorphicTypeMapper::Shared() {
  static State state;
  return state;
}

const PolymorphicTypeMapper::Tables& PolymorphicTypeMapper::Read() {
  static const Tables empty;
  const Tables* t = Shared().current.load(std::memory_order_acquire);
  return t ? *t : empty;
}

// The change must not start another Update, because the mutex is not recursive. If it throws, the
// old tables stay current.
template <class Change>
void PolymorphicTypeMapper::Update(Change change) {
  auto& s = Shared();
  std::lock_guard lock(s.writeMutex);
  auto next = std::make_unique<Tables>(Read());
  change(*next);
  // Release pairs with the acquire load in Read, so a reader that sees the new pointer also sees
  // the finished tables.
  s.current.store(next.get(), std::memory_order_release);
  // Old versions stay owned here, so a reference taken from Read remains valid after later
  // changes.
  s.versions.push_back(std::move(next));
}

void PolymorphicTypeMapper::Register(const TypeDescriptor& type) {
  Update([&](Tables& t) {
    const std::int32_t id = TypeIdOf(type.fullName);
    if (auto it = t.idToType.find(id); it != t.idToType.end() && it->second->fullName != type.fullName)
      engine::Log::Error("typemapper注册错误,不同类型,id相同" + it->second->fullName + "  " + type.fullName);
    t.idToType[id] = &type;
    t.typeToId[&type] = id;
    t.cppToType[type.cppType] = &type;
    auto& list = t.classBaseNameToType[type.simpleName];
    // Registering a type again moves it to the end instead of listing it twice; different full
    // names may share one simple name.
    std::erase_if(list, [&](const TypeDescriptor* other) { return other->fullName == type.fullName; });
    list.push_back(&type);
  });
}

bool PolymorphicTypeMapper::Contains(const TypeDescriptor& type) { return Read().typeToId.contains(&type); }

bool PolymorphicTypeMapper::TryGet(std::int32_t id, const TypeDescriptor*& type) {
  const auto& t = Read();
  auto it = t.idToType.find(id);
  if (it == t.idToType.end()) return false;
  type = it->second;
  return true;
}

bool PolymorphicTypeMapper::TryGet(const TypeDescriptor& type, std::int32_t& id) {
  const auto& t = Read();
  auto it = t.typeToId.find(&type);
  if (it == t.typeToId.end()) return false;
  id = it->second;
  return true;
}

bool PolymorphicTypeMapper::TryGet(std::type_index cppType, const TypeDescriptor*& type, std::int32_t& id) {
  const auto& t = Read();
  auto it = t.cppToType.find(cppType);
  if (it == t.cppToType.end()) return false;
  // The outputs are set after both lookups succeed, so a failure leaves the caller's values alone.
  auto idIt = t.typeToId.find(it->second);
  if (idIt == t.typeToId.end()) return false;
  type = it->second;
  id = idIt->second;
  return true;
}

bool PolymorphicTypeMapper::TryGet(std::string_view tname, const TypeDescriptor& baseType,
                                   const TypeDescriptor*& type) {
  const auto& t = Read();
  type = nullptr;
  auto it = t.classBaseNameToType.find(std::string(tname));
  if (it == t.classBaseNameToType.end()) return false;
  for (const TypeDescriptor* candidate : it->second) {
    if (candidate->IsOrDerivesFrom(&baseType)) {
      type = candidate;
      return true;
    }
  }
  return false;
}

void PolymorphicTypeMapper::UnRegister(const TypeDescriptor& type) {
  // An id that is not registered returns here without publishing another copy.
  if (!Read().idToType.contains(TypeIdOf(type.fullName))) return;
  Update([&](Tables& t) {
    t.idToType.erase(TypeIdOf(type.fullName));
    t.typeToId.erase(&type);
    // Another descriptor may have taken over this C++ type since; its entry then stays.
    if (auto it = t.cppToType.find(type.cppType); it != t.cppToType.end() && it->second == &type) t.cppToType.erase(it);
    if (auto it = t.classBaseNameToType.find(type.simpleName); it != t.classBaseNameToType.end())
      std::erase(it->second, &type);
  });
}

void PolymorphicTypeMapper::Clear() {
  Update([](Tables& t) {
    t.typeToId.clear();
    t.idToType.clear();
    t.cppToType.clear();
  });
}

}  // namespace driftholm::net
