#pragma once
// The green upgrade markers of the upgrade panel: the unit effect tags by unit id, a pool of
// markers, and a cooldown between markers while units are upgraded in a run.
#include <map>

#include "engine/GameObject.h"
#include "game/buildings/UnitFxTag.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class UpgradeGreenFxMgr : public SingleInstance<UpgradeGreenFxMgr> {
 public:
  std::map<int, engine::Handle<UnitFxTag>> dicTags;
  engine::Handle<engine::GameObject> fxTemplate;
  float timeCD = 0.2f;
  // One-key or hold-to-repeat upgrading runs: markers keep the cooldown (0.01 s for one-key).
  bool isOneKeyUpgrading = false;
  bool isHoldUpgrading = false;

  void Start() override;
  void ShowFx(int unitid);
  void ResetCollider(engine::GameObject* target);
  void SetFxCreateTransform(int unitid, engine::GameObject* createTransform);

 private:
  void MakePool();
  bool poolMade_ = false;
  double lastFx_ = -1e9;
};

}  // namespace driftholm
