#pragma once
// Stand-ins for the characters, survivors and directors, until that subsystem lands.
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/PrefStore.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

// What a character is doing or must do next, and which work.
enum class CharBehaviorType : int { None = 0, Idle = 1, Work = 2, Eat = 3, Sleep = 4 };
enum class WorkType : int { None = 0, Fish = 1, Wood = 2, Chef = 3, Porter = 4, Explore = 5 };

// A survivor or director walking in the world.
class Character : public engine::Component {
 public:
  // The building the character is in.
  int buildId = 0;
  int directWorkCount = 0;
  // Walks the transfer path to the end of the work route.
  void DirectWork() {
    ++directWorkCount;
    StandInCall("Character.DirectWork");
  }
};

// The director path points of a level model.
class DirectorPointParent : public engine::Component {
 public:
  int PathId = 0;
};

class SurvivorManager : public SingleInstance<SurvivorManager> {
 public:
  void Init() override { StandInCall("SurvivorManager.Init"); }
};

class SurvivorGameManager : public SingleInstance<SurvivorGameManager> {
 public:
  void Init() override {
    if (init_) return;
    init_ = true;
    StandInCall("SurvivorGameManager.Init");
  }
  bool IsUnlock = false;

 private:
  bool init_ = false;
};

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

class RaftCharPathManager : public SingleInstance<RaftCharPathManager> {
 public:
  // Raised when a character has entered a building.
  inline static CallBack<Character*> StatusRefreshAction;

  // The router starts once; a second call does nothing.
  void Init() override {
    if (started_) return;
    started_ = true;
    StandInCall("RaftCharPathManager.Init");
  }
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

class EffectManager : public SingleInstance<EffectManager> {
 public:
  // A zero scale means one on every axis.
  void GetSmoke(engine::Vec3 position, engine::Vec3 scale) {
    if (scale == engine::Vec3{}) scale = {1, 1, 1};
    lastSmoke = position;
    lastSmokeScale = scale;
    ++smokes;
    StandInCall("EffectManager.GetSmoke");
  }
  void GetLevelUpExp(engine::Vec3 position) {
    lastBurst = position;
    ++bursts;
    StandInCall("EffectManager.GetLevelUpExp");
  }
  int smokes = 0, bursts = 0;
  engine::Vec3 lastSmoke{}, lastSmokeScale{}, lastBurst{};
};

}  // namespace driftholm
