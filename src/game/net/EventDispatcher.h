#pragma once
// Handler tables keyed by event id. Received server messages are dispatched on GED::NED by
// their type id. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/net/Messages.h"

namespace driftholm::net {

struct Event {
  std::int32_t EventId = 0;
  std::shared_ptr<Message> Data;
  static const Event NULL_EVENT;
};

enum class BaseEventID : std::int32_t {
  ServerListLoaded = -1000,
  NoticeLoaded = -999,
  MainCityDollyCmp = -998,
  LoginHistory = -997,
};

class EventDispatcher {
 public:
  using Handler1 = std::function<void()>;
  using Handler2 = std::function<void(const Event&)>;
  using Token = std::uint64_t;  // names one added callback for its removal

  Token addListener(std::int32_t evtType, Handler1 handler);
  Token addListener(std::int32_t evtType, Handler2 handler);
  void removeListener(std::int32_t evtType, Token token);
  void removeListeners(std::int32_t evtType);
  void dispatchEvent(const Event& evt);
  void dispatchEvent(std::int32_t evtType, std::shared_ptr<Message> parameter = nullptr);
  void dispatchEvent(BaseEventID evtType, std::shared_ptr<Message> parameter = nullptr);
  void handleEvent(const Event& evt);
  void clear();
  std::size_t HandlerCount(std::int32_t evtType) const;

 private:
  struct EvtHandInfo {
    std::vector<std::pair<Token, Handler1>> handler1;
    std::vector<std::pair<Token, Handler2>> handler2;
  };
  std::unordered_map<std::int32_t, EvtHandInfo> mEventHandlers;
  Token nextToken_ = 1;
};

struct GED {
  static EventDispatcher& NED();  // network events
  static EventDispatcher& ED();   // general; unused by the game
};

// Base of objects that register network handlers; one registration per id, all removed when
// the object goes away.
class NetEventComp {
 public:
  explicit NetEventComp(EventDispatcher& table = GED::NED()) : table_(&table) {}
  virtual ~NetEventComp() { ClearListeners(); }
  NetEventComp(const NetEventComp&) = delete;
  NetEventComp& operator=(const NetEventComp&) = delete;

  void AddListener(std::int32_t id, EventDispatcher::Handler2 handler);
  void RemoveListener(std::int32_t id);
  void RemoveListeners(std::int32_t id) { RemoveListener(id); }
  void ClearListeners();

 protected:
  EventDispatcher& Table() { return *table_; }

 private:
  EventDispatcher* table_;
  std::unordered_map<std::int32_t, EventDispatcher::Token> evtMap;
};

}  // namespace driftholm::net
