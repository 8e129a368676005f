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
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"

namespace driftholm {

class BuildUnit;

class BuildingMakeTime;
class BuildUnlockTips;
class Character;
class BuildingTag;
enum class CharBehaviorType : int;
enum class WorkType : int;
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
  // How high over the building a task arrow made without a model floats.
  static constexpr float kTaskArrowHeight = 3.5f;
  engine::GameObject* makeBuildingTip = nullptr;
  // The first text under the construction tip: the time left of a running construction.
  engine::Handle<engine::TextGraphic> txtMakeBuildingTime;
  // The in-scene unlock hint, when the scene has one.
  engine::Handle<BuildUnlockTips> UnlockTips;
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
  // Lets a building adjust a camera framing of one of its tags; the base keeps it.
  virtual void GetCameraPos(int /*id*/, const BuildingTag& /*buildingTag*/, engine::Vec3& /*position*/,
                            float& /*size*/) {}
  virtual engine::Vec3 GetMaskUnlockPos();
  virtual void ShowGreenTips(int /*id*/) {}
  virtual void UpgradeCameraInfo(int /*id*/) {}
  // A character enters the building: it is now in this building, and whoever follows the
  // characters hears of it. False when the building cannot take it.
  virtual bool Into(Character* character, CharBehaviorType charStateType, WorkType workType);
  virtual void CharacterStopWork(Character* /*character*/) {}
  // Sends the character on to work at once once the guide is past its first steps.
  virtual void CharacterDirectWork(Character* character, int postId);
  virtual void CreateGreenMode(int /*Id*/) {}

  bool IsUnlock() const { return unlock; }
  // Moves the camera over the unlock point in 0.2 s and zooms to 20; `finish` runs when it is
  // there. Without an unlock point nothing happens.
  void ShowUnlockCamera(CallBack<> finish);
  // The construction tip's text as shown.
  std::string MakeBuildingTimeText() const;
  void InitMakeBuilding();
  // The unit id when it belongs to this scene, else 0.
  int GetUnit(int unitId) const;
  // The scene object of a unit (its BuildUnit), or null when the scene has none for it.
  BuildUnit* GetBuildUnit(int unitId) const;
  // A diamond unit's object follows its level: shown from level 1 on, with that level's model.
  void DiamondUnitUpgrade(int unitId, int level);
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

}  // namespace driftholm
