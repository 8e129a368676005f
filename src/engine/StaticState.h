#pragma once
// Static state that tests put back between runs. The owner of each piece registers how to reset
// it, in its own source file; a test fixture resets everything with one call, so a new static
// cannot leave one test depending on what an earlier one did. Wiring (registries of builders,
// hooks, sinks) is not state and stays.
#include <functional>
#include <string>
#include <vector>

namespace driftholm::engine {

// Most state is put back in the order it registered. State that other resets still write into
// (a wallet dropped saves through the preference mirrors into the cloud-save records) is put back
// after all of them, whatever order the program's statics were initialised in.
enum class ResetOrder { Normal, AfterOthers };

class StaticState {
 public:
  // Registers `reset` under `name`; a name registered again has its reset replaced. Returns true,
  // so the registration can initialise a constant at namespace scope:
  //   [[maybe_unused]] const bool kToastReset = StaticState::Register("Toast", [] { ... });
  // The constant is named after the piece, as batched builds put several sources in one unit.
  static bool Register(std::string name, std::function<void()> reset, ResetOrder order = ResetOrder::Normal);
  // Runs every reset, in the order the names were first registered, the AfterOthers ones last.
  static void ResetAll();
  static std::vector<std::string> Names();
};

}  // namespace driftholm::engine
