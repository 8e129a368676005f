#pragma once
// A map that is walked every frame: its entries sit side by side in one array in the order they
// came, with a hash index for lookups, so a walk touches no tree nodes. Removing an entry moves
// the last one into its place. Adding or removing may move entries: hold no reference across
// either, and walk it by index where the walk may add or remove entries.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace driftholm::engine {

template <class K, class V>
class FlatMap {
 public:
  using value_type = std::pair<K, V>;

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  value_type& at(std::size_t i) { return items_[i]; }
  const value_type& at(std::size_t i) const { return items_[i]; }

  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  // The entry of `key`, made empty when there was none; true when it was made.
  std::pair<V*, bool> try_emplace(const K& key) {
    auto [it, made] = index_.try_emplace(key, items_.size());
    if (made) items_.emplace_back(key, V{});
    return {&items_[it->second].second, made};
  }
  V& operator[](const K& key) { return *try_emplace(key).first; }
  bool erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    index_.erase(it);
    if (at + 1 != items_.size()) {
      items_[at] = std::move(items_.back());
      index_[items_[at].first] = at;
    }
    items_.pop_back();
    return true;
  }
  void clear() {
    items_.clear();
    index_.clear();
  }

 private:
  std::vector<value_type> items_;
  std::unordered_map<K, std::size_t> index_;
};

}  // namespace driftholm::engine
