#pragma once
// The one header callers include for the characters' services, and the stand-in for the part of
// the subsystem that has not landed yet: the directors.
#include <map>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/DirectorPoints.h"
#include "game/actors/EffectManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class DirectorManager : public SingleInstance<DirectorManager> {
 public:
  void InitValue() { StandInCall("DirectorManager.InitValue"); }
  void Init() override { StandInCall("DirectorManager.Init"); }
  // No director objects are held yet: every level is the saved one ("director_level" + id,
  // kept outside the cloud-saved keys, 0 when absent).
  int GetDiretorLevel(int id) const {
    return engine::PlayerPrefs::GetInt("director_level" + std::to_string(id), 0);
  }
  // The language key of a director's name; without the directors' data, the word "Director".
  std::string GetDirectorName(int /*id*/) const { return "Text_Director"; }
  // The unit types or attribute names a director improves (its data's `effect`).
  std::vector<std::string> GetDiretorEffects(int id) const {
    auto it = effects.find(id);
    return it == effects.end() ? std::vector<std::string>{} : it->second;
  }
  // The directors' effect lists, by director id; empty until the directors' data is read.
  std::map<int, std::vector<std::string>> effects;
  void UpdateAll() { StandInCall("DirectorManager.UpdateAll"); }
  void ResetDirectorPos(DirectorPointParent* pointParent) {
    StandInCall("DirectorManager.ResetDirectorPos(" + std::to_string(pointParent ? pointParent->PathId : -1) + ")");
  }
};

}  // namespace driftholm
