/*
 * Makes scene objects react to building and unit levels. A lock is judged at its start if the
 * registry is already initialised, and otherwise when the registry asks. An offset whose levels
 * are already reached acts at once without registering, and the others wait for the registry to
 * move them.
 */
#include "game/buildings/BuildLock.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeManager.h"

namespace driftholm {

int LevelOfBuildingOrUnit(int id) {
  auto* upgrade = UpgradeManager::Instance();
  return IdBuildUnit::IsBuildingId(id) ? upgrade->GetBuildingLevel(id) : upgrade->GetUnitLevel(id);
}

namespace {
// The registry when one lives; a lock going with its scene must not bring one up.
BuildManager* LiveRegistry() {
  if (!BuildManager::IsNull()) return BuildManager::Instance();
  auto* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<BuildManager>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- locks

void BuildLock::Start() {
  BuildManager* registry = BuildManager::Instance();
  registry->AddBuildLock(this);
  // Before the barrier opens the saved levels may not be in place, so the lock is only registered
  // here and judged later.
  if (registry->init) JudgeCanShow();
}

void BuildLock::OnDestroy() {
  if (BuildManager* registry = LiveRegistry()) registry->RemoveBuildLock(this);
}

bool BuildLock::JudgeCanShow() {
  bool open = false;
  if (isBuildUnlcok) {
    open = UpgradeManager::Instance()->IsUnlockBuilding(UnitId);
  } else {
    open = LevelOfBuildingOrUnit(UnitId) >= Value;
  }
  if (!open) return false;
  BuildManager* registry = LiveRegistry();
  for (auto& h : LockModel) {
    engine::GameObject* go = h.get();
    if (!go) continue;
    go->SetActive(false);
    if (registry) {
      // A lock on a hidden object is taken out unopened, so a later level change cannot make it
      // show its own unlock objects. This lock may sit on one of its lock objects itself; it is
      // skipped here and leaves at the end.
      if (auto* inner = go->GetComponent<BuildLock>(); inner && inner != this) registry->RemoveBuildLock(inner);
    }
  }
  for (auto& h : UnlockModel) {
    if (engine::GameObject* go = h.get()) go->SetActive(true);
  }
  if (registry) registry->RemoveBuildLock(this);
  return true;
}

// ---------------------------------------------------------------- offsets

bool BuildOffset::Condition() const {
  for (std::size_t i = 0; i < unitId.size() && i < level.size(); ++i) {
    // Every pair must pass: ids {10, 11} with levels {2, 0} need only building 10 at level 2.
    if (level[i] != 0 && LevelOfBuildingOrUnit(unitId[i]) < level[i]) return false;
  }
  return true;
}

void BuildOffset::Move() {
  transform()->SetLocalPosition(pos);
  MoveEvent.Invoke();
}

void BuildOffset::Start() {
  if (unitId.size() != level.size()) {
    engine::Log::Error(gameObject()->name() + " 未正确设置BuildOffset");
    return;
  }
  if (!Condition()) {
    BuildManager::Instance()->AddBuildOffset(this);
    return;
  }
  // When several offsets of one object are already met, the highest index decides the place: of
  // indexes 1 and 2, the first returns here and the second moves the object. The one that returns
  // has not registered, so the registry will not move it later.
  for (BuildOffset* other : gameObject()->GetComponents<BuildOffset>()) {
    if (other != this && other->index > index && other->unitId.size() == other->level.size() && other->Condition()) {
      return;
    }
  }
  Move();
}

void BuildOffset::OnDestroy() {
  if (BuildManager* registry = LiveRegistry()) registry->RemoveBuildOffset(this);
}

}  // namespace driftholm
