#pragma once
// A headless run has no player. In "play" it stands in for one while a guide runs: it taps the
// anchor each shown finger points at and closes each dialogue once its close button is up, as a
// finger would, through the interface's hit test. In "idle" it does nothing. Outside a guide it
// never touches the game, so runs without one keep their figures.
#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace driftholm {

class TutorialAutoPlay {
 public:
  enum class Mode { Play, Idle };
  static std::optional<Mode> Parse(std::string_view name);

  explicit TutorialAutoPlay(Mode mode) : mode_(mode) {}
  // Call before each frame: it presses or lifts the finger for that frame.
  void BeforeFrame();
  int taps() const { return taps_; }

 private:
  Mode mode_;
  bool down_ = false;
  int wait_ = 0;
  int taps_ = 0;
};

}  // namespace driftholm
