#pragma once
// Scene pieces that wait for a level. A BuildLock swaps its lock objects for its unlock objects
// once a building is unlocked or a building or unit reaches a level; a BuildOffset moves its object
// to another place once every level it names is reached. Both register with the building registry
// when they start and leave it when they open, move or are destroyed.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/core/CallBack.h"

namespace driftholm {

class BuildLock : public engine::Component {
 public:
  int UnitId = 0;  // building or unit id
  int Value = 0;   // level to reach
  // Wait for the building to be unlocked instead of a level.
  bool isBuildUnlcok = true;
  std::vector<engine::Handle<engine::GameObject>> LockModel;
  std::vector<engine::Handle<engine::GameObject>> UnlockModel;

  void Start() override;
  void OnDestroy() override;
  // Opens when its requirement is met: the lock objects hide, the unlock objects show and the lock
  // leaves the registry. Returns whether it opened.
  bool JudgeCanShow();
  bool registered = false;
};

class BuildOffset : public engine::Component {
 public:
  int index = 0;  // priority among the offsets of one object
  std::vector<int> unitId;  // building or unit ids
  std::vector<int> level;   // level each must reach; 0: no requirement
  engine::Vec3 pos{};       // local position to move to
  CallBack<> MoveEvent;

  void Start() override;
  void OnDestroy() override;
  // Every named level is reached (empty lists pass).
  bool Condition() const;
  void Move();
  bool registered = false;
};

// The level of a building id, or of a unit id.
int LevelOfBuildingOrUnit(int id);

}  // namespace driftholm
