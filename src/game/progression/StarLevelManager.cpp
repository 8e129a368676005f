/*
 * Derives the star level and its progress from the player's Star and StarEXP amounts, and tells
 * starAct's listeners when the level changes. Init notes the current level before attaching the
 * Star callback, so the first change is measured against the level at start-up.
 */
#include <algorithm>

#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/progression/ProgressionServices.h"

namespace driftholm {

namespace {
// A level without its own row gets the last one: level 12 in a table ending at 10 uses row 10.
// Null means no world data or an empty table.
const StarLevelData* Row(int level) {
  const GameSceneData* world = G::dc().gsd.get();
  if (!world || world->starLevels.empty()) return nullptr;
  for (const auto& row : world->starLevels) {
    if (row.Level == level) return &row;
  }
  return &world->starLevels.back();
}
}  // namespace

void StarLevelManager::Init() {
  StandInCall("StarLevelManager.Init");
  shownLevel_ = GetStarLevel();
  if (GameManager::IsNull()) return;
  GameManager::Instance()->AttachResCallback(
      ResourcesType::Star,
      [this] {
        const int level = GetStarLevel();
        if (level == shownLevel_) return;
        shownLevel_ = level;
        starAct.Invoke(level);
      },
      this);
}

int StarLevelManager::GetStarLevel() const {
  const Currency& star = G::dc().GetItems(std::string(ToName(ResourcesType::Star)));
  return star.MaxInt() ? 0 : std::max(0, star.GetValueInt());
}

Currency StarLevelManager::GetCurMaxExp() const {
  const StarLevelData* row = Row(GetStarLevel());
  const int exp = row ? row->LvUpExp : 0;
  // Never below 1, so GetSceneProgress has a divisor: 30 of 120 gives 0.25.
  return Currency(exp > 0 ? exp : 1);
}

float StarLevelManager::GetSceneProgress() const {
  const Currency& exp = G::dc().GetItems(std::string(ToName(ResourcesType::StarEXP)));
  const float max = GetCurMaxExp().GetValueFloat();
  return max > 0 ? std::clamp(exp.GetValueFloat() / max, 0.0f, 1.0f) : 1.0f;
}

}  // namespace driftholm
