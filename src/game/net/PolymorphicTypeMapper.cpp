#include "game/net/PolymorphicTypeMapper.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/net/MurmurHash3.h"

namespace driftholm::net {

PolymorphicTypeMapper::Tables& PolymorphicTypeMapper::State() {
  static Tables tables;
  return tables;
}

void PolymorphicTypeMapper::Register(const TypeDescriptor& type) {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  const std::int32_t id = TypeIdOf(type.fullName);
  if (auto it = s.idToType.find(id); it != s.idToType.end() && it->second->fullName != type.fullName) {
    engine::Log::Error("typemapper注册错误,不同类型,id相同" + it->second->fullName + "  " + type.fullName);
  }
  s.idToType[id] = &type;
  s.typeToId[&type] = id;
  s.cppToType[type.cppType] = &type;
  auto& list = s.classBaseNameToType[type.simpleName];
  std::erase_if(list, [&](const TypeDescriptor* t) { return t->fullName == type.fullName; });
  list.push_back(&type);
}

bool PolymorphicTypeMapper::Contains(const TypeDescriptor& type) {
  auto& s = State();
  std::shared_lock lock(s.mutex);
  return s.typeToId.contains(&type);
}

bool PolymorphicTypeMapper::TryGet(std::int32_t id, const TypeDescriptor*& type) {
  auto& s = State();
  std::shared_lock lock(s.mutex);
  auto it = s.idToType.find(id);
  if (it == s.idToType.end()) return false;
  type = it->second;
  return true;
}

bool PolymorphicTypeMapper::TryGet(const TypeDescriptor& type, std::int32_t& id) {
  auto& s = State();
  std::shared_lock lock(s.mutex);
  auto it = s.typeToId.find(&type);
  if (it == s.typeToId.end()) return false;
  id = it->second;
  return true;
}

bool PolymorphicTypeMapper::TryGet(std::type_index cppType, const TypeDescriptor*& type, std::int32_t& id) {
  auto& s = State();
  std::shared_lock lock(s.mutex);
  auto it = s.cppToType.find(cppType);
  if (it == s.cppToType.end()) return false;
  auto idIt = s.typeToId.find(it->second);
  if (idIt == s.typeToId.end()) return false;
  type = it->second;
  id = idIt->second;
  return true;
}

bool PolymorphicTypeMapper::TryGet(std::string_view tname, const TypeDescriptor& baseType,
                                   const TypeDescriptor*& type) {
  auto& s = State();
  std::shared_lock lock(s.mutex);
  type = nullptr;
  auto it = s.classBaseNameToType.find(std::string(tname));
  if (it == s.classBaseNameToType.end()) return false;
  for (const TypeDescriptor* t : it->second) {
    if (t->IsOrDerivesFrom(&baseType)) {
      type = t;
      return true;
    }
  }
  return false;
}

void PolymorphicTypeMapper::UnRegister(const TypeDescriptor& type) {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  const std::int32_t id = TypeIdOf(type.fullName);
  if (!s.idToType.contains(id)) return;
  s.idToType.erase(id);
  s.typeToId.erase(&type);
  if (auto it = s.cppToType.find(type.cppType); it != s.cppToType.end() && it->second == &type)
    s.cppToType.erase(it);
  if (auto it = s.classBaseNameToType.find(type.simpleName); it != s.classBaseNameToType.end()) {
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &type), list.end());
  }
}

void PolymorphicTypeMapper::Clear() {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  s.typeToId.clear();
  s.idToType.clear();
  s.cppToType.clear();
}

}  // namespace driftholm::net
