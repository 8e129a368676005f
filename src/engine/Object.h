#pragma once
// Base of everything that lives in a scene, and the weak handle that outlives it.
// A destroyed object compares as empty through every handle, so stored references never dangle.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace driftholm::engine {

namespace detail {
struct Anchor {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object() : anchor_(std::make_shared<detail::Anchor>()) {}
  // A copy is a new object with its own life.
  Object(const Object&) : anchor_(std::make_shared<detail::Anchor>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { anchor_->alive = false; }

  bool IsAlive() const { return anchor_->alive; }
  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

 protected:
  void MarkDestroyed() { anchor_->alive = false; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p), anchor_(p ? p->anchor() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& o) : ptr_(o.get()), anchor_(o.get() ? o.get()->anchor() : nullptr) {}

  T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { ptr_ = nullptr; anchor_.reset(); }

  // Two handles are equal when they name the same live object, or are both empty.
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }

  template <class U>
  Handle<U> Cast() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace driftholm::engine
