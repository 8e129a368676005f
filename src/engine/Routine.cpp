#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"

namespace driftholm::engine {

namespace detail {
namespace {
RoutineEntry* g_current = nullptr;
}

RoutineEntry* CurrentEntry() { return g_current; }
RoutineEntry* SetCurrentEntry(RoutineEntry* e) {
  RoutineEntry* old = g_current;
  g_current = e;
  return old;
}

void RecordWait(std::coroutine_handle<> leaf, int kind, double value, std::function<bool()> pred) {
  RoutineEntry* e = g_current;
  if (!e) {
    Log::Error("routine awaited outside of a started routine; it will never resume");
    return;
  }
  e->leaf = leaf;
  e->wait = kind;
  e->waitValue = value;
  e->predicate = std::move(pred);
  e->recorded = true;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& ex) {
    Log::Error(std::string("routine stopped by an exception: ") + ex.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown exception");
  }
}

}  // namespace driftholm::engine
