#pragma once
// The in-game log console: a window over the game that lists the last lines of the log. The game
// opens it; the front end draws it while it is open and closes it when the player does.
#include <cstddef>

namespace driftholm::engine {

class LogConsole {
 public:
  static constexpr std::size_t kShownLines = 300;

  static void Open();
  static void Close();
  static bool IsOpen();
};

}  // namespace driftholm::engine
