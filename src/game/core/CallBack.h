/*
 * Provides two kinds of handler list. CallBack hands its work to an engine event, with tokens for
 * removal and optional owners, and returns nothing. ResultCallBack takes the result type as its
 * last template argument; LastOf splits that from the argument types and ResultList stores and
 * runs the handlers.
 */
#pragma once
// The game's callback types: value-carrying handler lists. Invoking calls every handler in the
// order added; a handler bound to an owner object stops once the owner is destroyed.
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Event.h"

namespace driftholm {

template <class... Args>
class CallBack {
 public:
  CallBack() = default;
  // Passing nullptr gives an empty list, not a handler.
  CallBack(std::nullptr_t) {}
  // Excluding CallBack itself matters when a non-const one is copied: this template would
  // otherwise be the better match and wrap the list as a handler of the new one.
  template <class F>
    requires std::is_invocable_v<F, Args...> && (!std::is_same_v<std::decay_t<F>, CallBack>)
  CallBack(F&& fn) {
    Add(std::function<void(Args...)>(std::forward<F>(fn)));
  }

  engine::EventToken Add(std::function<void(Args...)> fn, const engine::Object* owner = nullptr) {
    return event_.Add(std::move(fn), owner);
  }
  bool Remove(engine::EventToken token) { return event_.Remove(token); }
  // The token is dropped here, so a handler that must be removed singly has to go through Add.
  CallBack& operator+=(std::function<void(Args...)> fn) {
    Add(std::move(fn));
    return *this;
  }
  void Clear() { event_.Clear(); }
  bool empty() const { return event_.empty(); }
  explicit operator bool() const { return !empty(); }
  void Invoke(Args... args) { event_.Invoke(args...); }
  void operator()(Args... args) { Invoke(args...); }

 private:
  engine::Event<Args...> event_;
};

namespace detail {
template <class... Ts>
struct LastOf;
template <class T>
struct LastOf<T> {
  using type = T;
  using args = std::tuple<>;
};
// Peels one type off the front per step: for <int, float, bool> type is bool and args is
// tuple<int, float>.
template <class T, class... Rest>
struct LastOf<T, Rest...> {
  using type = typename LastOf<Rest...>::type;
  using args = decltype(std::tuple_cat(std::declval<std::tuple<T>>(), std::declval<typename LastOf<Rest...>::args>()));
};

template <class R, class ArgsTuple>
class ResultList;
template <class R, class... Args>
class ResultList<R, std::tuple<Args...>> {
 public:
  void Add(std::function<R(Args...)> fn) {
    // Calling an empty std::function throws, so empty ones are not stored.
    if (fn) handlers_.push_back(std::move(fn));
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  explicit operator bool() const { return !empty(); }
  // Every handler runs; the last one's result is the answer.
  R Invoke(Args... args) const {
    // With no handlers the answer is a value-initialised R, such as 0 or false; R must therefore
    // be default constructible.
    R result{};
    // Running over a copy lets a handler add to or clear the list without invalidating the loop.
    auto copy = handlers_;
    for (auto& h : copy) result = h(args...);
    return result;
  }
  R operator()(Args... args) const { return Invoke(args...); }

 private:
  std::vector<std::function<R(Args...)>> handlers_;
};
}  // namespace detail

// ResultCallBack<TResult>, ResultCallBack<T, TResult>, ResultCallBack<T, A, TResult>.
template <class... Ts>
class ResultCallBack : public detail::ResultList<typename detail::LastOf<Ts...>::type, typename detail::LastOf<Ts...>::args> {
  using Base = detail::ResultList<typename detail::LastOf<Ts...>::type, typename detail::LastOf<Ts...>::args>;

 public:
  ResultCallBack() = default;
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, ResultCallBack>)
  ResultCallBack(F&& fn) {
    this->Add(std::forward<F>(fn));
  }
};

}  // namespace driftholm
