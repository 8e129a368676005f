#pragma once
// The mission conditions features report progress on (see GameOutlets::updateMission). A target
// id of -999 means any.
namespace driftholm {

enum class ConditionType { None = 0, UsedDiamonds = 1, CaughtMaterial = 6, CaughtFish = 8, GetFoodByPool = 9 };

}  // namespace driftholm
