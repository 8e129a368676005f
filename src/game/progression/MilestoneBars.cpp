/*
 * Arithmetic behind the milestone bars, with no state of its own: one function turns reached
 * targets and a count into a fill, the other two turn a claimed count into a scroll position, and
 * results stay within 0..1.
 */
#include "game/progression/MilestoneBars.h"

#include <algorithm>

namespace driftholm::milestone_bars {

float Fill(const std::vector<int>& targets, int done, int progress) {
  const int n = static_cast<int>(targets.size());
  if (n == 0 || done >= n) return 1;
  done = std::max(done, 0);
  const int a = done > 0 ? targets[static_cast<std::size_t>(done - 1)] : 0;
  const int b = targets[static_cast<std::size_t>(done)];
  const float part = 1.0f / static_cast<float>(n);
  // With targets 10 and 30, one done and a count of 20, this is 0.5 and the bar 0.5 + 0.25 = 0.75.
  // Equal neighbouring targets give 0 instead of a division by zero.
  const float within = b > a ? static_cast<float>(progress - a) / static_cast<float>(b - a) : 0.0f;
  return std::clamp(part * static_cast<float>(done) + part * within, 0.0f, 1.0f);
}

float TaskScrollX(int n, int claimed) {
  if (n <= 0 || claimed <= 1) return 0;
  const float u = 1.0f / static_cast<float>(n);
  // Two milestones or fewer leave no stretch to spread over.
  if (n <= 2 || claimed == 2) return std::clamp(u / 2, 0.0f, 1.0f);
  const float span = claimed == 3 ? 1.05f - u : 1.063f - u;
  const float steps = claimed == 3 ? 1.0f : static_cast<float>(claimed - 2);
  return std::clamp(u / 2 + steps * span / static_cast<float>(n - 2), 0.0f, 1.0f);
}

float HandbookScrollX(int n, int claimed) {
  if (n <= 0 || claimed < 2) return 0;
  const float u = 1.0f / static_cast<float>(n);
  if (claimed == 2 || n <= 2) return std::clamp(u, 0.0f, 1.0f);
  return std::clamp(u + static_cast<float>(claimed - 2) / static_cast<float>(n - 2), 0.0f, 1.0f);
}

}  // namespace driftholm::milestone_bars
