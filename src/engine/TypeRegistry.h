#pragma once
// Internal: the runtime's components by type, for lookups that would otherwise cast their way
// through every component. A type's lists are made the first time it is asked for and kept up to
// date from then on as components are added, shown, hidden and destroyed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace driftholm::engine {

class Component;

namespace detail {

// What one dynamic type of component is, as far as the types asked for go.
struct TypeKind {
  std::vector<std::size_t> slots;  // the slots this type belongs to
  std::size_t checked = 0;         // slots [0, checked) have been tried
};

using TypeSlot = std::size_t;
using TypeMatch = bool (*)(const Component*);

// Process-wide numbering of the types asked for.
TypeSlot NewTypeSlot(TypeMatch matches);
template <class T>
TypeSlot TypeSlotOf() {
  static const TypeSlot slot = NewTypeSlot([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  return slot;
}

class TypeRegistry {
 public:
  // The live components of one type in creation order: all of them, and those whose object is in
  // the active hierarchy.
  struct Members {
    std::vector<Component*> all;
    std::vector<Component*> active;
  };

  // `everyone` is the runtime's creation-order list (null where destroyed), read once per type.
  const Members& Of(TypeSlot slot, const std::vector<Component*>& everyone);

  void Added(Component* c, bool active);
  void ActiveChanged(Component* c, bool active);
  void Removed(Component* c);

 private:
  static void Insert(std::vector<Component*>& list, Component* c);
  static void Erase(std::vector<Component*>& list, Component* c);
  const std::vector<TypeSlot>& SlotsOf(const Component* c);
  template <class F>
  void ForBuilt(const Component* c, F&& fn);

  std::vector<std::unique_ptr<Members>> members_;  // by slot; null until asked for
  std::size_t built_ = 0;                          // how many slots have lists here
  std::unordered_map<const std::type_info*, TypeKind> kinds_;
};

}  // namespace detail
}  // namespace driftholm::engine
