#pragma once
// The in-world hint at a locked building or unit: whether it can be unlocked, lacks resources,
// waits for a requirement or is being built. It refreshes five times a second from its model
// and leaves the registry once its building or unit is unlocked.
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace driftholm {

class BuildingModel;
class UnitModel;

class BuildUnlockTips : public engine::Component {
 public:
  static constexpr float kRefreshSeconds = 0.2f;

  engine::Handle<engine::GameObject> NeedUnlockObj, NoMoneyObj, UnlockObj, UnlockingObj;
  int BuildId = 0;
  int UnitId = 0;
  BuildingModel* saveModel = nullptr;
  UnitModel* unitModel = nullptr;
  float time = 0;
  // Refreshes done (tests).
  int refreshes = 0;

  // Called by the building scene at its creation with its building id.
  void Init(int id);
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCloned(const engine::CloneMap& map) override;

  void Refresh();

 private:
  void Begin();
  engine::Routine WaitForModels();
  bool started_ = false;
};

}  // namespace driftholm
