/*
 * Keeps one open flag for the log console and registers a callback with StaticState that sets the
 * flag back to closed.
 */
#include "engine/LogConsole.h"

#include "engine/StaticState.h"

namespace driftholm::engine {

namespace {
bool& OpenFlag() {
  static bool open = false;
  return open;
}
[[maybe_unused]] const bool kLogConsoleReset = StaticState::Register("LogConsole", [] { OpenFlag() = false; });
}  // namespace

void LogConsole::Open() { OpenFlag() = true; }
void LogConsole::Close() { OpenFlag() = false; }
bool LogConsole::IsOpen() { return OpenFlag(); }

}  // namespace driftholm::engine
