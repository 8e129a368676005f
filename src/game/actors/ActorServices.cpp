/*
 * Brings the scene data's listed survivors into the current world's roster and creates their
 * characters, then updates the counters.
 */
#include "game/actors/ActorServices.h"

#include "game/core/G.h"
#include "game/core/CurrentWorld.h"

namespace driftholm {

void SurvivorGameManager::SpawnSurvivors(bool IsGM) {
  const GameSceneData* gsd = G::dc().gsd.get();
  // Without scene data nothing changes, not even the counter; an empty list still advances it.
  if (!gsd) return;
  auto* roster = SurvivorManager::Instance();
  const int world = CurrentWorldId();
  std::vector<std::pair<int, int>> made;
  for (int survivorId : gsd->baseData.survivorsId) made.emplace_back(survivorId, roster->GenerateUniqueRandom());
  for (auto [survivorId, uniqueId] : made) {
    // No id left: the survivor cannot join.
    if (uniqueId <= 0) continue;
    // The roster entry comes first, and the character is then made under the same unique id, which
    // ties the two together.
    roster->AddSurvivor(world, survivorId, uniqueId);
    CharacterManager::Instance()->AddSurvivor(uniqueId, roster->GetSurvivorType(survivorId),
                                              roster->GetSurvivorName(survivorId),
                                              roster->GetSurvivorModelName(survivorId), !IsGM, false);
  }
  roster->AddCounter();
  roster->ResetCurSurvivorValue();
  UpdateSurvivorCount();
}

}  // namespace driftholm
