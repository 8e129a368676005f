/*
 * Keeps two handler chains per event id, one without arguments and one that receives the event,
 * and runs them when an event is dispatched. Adding returns a token, and removal needs the id
 * together with that token. dispatchEvent wraps handleEvent and logs what a handler throws.
 * NetEventComp sits on top and remembers one token per id, so that an object can take back exactly
 * its own handlers.
 */
#include "game/net/EventDispatcher.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Log.h"

namespace driftholm::net {

const Event Event::NULL_EVENT{};

// Both overloads draw from one counter, so a token is unique within the dispatcher across ids and
// chains; counting starts at 1.
EventDispatcher::Token EventDispatcher::addListener(std::int32_t evtType, Handler1 handler) {
  const Token token = nextToken_++;
  mEventHandlers[evtType].handler1.emplace_back(token, std::move(handler));
  return token;
}

EventDispatcher::Token EventDispatcher::addListener(std::int32_t evtType, Handler2 handler) {
  const Token token = nextToken_++;
  mEventHandlers[evtType].handler2.emplace_back(token, std::move(handler));
  return token;
}

void EventDispatcher::removeListener(std::int32_t evtType, Token token) {
  auto it = mEventHandlers.find(evtType);
  if (it == mEventHandlers.end()) return;
  auto drop = [token](auto& chain) {
    for (auto h = chain.rbegin(); h != chain.rend(); ++h) {
      if (h->first == token) {
        // A reverse iterator's base() points one element further on, hence the next(): with tokens
        // 5, 7, 9 and h at 7, h.base() is 9 and next(h).base() is 7.
        chain.erase(std::next(h).base());
        return;
      }
    }
  };
  drop(it->second.handler1);
  drop(it->second.handler2);
}

void EventDispatcher::removeListeners(std::int32_t evtType) { mEventHandlers.erase(evtType); }

void EventDispatcher::clear() { mEventHandlers.clear(); }

std::size_t EventDispatcher::HandlerCount(std::int32_t evtType) const {
  auto it = mEventHandlers.find(evtType);
  return it == mEventHandlers.end() ? 0 : it->second.handler1.size() + it->second.handler2.size();
}

void EventDispatcher::handleEvent(const Event& evt) {
  auto it = mEventHandlers.find(evt.EventId);
  if (it == mEventHandlers.end()) return;
  // Copies: a handler may add or remove handlers of the same id while it runs.
  const auto first = it->second.handler1;
  // From here on `it` is not used, because a handler may erase the entry. A handler removed during
  // the run is still called this once, and one added waits for the next event. Handlers without
  // arguments go first, whatever the order of adding.
  const auto second = it->second.handler2;
  for (const auto& [token, h] : first)
    if (h) h();
  for (const auto& [token, h] : second)
    if (h) h(evt);
}

// An exception ends the run for this event: the handlers after the throwing one are skipped, but
// the caller carries on.
void EventDispatcher::dispatchEvent(const Event& evt) {
  try {
    handleEvent(evt);
  } catch (const std::exception& e) {
    engine::Log::Error("evtId=" + std::to_string(evt.EventId) + " " + e.what());
  } catch (...) {
    engine::Log::Error("evtId=" + std::to_string(evt.EventId) + " unknown error");
  }
}

void EventDispatcher::dispatchEvent(std::int32_t evtType, std::shared_ptr<Message> parameter) {
  dispatchEvent(Event{evtType, std::move(parameter)});
}

void EventDispatcher::dispatchEvent(BaseEventID evtType, std::shared_ptr<Message> parameter) {
  dispatchEvent(static_cast<std::int32_t>(evtType), std::move(parameter));
}

EventDispatcher& GED::NED() {
  static EventDispatcher table;
  return table;
}

EventDispatcher& GED::ED() {
  static EventDispatcher table;
  return table;
}

void NetEventComp::AddListener(std::int32_t id, EventDispatcher::Handler2 handler) {
  if (auto it = evtMap.find(id); it != evtMap.end()) {
    engine::Log::Warning("重复注册网络事件>" + std::to_string(id));
    // The old handler leaves the table before its token is forgotten; without the token it could
    // no longer be removed singly. The replacement joins the end of the chain.
    table_->removeListener(id, it->second);
    evtMap.erase(it);
  }
  evtMap[id] = table_->addListener(id, std::move(handler));
}

void NetEventComp::RemoveListener(std::int32_t id) {
  if (auto it = evtMap.find(id); it != evtMap.end()) {
    table_->removeListener(id, it->second);
    evtMap.erase(it);
  }
}

void NetEventComp::ClearListeners() {
  // Removes by token, so handlers that others added under the same ids stay. removeListener does
  // not touch evtMap, which keeps this loop valid.
  for (const auto& [id, token] : evtMap) table_->removeListener(id, token);
  evtMap.clear();
}

}  // namespace driftholm::net
