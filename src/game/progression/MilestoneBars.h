#pragma once
// What the milestone bars of the task list, the handbook and the municipal track share: the kinds
// of bar (they choose the ad placement and the analytics event), the fill of a row of milestones
// and where each bar's scroll view comes to rest.
#include <vector>

namespace driftholm {

enum class AchievelMissionType {
  None = 0,
  Collection_Item = 1,
  Municipal = 2,
  Task = 3,
  Collection_Customer = 4,
  NormalTask = 5,
  Collection_Fish = 6,
};

namespace milestone_bars {

// Each milestone owns an equal part of the bar, the current one filled linearly from the target
// before it to its own: `targets` rise, `done` milestones are reached, `progress` is the count.
float Fill(const std::vector<int>& targets, int done, int progress);
// The task list's milestone bar with `n` milestones of which `claimed` are claimed; within 0..1.
float TaskScrollX(int n, int claimed);
// The handbook's bar.
float HandbookScrollX(int n, int claimed);

}  // namespace milestone_bars
}  // namespace driftholm
