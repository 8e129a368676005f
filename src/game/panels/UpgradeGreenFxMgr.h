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
  // The least time between markers while the upgrade button is held; 0.01 s while the debug
  // panel's one-key switch is on, and back to this once it is off.
  float timeCD = 0.2f;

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
