/*
 * Carries one building's scene object through locking, timed construction and level swaps.
 * Construction comes in two kinds: the first unlock, which holds back Unlock(int) through
 * needMakeUnlock and makeUnlockComple, and a later upgrade, which shows its remaining time on the
 * level model's tip. InitMakeBuilding picks either up again from the upgrade data, while
 * BuildUpGrade replaces the level model and renews the pointers taken from it. Timer callbacks
 * hold the scene by handle and look it up when they run. Until BuildManager's init flag is set,
 * level-up effects are skipped and task arrow requests wait.
 */
#include "game/buildings/BuildSceneBase.h"

#include <cmath>
#include <set>
#include <tuple>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/buildings/BuildUnit.h"
#include "game/buildings/DiamondUnitProp.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/core/CameraManager.h"
#include "game/core/GameSceneManager.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

namespace out = upgrade_outlets;

void BuildSceneBase::Awake() {
  auto* registry = BuildManager::Instance();
  registry->AddBuild(this);
  for (int unit : units) {
    // The third argument is the object's name and the unit id: an object named Camp with unit 12
    // gives "Camp/12".
    registry->AddUnit(this, unit, gameObject()->name() + "/" + std::to_string(unit));
  }
  // A building's hint gets its id here; its own Start begins only when it has a UnitId.
  if (BuildUnlockTips* tips = UnlockTips.get()) tips->Init(unitId);
}

// The base accepts whatever the behaviour or work type, so refusing a character takes an override.
bool BuildSceneBase::Into(Character* character, CharBehaviorType, WorkType) {
  out::CharacterEntered(character, unitId);
  return true;
}

void BuildSceneBase::CharacterDirectWork(Character* character, int) {
  // Index 9 still does nothing; 10 is the first that sends the character on.
  if (out::GuideIndex() > 9) out::CharacterDirectWork(character);
}

void BuildSceneBase::ShowUnlockCamera(CallBack<> finish) {
  // This return and the one for a missing camera drop finish without running it, so a caller must
  // not depend on it being called.
  if (!buildUnlockTimePoint) return;
  CameraManager* camera = CameraManager::Instance();
  if (!camera) return;
  const engine::Vec3 point = buildUnlockTimePoint->position();
  camera->CameraFollow(nullptr, false);
  // The target is the unlock point projected onto y = 0. Only the move carries finish; the zoom
  // runs beside it for the same 0.2 s.
  camera->MoveToLookatPointByTime({point.x, 0, point.z}, 0.2f, std::move(finish));
  camera->MoveSizeByTime(20, 0.2f);
}

std::string BuildSceneBase::MakeBuildingTimeText() const {
  const engine::TextGraphic* text = txtMakeBuildingTime.get();
  return text ? text->text : std::string();
}

void BuildSceneBase::Init() {
  // A repeated Init stops here, so it cannot put the locked look back on a building that has been
  // unlocked since.
  if (init) return;
  init = true;
  Lock();
}

// While a required construction is unfinished, the call only makes sure it is running and returns
// false; the caller has to call again once makeUnlockComple is set. Without needMakeUnlock the id
// is handled at once.
bool BuildSceneBase::Unlock(int id) {
  if (needMakeUnlock && !makeUnlockComple) {
    MakeUnlock();
    return false;
  }
  if (id == unitId) {
    Unlock();
  } else {
    // Any other id goes on as a unit, without being checked against units.
    UnitUnlock(id);
  }
  return true;
}

// Changes only the look: the unlock flag stays as it is, and so does the answer of IsUnlock().
void BuildSceneBase::Lock() {
  if (level_0_lock) level_0_lock->SetActive(true);
  if (level_0_unlock) level_0_unlock->SetActive(false);
}

void BuildSceneBase::Unlock() {
  if (unlock) return;
  unlock = true;
  if (level_0_lock) level_0_lock->SetActive(false);
  if (level_0_unlock) level_0_unlock->SetActive(true);
}

// ---------------------------------------------------------------- construction

void BuildSceneBase::CreateMakeUnlockTimeText() {
  BuildingModel* model = UpgradeManager::Instance()->GetBuildingData(unitId);
  if (!model) return;
  // These flags go up before the timer is made, because one that has already run out completes
  // inside CreateMakeTimer. Set afterwards, they would overwrite what that completion left.
  needMakeUnlock = true;
  model->isUnlocking = true;
  model->isMaking = true;
  engine::Handle<BuildSceneBase> self(this);
  const int id = unitId;
  buildUnlockTimer = BuildingMakeTime::CreateMakeTimer(model->GetBuildingTimeData(), [self, id] {
    // Set before the manager is told, so an Unlock(id) made from within MakeCompletedBuilding gets
    // past the construction check. The id is captured by value, so the manager hears of the
    // completion even when the scene is gone.
    if (auto* scene = self.get()) scene->makeUnlockComple = true;
    UpgradeManager::Instance()->MakeCompletedBuilding(id);
  });
  // The timer's panel stands over the building, ten units towards the camera.
  if (buildUnlockTimer && !buildUnlockTimer->isComplete) {
    if (auto* canvas = engine::Runtime::Current().FindObjectOfType<SceneCanvas>()) {
      const engine::Vec3 point = buildUnlockTimePoint ? buildUnlockTimePoint->position() : transform()->position();
      if (auto* panel = canvas->GetUnlockBuildTimeText(unitId, point - SceneCanvas::CameraForward() * 10)) {
        buildUnlockTimeText = engine::Handle<BuildUnlockTimeText>(panel);
        panel->Init(buildUnlockTimer.get(), buildUnlockTimer);
      }
    }
  }
}

void BuildSceneBase::MakeUnlock() {
  // makeUnlocking is not lowered when the timer ends, so repeated calls start one construction at
  // most until InitMakeBuilding resets the flags.
  if (makeUnlockComple || makeUnlocking) return;
  // Set first: a timer that has already run out finishes while it is made.
  makeUnlocking = true;
  CreateMakeUnlockTimeText();
}

void BuildSceneBase::MakeUpgrade() {
  // The tip is shown before the isMaking check, so a call during a running construction can bring
  // it up on a newly swapped model without starting a second timer.
  if (curLevelModel) {
    if (auto* t = curLevelModel->transform()->Find("UpgradePropAni")) t->gameObject()->SetActive(true);
    if (auto* t = curLevelModel->transform()->Find("MakeUpgrade")) t->gameObject()->SetActive(true);
  }
  BuildingModel* model = UpgradeManager::Instance()->GetBuildingData(unitId);
  if (!model || model->isMaking) return;
  model->isMaking = true;
  engine::Handle<BuildSceneBase> self(this);
  const int id = unitId;
  auto timer = BuildingMakeTime::CreateMakeTimer(model->GetBuildingTimeData(), [self, id] {
    UpgradeManager::Instance()->MakeCompletedBuilding(id);
    // The handle is read after the completion call, so a scene or tip that the call removed or
    // replaced is not used stale.
    if (auto* scene = self.get(); scene && scene->makeBuildingTip) {
      if (auto* text = scene->txtMakeBuildingTime.get()) text->text.clear();
    }
  });
  // A timer that ended during its creation has already run its callback, so there is no time left
  // to show.
  if (timer->isComplete) return;
  // The action is stored in the timer itself; a shared pointer captured there would keep the timer
  // alive through its own member.
  std::weak_ptr<BuildingMakeTime> weak = timer;
  timer->TimeUpdateAction.Add([self, weak] {
    auto* scene = self.get();
    auto t = weak.lock();
    // The isComplete check keeps a late tick from writing the time back into the text that the
    // completion cleared.
    if (!scene || !t || !scene->makeBuildingTip || t->isComplete) return;
    if (auto* text = scene->txtMakeBuildingTime.get()) text->text = t->showTime;
  });
}

void BuildSceneBase::MakeUnlockUnit(int unitIdToMake) {
  UnitModel* unit = UpgradeManager::Instance()->GetUnitData(unitIdToMake);
  if (!unit || unit->isUnlock() || unit->isUnlocking) return;
  // Guards against a second timer for the unit, and is set first for the same reason as the
  // building's flags: the timer may finish while it is made.
  unit->isUnlocking = true;
  BuildingMakeTime::CreateMakeTimer(unit->GetUnlockMakeData(),
                                    [unitIdToMake] { UpgradeManager::Instance()->MakeUnitCompleted(unitIdToMake); });
}

void BuildSceneBase::InitMakeBuilding() {
  // MakeUnlock returns early while makeUnlockComple or makeUnlocking is set, so without this reset
  // a running construction would not be picked up again.
  needMakeUnlock = makeUnlockComple = makeUnlocking = false;
  auto* upgrade = UpgradeManager::Instance();
  const bool unlocked = upgrade->IsUnlockBuilding(unitId);
  if (!unlocked) Lock();
  if (BuildingMakeTime::IsMaking(unitId)) {
    // A running timer on an unlocked building means an upgrade; on a locked one it means the first
    // construction.
    if (unlocked) {
      MakeUpgrade();
    } else {
      MakeUnlock();
    }
  }
  if (BuildingModel* model = upgrade->GetBuildingData(unitId)) {
    // A copy, so the loop stays valid if a unit timer that finishes at once leads to a change in
    // the model's list.
    auto current = model->lstCurrentUnits;
    for (int unit : current) {
      if (BuildingMakeTime::IsMaking(unit)) MakeUnlockUnit(unit);
    }
  }
}

// ---------------------------------------------------------------- levels

void BuildSceneBase::BuildUpGrade(int newLevel) {
  // Recorded even when there is no prefab; in that case the current model stays in place.
  level = newLevel;
  engine::GameObject* prefab = BuildManager::Instance()->GetBuildingPrefab(unitId);
  if (!prefab) return;
  oldLevelModel = curLevelModel;
  // Only hidden for now: it is destroyed at the end, so a ChangeModel override can still read the
  // old model.
  if (oldLevelModel) oldLevelModel->SetActive(false);
  curLevelModel = engine::Instantiate(prefab, transform());
  engine::Transform* model = curLevelModel->transform();

  // Both lead into the old model, which is about to be destroyed, so they are dropped even if the
  // new model has no tip.
  makeBuildingTip = nullptr;
  txtMakeBuildingTime = {};
  if (auto* tip = model->Find("MakeUpgrade")) {
    makeBuildingTip = tip->gameObject();
    // The construction tip is a tap target of its own.
    if (auto* tag = makeBuildingTip->GetComponent<BuildingTag>()) {
      tag->buildId = unitId;
      // The negated id tells the tip's tag from one carrying the building's own id: building 12
      // gets buildId 12 and tagId -12.
      tag->tagId = -unitId;
    }
    // The search includes inactive objects, because a tip may be hidden until a construction
    // starts.
    if (auto* text = makeBuildingTip->GetComponentInChildren<engine::TextGraphic>(true)) {
      text->text.clear();
      txtMakeBuildingTime = engine::Handle<engine::TextGraphic>(text);
    }
  }
  // The new model's tags (its construction tip's among them) replace the old model's in the
  // camera registry.
  ShotManager::Instance()->ResetCollider(curLevelModel);
  // Made once and parented to the building rather than to the level model, so the arrow and its
  // mission outlast level swaps.
  if (!taskTipsTag) {
    if (engine::GameObject* arrowModel = ShotManager::Instance()->taskTipsPrefabs.get()) {
      taskTipsTag = engine::Instantiate(arrowModel, transform());
      taskTipsTag->transform()->SetLocalPosition(arrowModel->transform()->localPosition());
      taskTipsTag->GetOrAddComponent<UpgradeArrowSign>();
    } else {
      // A world without an arrow model gets a plain one, above the roof where taps reach it.
      taskTipsTag = engine::GameObject::Create("UpgradeArrow");
      taskTipsTag->transform()->SetParent(transform(), false);
      taskTipsTag->transform()->SetLocalPosition({0, kTaskArrowHeight, 0});
      taskTipsTag->SetTag("UpgradeArrow");
      taskTipsTag->AddComponent<UpgradeArrowSign>();
      taskTipsTag->AddComponent<engine::SphereCollider>()->radius = 1.2f;
      engine::GameObject::Create("Arrow")->transform()->SetParent(taskTipsTag->transform(), false);
    }
    taskTipsTag->SetActive(false);
  }
  if (auto* directorPos = model->Find("DirectorPos")) out::ResetDirectorPos(directorPos->gameObject());
  // The arrow keeps its height and stands over the model's marker, or over the building.
  engine::Vec3 at = transform()->position();
  if (auto* marker = model->Find("UpgradeArrow")) at = marker->position();
  engine::Vec3 arrow = taskTipsTag->transform()->position();
  taskTipsTag->transform()->SetPosition({at.x, arrow.y, at.z});

  // Runs before the effect, so parts that an override adds or hides are taken into account when
  // LevelUpFx gathers them.
  ChangeModel();
  LevelUpFx(curLevelModel, LevelUpFxType::XZScale);
  if (oldLevelModel) {
    engine::Destroy(oldLevelModel);
    oldLevelModel = nullptr;
  }
}

void BuildSceneBase::UnitUpGrade(int unitIdUp, int) {
  if (!BuildManager::Instance()->init) return;
  upgrade_outlets::ShowGreenFx(unitIdUp);
}

BuildUnit* BuildSceneBase::GetBuildUnit(int unitId) const {
  // Searches the hierarchy on each call, inactive objects included, so a hidden unit is found too.
  // With duplicate ids the first one found wins.
  for (BuildUnit* unit : gameObject()->GetComponentsInChildren<BuildUnit>(true)) {
    if (unit->unitId == unitId) return unit;
  }
  return nullptr;
}

void BuildSceneBase::DiamondUnitUpgrade(int unitId, int level) {
  BuildUnit* unit = GetBuildUnit(unitId);
  if (!unit) return;
  // The prop is told of level 0 as well, which BuildUnit::DiamondUpgrade ignores.
  if (auto* prop = unit->GetComponent<DiamondUnitProp>()) prop->Unlock(level);
  unit->DiamondUpgrade(level);
}

int BuildSceneBase::GetUnit(int id) const {
  for (int u : units) {
    if (u == id) return u;
  }
  return 0;
}

engine::Vec3 BuildSceneBase::GetMaskUnlockPos() {
  if (buildUnlockTimePoint) return buildUnlockTimePoint->position();
  engine::Log::Error("没有设置解锁节点buildUnlockTimePoint。建筑 " + std::to_string(unitId));
  return transform()->position();
}

// ---------------------------------------------------------------- task arrow

void BuildSceneBase::ShowOrHideTaskTips(bool isShow, int missionId) {
  // Once the manager is ready the arrow changes within this call. Before that, each request waits
  // in its own coroutine with its own copy of the arguments.
  if (BuildManager::Instance()->init) {
    ApplyTaskTips(isShow, missionId);
    return;
  }
  StartCoroutine(WaitBarrierThenTaskTips(isShow, missionId));
}

engine::Routine BuildSceneBase::WaitBarrierThenTaskTips(bool isShow, int missionId) {
  while (!BuildManager::Instance()->init) co_await engine::NextFrame{};
  ApplyTaskTips(isShow, missionId);
}

void BuildSceneBase::ApplyTaskTips(bool isShow, int missionId) {
  // The arrow is created by BuildUpGrade, so a request applied before the first level model is
  // dropped.
  if (!taskTipsTag) return;
  taskTipsTag->SetActive(isShow);
  // Hiding keeps the last mission in both places, so a mission id does not tell whether the arrow
  // is showing.
  if (!isShow) return;
  taskMissionId = missionId;
  if (auto* sign = taskTipsTag->GetComponent<UpgradeArrowSign>()) sign->targetMission = missionId;
}

void BuildSceneBase::UpgradeHideShowTaskTips(bool isShow) {
  if (!taskTipsTag || taskTipsTag->transform()->childCount() == 0) return;
  // Toggles just the first child, so the arrow object stays active or inactive as ApplyTaskTips
  // left it.
  taskTipsTag->transform()->GetChild(0)->gameObject()->SetActive(isShow);
}

// ---------------------------------------------------------------- level-up effect

engine::Vec3 BuildSceneBase::BurstCell(engine::Vec3 p) {
  // Truncates, then takes off the odd remainder: 5.7 gives 5, then 4; -3.2 gives -3, then -2. Both
  // steps go toward zero, so cell 0 reaches from just above -2 to just below 2.
  auto snap = [](float v) {
    int i = static_cast<int>(v);  // toward zero
    return static_cast<float>(i - i % 2);
  };
  return {snap(p.x), snap(p.y), snap(p.z)};
}

void BuildSceneBase::GetAllChild_Show(std::vector<engine::GameObject*>& list, engine::GameObject* obj,
                                      bool containSelf) {
  // The size is checked on entry only, so the children of one object can still carry the list past
  // 1000.
  if (!obj || list.size() > 1000) return;
  if (containSelf) list.push_back(obj);
  for (engine::Transform* child : obj->transform()->children()) {
    engine::GameObject* go = child->gameObject();
    // Skipping a child here leaves out everything below it as well.
    if (!go->activeSelf() || go->CompareTag("NoScale")) continue;
    list.push_back(go);
    // The child is already in the list; passing true would add it twice.
    GetAllChild_Show(list, go, false);
  }
}

void BuildSceneBase::LevelUpFx(engine::GameObject* parent, LevelUpFxType leveUpFxType) {
  if (!parent) return;
  parent->SetActive(true);
  // The object has been activated by now even before init; only the bursts and the scaling are
  // left out.
  if (!BuildManager::Instance()->init) return;
  std::vector<engine::GameObject*> all;
  GetAllChild_Show(all, parent, false);
  std::vector<engine::Handle<engine::GameObject>> kept;
  std::set<std::tuple<float, float, float>> cells;
  for (engine::GameObject* go : all) {
    // A "Nothing" tag excludes just that object, since its children were gathered separately;
    // "NoScale" has already cut off its whole branch.
    if (go->CompareTag("Nothing") || go->CompareTag("NoScale") || !go->GetComponent<engine::Renderer>()) continue;
    kept.emplace_back(go);
    engine::Vec3 raised = go->transform()->position() + engine::Vec3{0, 1, 0};
    engine::Vec3 cell = BurstCell(raised);
    // One burst per cell, at the first part found in it: with equal y and z, parts at x 0 and 1
    // share a burst, and one at x 2 gets its own.
    if (cells.insert({cell.x, cell.y, cell.z}).second) out::GetLevelUpExp(raised);
  }
  // A second routine during a running one would take half-scaled sizes for the original ones.
  if (!isLevelUpFx) StartCoroutine(LevelUpScale(std::move(kept), leveUpFxType));
}

engine::Routine BuildSceneBase::LevelUpScale(std::vector<engine::Handle<engine::GameObject>> parts,
                                             LevelUpFxType type) {
  isLevelUpFx = true;
  // The scene's level-up curve (a copy: the routine outlives no frame of it).
  const UIAnimation* animation = nullptr;
  if (GameSceneManager* scene = GameSceneManager::IsNull() ? nullptr : GameSceneManager::Instance()) {
    if (scene->buildUpgreateObj) animation = scene->buildUpgreateObj->GetComponent<UIAnimation>();
  }
  if (!animation) {
    // The bursts have shown; without the scene's curve the parts keep their size.
    engine::Log::Error("the scene has no level-up curve (GameSceneManager.buildUpgreateObj)");
    isLevelUpFx = false;
    co_return;
  }
  const engine::AnimationCurve curve = animation->animationCurveShow;
  co_await engine::NextFrame{};
  std::vector<engine::Vec3> scales;
  // A part already gone still gets an entry, so scales[i] keeps matching parts[i]. Each frame
  // scales these stored sizes, so the factor does not build up.
  for (auto& h : parts) scales.push_back(h ? h->transform()->localScale() : engine::Vec3{1, 1, 1});
  const int bits = static_cast<int>(type);
  float remaining = fxTime;
  const float ratio = fxTime > 0 ? 1.0f / fxTime : 0.0f;
  while (remaining > 0) {
    remaining -= static_cast<float>(engine::Runtime::Current().deltaTime());
    // With fxTime 0.66 and 0.33 left, the curve is read at 0.5. The last frame may overshoot:
    // -0.01 left reads it at about 1.015. The parts keep the last value, so the curve has to end
    // at 1 to restore their sizes.
    float v = curve.Evaluate(1 - remaining * ratio);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      engine::GameObject* go = parts[i].get();
      if (!go) break;  // a part gone ends this frame's pass
      engine::Vec3 s = scales[i];
      // The enum's bits pick the axes: 1 is x, 2 is y, 4 is z. XZScale is 5, so at v = 0.5 a scale
      // of (2, 3, 4) becomes (1, 3, 2).
      go->transform()->SetLocalScale({bits & 1 ? v * s.x : s.x, bits & 2 ? v * s.y : s.y, bits & 4 ? v * s.z : s.z});
    }
    co_await engine::NextFrame{};
  }
  // Lowered before the final wait, so a new effect can start during that second.
  isLevelUpFx = false;
  co_await engine::WaitForSeconds{1};
}

}  // namespace driftholm
