#pragma once
// A director's figure on the raft: a CharacterBase that is not a survivor. How it strolls between
// its waypoints comes with the directors in the world.
#include "game/actors/CharacterBase.h"

namespace driftholm {

class DirectorAI : public CharacterBase {
 public:
  DirectorAI() { characterType = CharacterType::Director; }
  DirectorAI(const DirectorAI& o) = default;

  int Did = 0;

  void Init(engine::GameObject* newModel) override {
    if (init) return;
    CharacterBase::Init(newModel);
    speedAStat.AddValue(std::string(EnumName(CharAttributeBonusType::BaseSpeed)), 1, BonusType::Add);
  }
};

}  // namespace driftholm
