#pragma once
// Lines drawn for the developer: what a component draws in a frame is kept for that frame and
// shown by the window over the world, through the camera. Nothing of it reaches a player's
// picture unless a component draws it, and a frame keeps a bounded number of lines.
#include <cstddef>
#include <vector>

#include "engine/Math.h"

namespace driftholm::engine {

struct DebugLine {
  Vec3 start{};
  Vec3 end{};
  Color color = Color::white();
};

class Debug {
 public:
  static constexpr std::size_t kMaxLinesPerFrame = 4096;

  // A line in world space for the frame that runs now.
  static void DrawLine(Vec3 start, Vec3 end, Color color = Color::white());
  // The lines of the frame that ran last; empty once a frame passed without any.
  static std::vector<DebugLine> Lines();
  static void Clear();
};

}  // namespace driftholm::engine
