#pragma once
// Static state that tests put back between runs. The owner of each piece registers how to reset
// it, in its own source file; a test fixture resets everything with one call, so a new static
// cannot leave one test depending on what an earlier one did. Wiring (registries of builders,
// hooks, sinks) is not state and stays.
#include <functional>
#include <string>
#include <vector>

namespace driftholm::engine {

class StaticState {
 public:
  // Registers `reset` under `name`; a name registered again has its reset replaced. Returns true,
  // so the registration can initialise a constant at namespace scope:
  //   [[maybe_unused]] const bool kReset = StaticState::Register("Toast", [] { ... });
  static bool Register(std::string name, std::function<void()> reset);
  // Runs every reset, in the order the names were first registered.
  static void ResetAll();
  static std::vector<std::string> Names();
};

}  // namespace driftholm::engine
