#pragma once
// A director's figure on the raft: a CharacterBase that is not a survivor. It strolls between the
// waypoints of its building's set (DirectorPoints.h), walks at half a survivor's base speed and
// shows its quality's effect.
#include <vector>

#include "game/actors/CharacterBase.h"

namespace driftholm {

class DirectorPathPoint;

class DirectorAI : public CharacterBase {
 public:
  DirectorAI() { characterType = CharacterType::Director; }
  DirectorAI(const DirectorAI& o) = default;

  int Did = 0;
  // One quality effect per director quality, at index quality - 1.
  std::vector<engine::Handle<engine::GameObject>> QuiltyFxList;
  engine::Handle<DirectorPathPoint> lastPoint;

  void InitId(int id) { Did = id; }
  void Init(engine::GameObject* newModel) override;
};

}  // namespace driftholm
