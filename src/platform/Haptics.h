#pragma once
// The phone's vibration. The desktop has none: each tick is counted and written to the debug log,
// so tests and the window can tell that one was given.
namespace driftholm::platform {

enum class HapticEffect { Selection, Success };

class Haptics {
 public:
  static void Play(HapticEffect effect);
  static int Count(HapticEffect effect);
  static void Reset();
};

}  // namespace driftholm::platform
