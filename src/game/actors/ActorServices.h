#pragma once
// The one header callers include for the characters' services, and the stand-ins for the parts
// of the subsystem that have not landed yet: the survivor arrival (all but the starting
// survivors).
#include <map>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/EffectManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class SurvivorGameManager : public SingleInstance<SurvivorGameManager> {
 public:
  void Init() override {
    if (init) return;
    init = true;
    StandInCall("SurvivorGameManager.Init");
  }
  void UpdateSurvivorCount() { StandInCall("SurvivorGameManager.UpdateSurvivorCount"); }
  // Creates the world's starting survivors; with `IsGM` they go to work at once, otherwise they
  // are left for the router (or the guide) to place.
  void SpawnSurvivors(bool IsGM);
  bool IsUnlock = false;
  // The arrival manager has started; the router's start-up waits for it.
  bool init = false;
};


}  // namespace driftholm
