/*
 * Keeps ready lists of the components that match a type, so a repeated lookup need not test every
 * component again. Of builds a type's lists on the first request, and Added, ActiveChanged and
 * Removed then amend them through ForBuilt. Slot numbers are shared by the whole process while the
 * lists belong to one registry, so a slot can exist that has no lists here.
 */
#include "engine/TypeRegistry.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace driftholm::engine::detail {

namespace {
std::vector<TypeMatch>& Slots() {
  static std::vector<TypeMatch> slots;
  return slots;
}
}  // namespace

TypeSlot NewTypeSlot(TypeMatch matches) {
  Slots().push_back(matches);
  return Slots().size() - 1;
}

// Keeps the list sorted by serial_, so a component shown late returns to its place: serial 5 lands
// between 3 and 8. One already listed is left alone.
void TypeRegistry::Insert(std::vector<Component*>& list, Component* c) {
  auto it = std::lower_bound(list.begin(), list.end(), c->serial_,
                             [](const Component* x, std::uint64_t s) { return x->serial_ < s; });
  if (it != list.end() && *it == c) return;
  list.insert(it, c);
}

void TypeRegistry::Erase(std::vector<Component*>& list, Component* c) {
  auto it = std::lower_bound(list.begin(), list.end(), c->serial_,
                             [](const Component* x, std::uint64_t s) { return x->serial_ < s; });
  if (it != list.end() && *it == c) list.erase(it);
}

const std::vector<TypeSlot>& TypeRegistry::SlotsOf(const Component* c) {
  // The cached pointer stays good as kinds_ grows, because an unordered_map does not move its
  // elements.
  if (!c->typeKind_) c->typeKind_ = &kinds_[&typeid(*c)];
  TypeKind& kind = *c->typeKind_;
  const auto& slots = Slots();
  // Tests only the slots numbered since the last call, and does so per dynamic type, not per
  // component.
  for (; kind.checked < slots.size(); ++kind.checked) {
    if (slots[kind.checked](c)) kind.slots.push_back(kind.checked);
  }
  return kind.slots;
}

template <class F>
void TypeRegistry::ForBuilt(const Component* c, F&& fn) {
  if (built_ == 0) return;  // nobody has asked for a type yet
  for (TypeSlot slot : SlotsOf(c)) {
    if (slot < members_.size() && members_[slot]) fn(*members_[slot]);
  }
}

const TypeRegistry::Members& TypeRegistry::Of(TypeSlot slot, const std::vector<Component*>& everyone) {
  if (slot >= members_.size()) members_.resize(slot + 1);
  if (!members_[slot]) {
    auto m = std::make_unique<Members>();
    TypeMatch matches = Slots()[slot];
    for (Component* c : everyone) {
      if (!c || c->destroyed_ || !matches(c)) continue;
      m->all.push_back(c);
      if (c->gameObject()->activeInHierarchy()) m->active.push_back(c);
    }
    members_[slot] = std::move(m);
    ++built_;
  }
  return *members_[slot];
}

void TypeRegistry::Added(Component* c, bool active) {
  ForBuilt(c, [&](Members& m) {
    Insert(m.all, c);
    if (active) Insert(m.active, c);
  });
}

void TypeRegistry::ActiveChanged(Component* c, bool active) {
  ForBuilt(c, [&](Members& m) {
    if (active) {
      Insert(m.active, c);
    } else {
      Erase(m.active, c);
    }
  });
}

void TypeRegistry::Removed(Component* c) {
  ForBuilt(c, [&](Members& m) {
    Erase(m.all, c);
    Erase(m.active, c);
  });
}

}  // namespace driftholm::engine::detail
