/*
 * Keeps buildings, units, locks and offsets by id and passes events from the upgrade model on to
 * them. Init reaches the scenes registered so far; InitCompleted then opens the barrier, runs the
 * queued actions and so has the locks judged. A level change goes to the scene that owns the id
 * and to the locks waiting on it, and a building's change is also announced to the registered
 * scenes. Level models load through a single queue in which the end of one request starts the
 * next. Entries are handles, so a destroyed object reads as null and is skipped.
 */
#include "game/buildings/BuildManager.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/buildings/BuildingServices.h"
#include "engine/Assets.h"
#include "game/core/ResourceMgr.h"
#include "game/core/CurrentWorld.h"
#include "game/buildings/BuildLock.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/Ids.h"
#include "game/core/PathUtil.h"

namespace driftholm {
namespace {
std::string TypeName(int buildingId) {
  static const char* names[] = {"Camp", "CatchMaterial", "Warehouse", "CatchFish", "Kitchen", "Bedroom", "Discovery"};
  // Ids 10 to 16 index the table, so 12 gives Warehouse; another id becomes its own digits, so 20
  // gives "20".
  if (buildingId >= 10 && buildingId <= 16) return names[buildingId - 10];
  return std::to_string(buildingId);
}
}  // namespace

void BuildManager::Awake() { RegisterBuildingModels(); }

void BuildManager::Start() {
  // Locks wait for the barrier: they are judged once every building has its saved state.
  AddInitCompleted(CallBack<>([this] { JudgeAllBuildLock(); }));
}

void BuildManager::Update() {
  // Picks up actions put straight into the public list after the barrier opened; AddInitCompleted
  // itself queues nothing by then.
  if (init && !initCompletedAction.empty()) RunPending();
}

// ---------------------------------------------------------------- registration

void BuildManager::AddBuild(BuildSceneBase* buildSceneBase) {
  if (!buildSceneBase) return;
  if (buildSceneBase->unitId == 0) {
    engine::Log::Info("无效id:" + buildSceneBase->gameObject()->name());
    return;
  }
  int id = buildSceneBase->unitId;
  // The first live scene keeps the id and a second one is ignored. A handle whose scene is gone is
  // overwritten, so a rebuilt scene can take its id again.
  if (auto it = buildsDict.find(id); it != buildsDict.end() && it->second) return;
  buildsDict[id] = engine::Handle<BuildSceneBase>(buildSceneBase);
  // A building is entered among the units under its own id as well, which is why GetBuild accepts
  // both kinds of id.
  buildsUnitDict[id] = engine::Handle<BuildSceneBase>(buildSceneBase);
}

void BuildManager::AddUnit(BuildSceneBase* buildSceneBase, int unitId, const std::string& unitName) {
  if (!buildSceneBase) return;
  if (unitId == 0) {
    engine::Log::Info("无效id:" + unitName);
    return;
  }
  if (auto it = buildsUnitDict.find(unitId); it != buildsUnitDict.end() && it->second) return;
  buildsUnitDict[unitId] = engine::Handle<BuildSceneBase>(buildSceneBase);
}

BuildSceneBase* BuildManager::GetBuild(int unitId) {
  auto it = buildsUnitDict.find(unitId);
  return it == buildsUnitDict.end() ? nullptr : it->second.get();
}

bool BuildManager::IsUnlockBuild(int unitId) {
  auto it = buildsDict.find(unitId);
  return it != buildsDict.end() && it->second && it->second->unlock;
}

// ---------------------------------------------------------------- barrier

void BuildManager::Init() {
  for (auto& [id, scene] : buildsDict) {
    if (scene) scene->Init();
  }
}

void BuildManager::InitCompleted() {
  // Must be set before the actions run: while it is false, an action added by a running one would
  // go back into the list.
  init = true;
  RunPending();
}

void BuildManager::AddInitCompleted(CallBack<> action) {
  if (init) {
    action.Invoke();
    return;
  }
  initCompletedAction.Add([action]() mutable { action.Invoke(); });
}

void BuildManager::RunPending() {
  // Taken out first: an action may add another, which then runs at once.
  CallBack<> pending = std::move(initCompletedAction);
  // A moved-from callback may still hold something, so the list is emptied explicitly before an
  // action can add to it.
  initCompletedAction = {};
  pending.Invoke();
}

// ---------------------------------------------------------------- level changes

void BuildManager::BuildUpGrade(int buildId, int level) {
  // A level of 0 or less skips the scene but still goes to the locks, the offsets and the other
  // scenes. With a positive level and no live scene for the building, the whole call ends here.
  if (level > 0) {
    auto it = buildsDict.find(buildId);
    if (it == buildsDict.end() || !it->second) return;
    BuildSceneBase* scene = it->second.get();
    scene->BuildUpGrade(level);
    // Level 1 is an unlock; a higher level unlocks only while saved levels are being restored.
    if (level == 1 || !init) scene->Unlock(buildId);
  }
  JudgeBuildLock(buildId);
  BuildOffsetUpdata(buildId);
  OtherBuildUpgrade(buildId, level);
}

void BuildManager::UnlockUnit(int unitId) {
  JudgeBuildLock(unitId);
  // The owner must itself be registered as a building; a scene known only through a unit entry is
  // passed over.
  if (auto* scene = GetBuild(IdBuildUnit::GetBuildingId(unitId)); scene && buildsDict.contains(scene->unitId)) {
    scene->Unlock(unitId);
    scene->UnitUpGrade(unitId, 1);
  }
}

void BuildManager::UnitUpGrade(int unitId, int level) {
  // Locks are judged first, whether or not a scene is found. Offsets come after the scene has
  // taken the new level, and only if there is one.
  JudgeBuildLock(unitId);
  if (auto* scene = GetBuild(IdBuildUnit::GetBuildingId(unitId))) {
    scene->UnitUpGrade(unitId, level);
    BuildOffsetUpdata(unitId);
  }
}

void BuildManager::OtherBuildUpgrade(int buildId, int level) {
  // Walks a copy, so scenes registered during the calls are not visited in this pass. The scene of
  // the changed building is among those called.
  auto scenes = buildsDict;
  for (auto& [id, scene] : scenes) {
    if (scene) scene->OhterBuildUpGrade(buildId, level);
  }
}

void BuildManager::BuildMake(int buildingId) {
  if (auto it = buildsDict.find(buildingId); it != buildsDict.end() && it->second) it->second->MakeUpgrade();
}
void BuildManager::BuildMakeUnlock(int buildingId) {
  if (auto it = buildsDict.find(buildingId); it != buildsDict.end() && it->second) it->second->MakeUnlock();
}
void BuildManager::UnitMakeUnlock(int unitId) {
  // The event names a unit, but the scene of its building handles it, so the id is translated for
  // the lookup and the unit id is passed on.
  int buildingId = IdBuildUnit::GetBuildingId(unitId);
  if (auto it = buildsDict.find(buildingId); it != buildsDict.end() && it->second) it->second->MakeUnlockUnit(unitId);
}
void BuildManager::InitBuildingMake(int buildingId) {
  if (auto it = buildsDict.find(buildingId); it != buildsDict.end() && it->second) it->second->InitMakeBuilding();
}

void BuildManager::UpradePanelShowOrHide(bool isShow) {
  for (auto& [id, scene] : buildsDict) {
    if (scene && scene->unlock) scene->UpgradeHideShowTaskTips(isShow);
  }
}

// ---------------------------------------------------------------- level models

std::string BuildManager::GetBuildingModelPath(int buildingId, int modelLevel) {
  std::string modelName;
  if (auto* model = UpgradeManager::Instance()->GetBuildingData(buildingId)) {
    modelName = model->GetPrepareModelName(modelLevel);
  } else {
    // Without data for the building the name is built from type and level, and a negative level
    // counts as 1: building 12 at -1 gives Warehouse_Lv1.
    modelName = TypeName(buildingId) + "_Lv" + std::to_string(modelLevel < 0 ? 1 : modelLevel);
  }
  return PathUtil::GetBuildPath(modelName, CurrentWorldId(), TypeName(buildingId));
}

// True only while a loaded model waits to be fetched. GetBuildingPrefab removes the entry, after
// which the building can be loaded again.
bool BuildManager::IsLoadBuildingPrefab(int buildingId) {
  auto it = dicBuildingPrefabs.find(buildingId);
  return it != dicBuildingPrefabs.end() && it->second;
}

void BuildManager::LoadingBuildingPrefabs(int buildingId, CallBack<int> loadFinish) {
  Request({buildingId, std::move(loadFinish), false});
}

void BuildManager::GuidanceLoadingBuildingPrefabs(int buildingId, CallBack<> loadFinish) {
  // The tutorial's load joins the same queue as every other, so neither can strand the other.
  Request({buildingId, CallBack<int>([loadFinish](int) mutable { loadFinish.Invoke(); }), true});
}

// Answers at once if the model is already waiting, queues the request if another load is running,
// and otherwise starts it. With 10 loading, requests for 11 and 12 queue up; the end of 10 serves
// 11, and the end of 11 serves 12.
void BuildManager::Request(WaitingLoading request) {
  if (IsLoadBuildingPrefab(request.id)) {
    engine::Log::Error(engine::Format("重复调用预加载建筑({0})模型，请检查流程！", request.id));
    request.loadFinish.Invoke(request.id);
    // Served from the queue, it must hand on to the next waiting load, or those wait for ever.
    ServeQueue();
    return;
  }
  if (isResLoading) {
    engine::Log::Info(engine::Format("模型正在加载中，一次只能加载一个，{0}加载无效", request.id));
    waitingLoading.push_back(std::move(request));
    return;
  }
  isResLoading = true;
  current_ = std::move(request);
  // The request has been moved from, so the id is read from current_.
  const int id = current_.id;
  const std::string key = GetBuildingModelPath(id, current_.guidance ? 1 : -1);
  loadingKey_ = key;
  // The asset loader holds the handle; a watch on the same operation learns how it ended, so a
  // failed model is reported and skipped instead of holding every later load back.
  ResourceMgr::Instance()->LoadAssetsAsync<engine::GameObject>(key);
  engine::AssetHandle watch = engine::Assets::Current().Load(key);
  watch.Completed(
      [this, key, id](const engine::AssetHandle& h) {
        // Accepts a completion only while its own key is the one being loaded; a late or repeated
        // one would otherwise finish a different request.
        if (!isResLoading || loadingKey_ != key) return;
        if (auto* model = h.Result<engine::GameObject>(); h.succeeded() && model) {
          OnLoaded(key, id, model);
        } else {
          OnLoadFailed(key, id);
        }
      },
      this);
  // Gives back only the reference of the watch. The one taken through ResourceMgr stays until
  // GetBuildingPrefab or OnLoadFailed releases it.
  engine::Assets::Current().Release(watch);
}

void BuildManager::OnLoaded(const std::string& key, int buildingId, engine::GameObject* model) {
  dicBuildingPrefabs[buildingId] = engine::Handle<engine::GameObject>(model);
  // Kept so that the release uses exactly the key that was loaded; the path depends on the
  // building data and could come out differently if built again later.
  waitingKeys_[buildingId] = key;
  Finish(current_);
}

// The callback gets the same id as after a success, so a caller learns of the failure only by
// finding no model for the building.
void BuildManager::OnLoadFailed(const std::string& key, int buildingId) {
  engine::Log::Error(engine::Format("建筑({0})模型加载失败，跳过: {1}", buildingId, key));
  ResourceMgr::Instance()->Release(key);
  Finish(current_);
}

void BuildManager::Finish(WaitingLoading& request) {
  // The state is cleared before the callback, which may ask for another load. That load starts at
  // once, ahead of the queue, and overwrites current_, which request refers to; hence the local
  // copy. ServeQueue then sees a load running and leaves the rest waiting.
  isResLoading = false;
  loadingKey_.clear();
  WaitingLoading done = std::move(request);
  request = {};
  done.loadFinish.Invoke(done.id);
  ServeQueue();
}

void BuildManager::ServeQueue() {
  if (isResLoading || waitingLoading.empty()) return;
  engine::Log::Info("执行下一个");
  WaitingLoading next = std::move(waitingLoading.front());
  // Removed before Request runs, because Request can serve the queue again from inside.
  waitingLoading.pop_front();
  Request(std::move(next));
}

// Hands a model over once: the entry is erased, so a second call without a new load logs an error
// and returns null.
engine::GameObject* BuildManager::GetBuildingPrefab(int buildingId) {
  auto it = dicBuildingPrefabs.find(buildingId);
  if (it == dicBuildingPrefabs.end() || !it->second) {
    if (it != dicBuildingPrefabs.end()) dicBuildingPrefabs.erase(it);
    engine::Log::Error(engine::Format("没有找到当前最新的建筑({0})资源，基础流程有问题！", buildingId));
    return nullptr;
  }
  engine::GameObject* model = it->second.get();
  dicBuildingPrefabs.erase(it);
  // The loader lets the template go at the next frame; the caller instantiates it at once.
  if (auto key = waitingKeys_.find(buildingId); key != waitingKeys_.end()) {
    ResourceMgr::Instance()->Release(key->second);
    waitingKeys_.erase(key);
  }
  return model;
}

// ---------------------------------------------------------------- taps

void BuildManager::SceneClickBuilding(const BuildingTag& buildingTag) {
  const int buildId = buildingTag.buildId;
  if (UpgradeManager::Instance()->IsUnlockBuilding(buildId)) {
    // A tag equal to the negated building id, such as -12 on building 12, opens the making panel
    // while that building is being made. Other tags, and this one when nothing is being made, open
    // the upgrade panel, which also receives the tag.
    if (buildingTag.tagId == -buildId && BuildingMakeTime::IsMaking(buildId)) {
      upgrade_outlets::ShowPopUI("BuildingMakePanel", {buildId});
    } else {
      upgrade_outlets::ShowPopUI("UpgradePanel", {buildId, buildingTag.tagId});
    }
    return;
  }
  // A locked building under its unlock timer answers through its own label.
  if (BuildingMakeTime::IsMaking(buildId)) return;
  upgrade_outlets::ShowPopUI("BuildingUnlockPanel", {buildId});
}

// ---------------------------------------------------------------- locks

void BuildManager::AddBuildLock(BuildLock* lock) {
  if (!lock || lock->registered) return;
  lock->registered = true;
  // Filed under the UnitId of this moment. RemoveBuildLock looks it up by the same field, so the
  // id must not change while the lock is registered.
  BuildLockDic[lock->UnitId].emplace_back(lock);
}

void BuildManager::RemoveBuildLock(BuildLock* lock) {
  if (!lock || !lock->registered) return;
  lock->registered = false;
  auto it = BuildLockDic.find(lock->UnitId);
  if (it == BuildLockDic.end()) return;
  // Dead handles are swept out as well. An emptied list stays in the map, because JudgeBuildLock
  // may be holding a reference to it during this call.
  std::erase_if(it->second, [lock](const engine::Handle<BuildLock>& h) { return !h || h.get() == lock; });
}

void BuildManager::JudgeBuildLock(int UnitId) {
  auto it = BuildLockDic.find(UnitId);
  if (it == BuildLockDic.end()) return;
  // An opened lock leaves the list, so the pass stays at the same position.
  auto& list = it->second;
  for (std::size_t i = 0; i < list.size();) {
    BuildLock* lock = list[i].get();
    if (!lock) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const std::size_t before = list.size();
    // With locks A, B and C and i at 0, A opening leaves B and C, so i stays 0 and B is next. If A
    // stays closed, i moves on to 1.
    if (!lock->JudgeCanShow() || list.size() == before) ++i;
  }
}

void BuildManager::JudgeAllBuildLock() {
  // The pass covers the ids known at its start; ids added while locks open are not visited.
  std::vector<int> ids;
  for (const auto& [id, list] : BuildLockDic) ids.push_back(id);
  for (int id : ids) JudgeBuildLock(id);
}

void BuildManager::AddBuildOffset(BuildOffset* offset) {
  if (!offset || offset->registered) return;
  offset->registered = true;
  buildOffsets.emplace_back(offset);
  for (std::size_t i = 0; i < offset->unitId.size() && i < offset->level.size(); ++i) {
    // Filed under each id with a level above 0, so a change to one of them makes the offset check
    // all its levels. Ids {10, 11} with levels {2, 0} file it under 10 only.
    if (offset->level[i] > 0) buildOffsetsDict[offset->unitId[i]].emplace_back(offset);
  }
}

void BuildManager::RemoveBuildOffset(BuildOffset* offset) {
  if (!offset || !offset->registered) return;
  offset->registered = false;
  auto same = [offset](const engine::Handle<BuildOffset>& h) { return !h || h.get() == offset; };
  std::erase_if(buildOffsets, same);
  for (auto& [id, list] : buildOffsetsDict) std::erase_if(list, same);
}

void BuildManager::BuildOffsetUpdata(int unitId) {
  auto it = buildOffsetsDict.find(unitId);
  if (it == buildOffsetsDict.end()) return;
  auto list = it->second;  // unregistering waits a physics step, but copy anyway
  for (auto& h : list) {
    BuildOffset* offset = h.get();
    if (!offset || !offset->Condition()) continue;
    offset->Move();
    // The offset leaves the registry one physics step later, held by a handle since it may be
    // destroyed by then. Until it leaves, another level change can move it again. Without a game
    // manager to delay the call, it leaves at once.
    engine::Handle<BuildOffset> later(offset);
    auto leave = [later] {
      if (BuildOffset* o = later.get(); o && !BuildManager::IsNull()) BuildManager::Instance()->RemoveBuildOffset(o);
    };
    if (auto* gm = upgrade_outlets::ExistingGameManager()) {
      gm->DelayAction(static_cast<float>(engine::Runtime::Current().fixedDeltaTime()), leave);
    } else {
      leave();
    }
  }
}

void BuildManager::AddTips(BuildUnlockTips* tips) {
  if (!tips) return;
  for (const auto& h : TipsList) {
    if (h.get() == tips) return;
  }
  TipsList.emplace_back(tips);
}

void BuildManager::RemoveTips(BuildUnlockTips* tips) {
  // Sweeps out dead handles too; with a null argument it removes only those.
  std::erase_if(TipsList, [tips](const engine::Handle<BuildUnlockTips>& h) { return !h || h.get() == tips; });
}

}  // namespace driftholm
