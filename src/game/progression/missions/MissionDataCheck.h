#pragma once
// The data checker's check of "GameData/mission_data" against what the missions rely on, for one
// world: its two lists, ids unique over both and never 0, condition names that parse, targets
// that are numbers, the target ids each condition reports, existing pre-missions, star levels the
// world has, rewards that pay, and milestones that count claims to strictly rising targets.
#include <set>
#include <string_view>
#include <vector>

#include "game/core/GameDataCheck.h"
#include "game/core/TextKeyUse.h"
#include "game/progression/missions/Mission.h"

namespace driftholm {

// What the world offers the missions' targets.
struct MissionTargets {
  std::set<int> buildings;  // building ids
  std::set<int> units;      // unit ids
  int maxStarLevel = 0;
  std::vector<std::string> suffixes;  // the amount suffix labels
};

void CheckMissionData(const MissionConfig& data, int world, const MissionTargets& targets, std::string_view file,
                      DataCheckReport& report);
void CollectTextKeys(const MissionConfig& data, std::string_view file, TextKeyUses& out);

}  // namespace driftholm
