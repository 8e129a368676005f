/*
 * Keeps the lines drawn during one frame, tagged with that frame's number: the first draw of a new
 * frame empties the list, and a read during another frame gets nothing.
 */
#include "engine/Debug.h"

#include <cstdint>

#include "engine/Runtime.h"
#include "engine/StaticState.h"

namespace driftholm::engine {

namespace {
struct State {
  std::int64_t frame = -1;
  std::vector<DebugLine> lines;
};

State& S() {
  static State s;
  return s;
}

std::int64_t CurrentFrame() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? rt->frameCount() : 0;
}

[[maybe_unused]] const bool kDebugReset = StaticState::Register("Debug", [] { Debug::Clear(); });
}  // namespace

void Debug::DrawLine(Vec3 start, Vec3 end, Color color) {
  State& s = S();
  const std::int64_t frame = CurrentFrame();
  if (s.frame != frame) {
    s.lines.clear();
    s.frame = frame;
  }
  // Lines past the cap are dropped without a message until the frame number changes.
  if (s.lines.size() < kMaxLinesPerFrame) s.lines.push_back({start, end, color});
}

std::vector<DebugLine> Debug::Lines() {
  const State& s = S();
  if (s.frame != CurrentFrame()) return {};
  return s.lines;
}

void Debug::Clear() { S() = State{}; }

}  // namespace driftholm::engine
