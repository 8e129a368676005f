/*
 * Keeps a process-wide list of named reset functions that other sources fill during static
 * initialisation, and runs them in two passes over that list.
 */
#include "engine/StaticState.h"

#include <utility>

namespace driftholm::engine {
namespace {

struct Entry {
  std::string name;
  std::function<void()> reset;
  ResetOrder order;
};

// Filled while the program's statics are initialised, so it must exist before any of them.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool StaticState::Register(std::string name, std::function<void()> reset, ResetOrder order) {
  for (auto& e : Entries()) {
    // Replacing in place keeps the entry's first position, so the running order does not change
    // and the list never holds a name twice.
    if (e.name == name) {
      e.reset = std::move(reset);
      e.order = order;
      return true;
    }
  }
  Entries().push_back({std::move(name), std::move(reset), order});
  return true;
}

void StaticState::ResetAll() {
  for (ResetOrder pass : {ResetOrder::Normal, ResetOrder::AfterOthers}) {
    for (const auto& e : Entries()) {
      // An empty function is skipped, since calling it would throw.
      if (e.order == pass && e.reset) e.reset();
    }
  }
}

std::vector<std::string> StaticState::Names() {
  std::vector<std::string> out;
  for (const auto& e : Entries()) out.push_back(e.name);
  return out;
}

}  // namespace driftholm::engine
