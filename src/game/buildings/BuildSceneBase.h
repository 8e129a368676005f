#pragma once
// Base of the building scenes of a world. A building scene sits on its building's object in the
// world scene; the base owns what every building shares (registration, the locked and unlocked
// look, the swap of the level model, the level-up effect, the construction timers, the task
// arrow), and the buildings do the rest through the virtual operations.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "game/core/CallBack.h"

namespace driftholm {

class BuildingMakeTime;
class BuildUnlockTimeText;

enum class LevelUpFxType : int {
  Nothing = 0,
  XScale = 1,
  YScale = 2,
  XYScale = 3,
  ZScale = 4,
  XZScale = 5,
  YZScale = 6,
  XYZScale = 7,
};

class BuildSceneBase : public engine::Component {
 public:
  BuildSceneBase() = default;
  explicit BuildSceneBase(int buildingId) : unitId(buildingId) {}

  // The building id this scene stands for; 0 is invalid.
  int unitId = 0;
  // The ids of the units inside the scene, registered with the registry at creation.
  std::vector<int> units;
  engine::GameObject* level_0_lock = nullptr;
  engine::GameObject* level_0_unlock = nullptr;
  engine::GameObject* curLevelModel = nullptr;
  engine::GameObject* oldLevelModel = nullptr;
  int level = 0;
  bool init = false;
  bool unlock = false;
  std::shared_ptr<BuildingMakeTime> buildUnlockTimer;
  engine::Handle<BuildUnlockTimeText> buildUnlockTimeText;
  engine::Transform* buildUnlockTimePoint = nullptr;
  engine::GameObject* taskTipsTag = nullptr;
  engine::GameObject* makeBuildingTip = nullptr;
  std::string txtMakeBuildingTime;
  bool needMakeUnlock = false;
  bool makeUnlockComple = false;
  bool makeUnlocking = false;
  float fxTime = 0.66f;
  bool isLevelUpFx = false;

  void Awake() override;

  // The virtual operations.
  void Update() override {}
  virtual void Init();
  virtual void BuildInitCompledUpgrade() {}
  virtual void ChangeModel() {}
  virtual bool Unlock(int id);
  virtual void Lock();
  virtual void Unlock();
  virtual void UnitUnlock(int /*unitId*/) {}
  virtual void CreateMakeUnlockTimeText();
  virtual void MakeUnlock();
  virtual void MakeUpgrade();
  virtual void MakeUnlockUnit(int unitId);
  virtual void BuildUpGrade(int level);
  virtual void UnitUpGrade(int unitId, int level);
  virtual void OhterBuildUpGrade(int /*buildId*/, int /*level*/) {}
  virtual void ResetUnitValue(int /*unitId*/) {}
  virtual engine::Vec3 GetMaskUnlockPos();
  virtual void ShowGreenTips(int /*id*/) {}
  virtual void UpgradeCameraInfo(int /*id*/) {}
  virtual void CreateGreenMode(int /*Id*/) {}

  bool IsUnlock() const { return unlock; }
  void InitMakeBuilding();
  // The unit id when it belongs to this scene, else 0.
  int GetUnit(int unitId) const;
  void ShowOrHideTaskTips(bool isShow, int missionId);
  void UpgradeHideShowTaskTips(bool isShow);
  void LevelUpFx(engine::GameObject* parent, LevelUpFxType leveUpFxType);
  static void GetAllChild_Show(std::vector<engine::GameObject*>& list, engine::GameObject* obj, bool containSelf);
  // The grid cell (2 units) a part's raised position falls in.
  static engine::Vec3 BurstCell(engine::Vec3 position);

  // The mission shown by the task arrow, when it shows one.
  int taskMissionId = 0;

 private:
  engine::Routine LevelUpScale(std::vector<engine::Handle<engine::GameObject>> parts, LevelUpFxType type);
  engine::Routine WaitBarrierThenTaskTips(bool isShow, int missionId);
  void ApplyTaskTips(bool isShow, int missionId);
};

// The level-up burst at a world position (the effect manager's, once it is in).
void SpawnLevelUpBurst(engine::Vec3 position);

}  // namespace driftholm
