#pragma once
// Open-addressed map from object to its node; the walk looks every object up once a pass, so
// the probe reads only the slot array. A node has `key` (the object) and `lastUsed` (a pass).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace driftholm::engine {

class GameObject;

template <class Node>
class NodeCache {
 public:
  Node& Get(const GameObject* o, std::uint64_t pass) {
    if (!slots_.empty()) {
      for (std::size_t i = Hash(o) & mask_; slots_[i].key; i = (i + 1) & mask_) {
        if (slots_[i].key == o) {
          slots_[i].node->lastUsed = pass;
          return *slots_[i].node;
        }
      }
    }
    if ((used_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
    std::size_t i = Hash(o) & mask_;
    while (slots_[i].key) i = (i + 1) & mask_;
    Node& n = nodes_.emplace_back();
    n.key = o;
    n.lastUsed = pass;
    slots_[i] = {o, &n};
    ++used_;
    return n;
  }
  // Drops nodes not looked up since `before`; node addresses change.
  void Sweep(std::uint64_t before) {
    std::erase_if(nodes_, [&](const Node& n) { return n.lastUsed < before; });
    Rehash(slots_.size());
  }
  std::size_t size() const { return nodes_.size(); }

 private:
  static constexpr std::size_t kFewestSlots = 64;
  struct Slot {
    const GameObject* key = nullptr;
    Node* node = nullptr;
  };
  static std::size_t Hash(const GameObject* o) {
    auto v = reinterpret_cast<std::uintptr_t>(o);
    return static_cast<std::size_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 16);
  }
  // Never under the fewest slots: a sweep before anything was looked up has no size to double.
  void Rehash(std::size_t size) {
    used_ = nodes_.size();
    size = std::max(size, kFewestSlots);
    while (used_ * 2 >= size) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (Node& n : nodes_) {
      std::size_t i = Hash(n.key) & mask_;
      while (slots_[i].key) i = (i + 1) & mask_;
      slots_[i] = {n.key, &n};
    }
  }
  std::deque<Node> nodes_;  // stable addresses
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::size_t mask_ = 0;
};

}  // namespace driftholm::engine
