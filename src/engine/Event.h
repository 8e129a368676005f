#pragma once
// Multicast handler list. Adding returns a token; a handler bound to an owner object stops
// running once that object is destroyed, so no handler ever runs on a dead object.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace driftholm::engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
 public:
  EventToken Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
    if (!fn) return 0;
    EventToken token = ++nextToken_;
    handlers_.push_back(Entry{token, std::move(fn), owner ? owner->anchor() : nullptr, owner != nullptr});
    return token;
  }
  bool Remove(EventToken token) {
    for (auto& h : handlers_) {
      if (h.token == token && h.fn) {
        h.fn = nullptr;
        dirty_ = true;
        Compact();
        return true;
      }
    }
    return false;
  }
  void Clear() {
    for (auto& h : handlers_) h.fn = nullptr;
    dirty_ = true;
    Compact();
  }
  bool empty() const {
    for (const auto& h : handlers_) {
      if (h.fn && (!h.owned || (h.owner && h.owner->alive))) return false;
    }
    return true;
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& h : handlers_) n += (h.fn && (!h.owned || (h.owner && h.owner->alive))) ? 1 : 0;
    return n;
  }
  // Handlers run in the order added. Handlers added while invoking wait for the next invoke.
  void Invoke(Args... args) {
    ++depth_;
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!handlers_[i].fn) continue;
      if (handlers_[i].owned && !(handlers_[i].owner && handlers_[i].owner->alive)) {
        handlers_[i].fn = nullptr;
        dirty_ = true;
        continue;
      }
      auto fn = handlers_[i].fn;  // the handler may remove itself
      fn(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    EventToken token;
    std::function<void(Args...)> fn;
    std::shared_ptr<detail::Anchor> owner;
    bool owned;
  };
  void Compact() {
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
    dirty_ = false;
  }
  std::vector<Entry> handlers_;
  EventToken nextToken_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace driftholm::engine
