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
  Event() = default;
  // A copy holds the same handlers under the same tokens.
  Event(const Event& other) : nextToken_(other.nextToken_) { CopyFrom(other); }
  Event& operator=(const Event& other) {
    if (this != &other) {
      Clear();
      nextToken_ = other.nextToken_;
      CopyFrom(other);
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  EventToken Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
    if (!fn) return 0;
    EventToken token = ++nextToken_;
    handlers_.push_back(std::make_unique<Entry>(Entry{token, std::move(fn), owner ? owner->anchor() : nullptr,
                                                      owner != nullptr, false}));
    return token;
  }
  bool Remove(EventToken token) {
    for (auto& h : handlers_) {
      if (h->token == token && !h->removed) {
        Drop(*h);
        Compact();
        return true;
      }
    }
    return false;
  }
  void Clear() {
    for (auto& h : handlers_) Drop(*h);
    Compact();
  }
  bool empty() const {
    for (const auto& h : handlers_) {
      if (Live(*h)) return false;
    }
    return true;
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& h : handlers_) n += Live(*h) ? 1 : 0;
    return n;
  }
  // Handlers run in the order added, called where they are kept (no copy of the handler). One
  // that is removed while the event runs stays alive until the run is over, and handlers added
  // while invoking wait for the next invoke.
  void Invoke(Args... args) {
    ++depth_;
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Entry& h = *handlers_[i];  // entries do not move while the event runs
      if (h.removed) continue;
      if (h.owned && !(h.owner && h.owner->alive)) {
        Drop(h);
        continue;
      }
      h.fn(args...);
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
    bool removed;
  };
  void CopyFrom(const Event& other) {
    for (const auto& h : other.handlers_) {
      if (!h->removed) handlers_.push_back(std::make_unique<Entry>(*h));
    }
  }
  static bool Live(const Entry& h) { return !h.removed && (!h.owned || (h.owner && h.owner->alive)); }
  void Drop(Entry& h) {
    h.removed = true;
    dirty_ = true;
  }
  void Compact() {
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(handlers_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    dirty_ = false;
  }
  std::vector<std::unique_ptr<Entry>> handlers_;
  EventToken nextToken_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace driftholm::engine
