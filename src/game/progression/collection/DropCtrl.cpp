/*
 * Rolls on a timer for a new drop, places it at a spawn point and settles its pick-up.
 * InitItemDrop reads the interval and the spawn points, AddNewItemDrop fills the pool through
 * asynchronous loads, and nothing appears until Unlock was called and canDrop is set. Update then
 * drives StartNotAppear, IsShowItem rolls the chance and CreateItem clones a pool model. A tap
 * goes through CollectionObject to GetWasteReward, which unlocks the entry and pays.
 * curSceneWasteCount and curItemLst both follow the live drops, so spawn and pick-up have to
 * change them together.
 */
#include "game/progression/collection/DropCtrl.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/scene/SceneReaders.h"
#include "engine/PrefStore.h"
#include "engine/Tween.h"
#include "game/buildings/BuildLock.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/core/GameSceneManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/ObjectsShowOrHide.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/ResourceMgr.h"
#include "game/core/SceneData.h"
#include "game/core/StartupPhases.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/ui/ButtonTips.h"

namespace driftholm {

namespace {
GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }

// Null without scene data or with an empty table; GetRatio then falls back to one half.
const SceneLevelRelationConfig* FirstSceneRow() {
  const GameSceneData* gsd = G::dc().gsd.get();
  return gsd && !gsd->sceneLevelRelationConfigs.empty() ? &gsd->sceneLevelRelationConfigs.front() : nullptr;
}

void LookAt(engine::Vec3 point) {
  if (CameraManager::IsNull()) return;
  CameraManager::Instance()->MoveToLookatPointByTime(point, 0.6f);
  CameraManager::Instance()->MoveSizeByTime(15, 0.6f);
}
}  // namespace

// ---------------------------------------------------------------- a drop

void CollectionObject::TriggerEffect() {
  if (propType != CollectionObjectType::Item) return;
  // The controller tracks and destroys the cloned root, so the parent is passed on, not this
  // component's own object.
  engine::Transform* parent = transform()->parent();
  engine::GameObject* root = parent ? parent->gameObject() : gameObject();
  if (auto* scene = GameSceneManager::IsNull() ? nullptr : GameSceneManager::Instance(); scene && scene->dropCtrl) {
    scene->dropCtrl->GetWasteReward(root, itemId, buidId);
  }
}

// ---------------------------------------------------------------- the controller

void DropCtrl::Awake() { GameSceneManager::Instance()->dropCtrl = this; }

void DropCtrl::OnDestroy() {
  // Only a link that still points here is cleared, so a controller that registered later keeps its
  // place.
  if (!GameSceneManager::IsNull() && GameSceneManager::Instance()->dropCtrl == this) GameSceneManager::Instance()->dropCtrl = nullptr;
}

std::string DropCtrl::ModelKey(const std::string& model) { return std::string(CollectionManager::ItemResPath) + "/Item/" + model + ".prefab"; }

void DropCtrl::InitItemDrop() {
  StartupTrace("DropCtrl.InitItemDrop");
  curTakeWasteCount = std::max(0, engine::PlayerPrefs::GetInt(kTakeCountKey, 0));
  cdtimer = 0;
  ratio = GetRatio();
  GameTimeManager::DailyRefreshAction.Add([this] { RefreshWasteNumber(); }, this);
  const GameSceneData* gsd = G::dc().gsd.get();
  // Without scene data the interval is 0 and the timer rolls every frame, but CreateItem then
  // reads an alive limit of 0 and places nothing.
  IntervalTime = gsd ? gsd->propmsg.itemIntervalTime : 0;
  TransbuildId.clear();
  // The direct children are the spawn points, in the order GetOneChildTrans tries them.
  for (engine::Transform* child : transform()->children()) TransbuildId.emplace_back(child);
  canDrop = SceneData::Instance().isCollectionActive;
  for (BuildOffset* offset : gameObject()->GetComponents<BuildOffset>()) {
    // Clearing first keeps a repeated call from adding a second listener; it also removes
    // listeners others have added to this event.
    offset->MoveEvent.Clear();
    offset->MoveEvent.Add([this] { UpdatePos(); }, this);
  }
}

bool DropCtrl::InPool(int id) const {
  return std::any_of(ItemsList.begin(), ItemsList.end(), [id](const DropItem& d) { return d.id == id; }) ||
         std::find(loading_.begin(), loading_.end(), id) != loading_.end();
}

void DropCtrl::AddNewItemDrop(int id, const std::string& itemName) {
  // An id on its way or in the pool already changes nothing, so re-checks cost no loads.
  if (InPool(id)) return;
  // Noted before the load starts, so a second request for the same id is turned away while the
  // model is still loading.
  loading_.push_back(id);
  engine::Handle<DropCtrl> self(this);
  ResourceMgr::Instance()->LoadAssetsAsync<engine::GameObject>(ModelKey(itemName), CallBack<engine::GameObject*>([self, id](engine::GameObject* model) {
    // The load can finish after the controller is gone; the handle is then empty and the result is
    // dropped.
    DropCtrl* ctrl = self.get();
    if (!ctrl) return;
    std::erase(ctrl->loading_, id);
    if (std::any_of(ctrl->ItemsList.begin(), ctrl->ItemsList.end(), [id](const DropItem& d) { return d.id == id; })) return;
    ctrl->ItemsList.push_back({id, engine::Handle<engine::GameObject>(model)});
  }));
}

void DropCtrl::StartNotAppear() {
  if (!dropInterval) return;
  cdtimer += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (cdtimer < IntervalTime) return;
  // Set to zero before the roll, so a lost roll also waits a full interval. The overshoot is not
  // carried over: with an interval of 5, a timer at 5.02 starts again from 0.
  cdtimer = 0;
  IsShowItem(TransbuildId, 0);
}

float DropCtrl::GetRatio() const {
  const SceneLevelRelationConfig* row = FirstSceneRow();
  // A configured 0.3 becomes 30; without a row the chance is 50.
  return (row ? row->ItemDropRatio : 0.5f) * 100;
}

// True means the roll was won, not that a drop now stands: CreateItem may still find an empty
// pool, no free point or the alive limit reached. With a ratio of 30, rolls 0 to 29 win.
bool DropCtrl::IsShowItem(const std::vector<engine::Handle<engine::Transform>>& points, int buildId) {
  if (!isUnlock || !canDrop) return false;
  const int r = random_.Range(0, 100);
  // A guided roll wins against any number and uses up the flag, so the next roll is back at the
  // configured chance.
  if (IsGuidance) {
    ratio = 100;
    IsGuidance = false;
  } else {
    ratio = GetRatio();
  }
  // The configured fraction is the chance: 0 never drops, 1 always does.
  if (static_cast<float>(r) >= ratio) return false;
  CreateItem(points, buildId);
  return true;
}

engine::Transform* DropCtrl::GetOneChildTrans(const std::vector<engine::Handle<engine::Transform>>& points) const {
  // A drop hangs below its point, so a point without children is free. The first free one wins,
  // which fills the points in list order.
  for (const auto& p : points) {
    if (engine::Transform* t = p.get(); t && t->childCount() == 0) return t;
  }
  return nullptr;
}

void DropCtrl::CreateItem(const std::vector<engine::Handle<engine::Transform>>& points, int buildId) {
  if (ItemsList.empty()) return;
  engine::Transform* point = GetOneChildTrans(points);
  const GameSceneData* gsd = G::dc().gsd.get();
  const int aliveMax = gsd ? gsd->propmsg.sceneAliveMaxCount : 0;
  if (!point || curSceneWasteCount >= aliveMax) return;
  int index = random_.Range(0, static_cast<int>(ItemsList.size()));
  const CollectionObject* last = wasteObj.get();
  // With more than one kind in the pool, a pick equal to the last drop is rolled again while that
  // drop still exists. The cap of 100 tries keeps the loop finite.
  if (ItemsList.size() > 1 && last) {
    for (int i = 0; i < 100 && ItemsList[static_cast<std::size_t>(index)].id == last->itemId; ++i) {
      index = random_.Range(0, static_cast<int>(ItemsList.size()));
    }
  }
  const DropItem& item = ItemsList[static_cast<std::size_t>(index)];
  engine::GameObject* model = item.obj.get();
  // A pool entry without a model ends the attempt here, before the alive count goes up.
  if (!model) return;
  ++curSceneWasteCount;
  engine::GameObject* root = engine::Instantiate(model, point);
  root->SetActive(true);
  CollectionObject* drop = root->GetComponentInChildren<CollectionObject>(true);
  if (drop) {
    drop->itemId = item.id;
    drop->buidId = buildId;
    drop->transform()->SetPosition(point->position());
  }
  wasteObj = engine::Handle<CollectionObject>(drop);
  noteAni(root, point->position());
  curItemLst.emplace_back(root);
  QueueTips(point->position());
}

void DropCtrl::noteAni(engine::GameObject* root, engine::Vec3 position) {
  engine::Transform* t = root->transform();
  // The drop grows from nothing while it rises 3 units in 0.2 seconds, then springs back to local
  // height 0, the height of its spawn point.
  t->SetLocalScale({0, 0, 0});
  t->SetPosition(position);
  engine::Tween::DOScale(t, 1.0f, 0.2f);
  engine::Sequence rise = engine::Tween::NewSequence(t);
  rise.Append(engine::Tween::DOLocalMoveY(t, 3, 0.2f));
  rise.Append(engine::Tween::DOLocalMoveY(t, 0, 0.2f).SetEase(engine::Ease::OutElastic));
}

void DropCtrl::ShowGuideAt(engine::Vec3 point) {
  ObjectsShowOrHide::Instance()->ShowObj(kGuideMarker, point + engine::Vec3{0, 1, 0});
}

void DropCtrl::QueueTips(engine::Vec3 point) {
  engine::Handle<DropCtrl> self(this);
  ButtonTips::ShowQueue(TipsType::CollectionTips, [self, point] {
    if (DropCtrl* ctrl = self.get()) ctrl->BtnTipsOnClick(point);
  });
}

void DropCtrl::BtnTipsOnClick(engine::Vec3 position) {
  LookAt(position);
  ShowGuideAt(position);
}

bool DropCtrl::hasPropInScene() const {
  // The list is pruned only at a pick-up, so handles of drops destroyed in other ways may remain;
  // they read as empty and do not count.
  return std::any_of(curItemLst.begin(), curItemLst.end(), [](const auto& h) { return static_cast<bool>(h); });
}

engine::Vec3 DropCtrl::GetPropV3() {
  if (curItemLst.empty()) {
    engine::Log::Info("场景没有掉落物，无法返回坐标");
    return {};
  }
  const auto& pick = curItemLst[static_cast<std::size_t>(random_.Range(0, static_cast<int>(curItemLst.size())))];
  // The origin stands for no position, both here for a vanished drop and above for an empty list.
  return pick ? pick->transform()->position() : engine::Vec3{};
}

// Runs when a BuildOffset reports a move. A visible marker is hidden and shown again at the
// current position of a randomly picked drop; a hidden one stays hidden.
void DropCtrl::UpdatePos() {
  ObjectsShowOrHide* markers = ObjectsShowOrHide::Instance();
  if (!markers->IsShow(kGuideMarker)) return;
  markers->Hide(kGuideMarker);
  ShowGuideAt(GetPropV3());
}

void DropCtrl::GetWasteReward(engine::GameObject* obj, int itemId, int buildID) {
  (void)buildID;
  ObjectsShowOrHide* markers = ObjectsShowOrHide::Instance();
  if (markers->IsShow(kGuideMarker)) markers->Hide(kGuideMarker);
  // Read before the object is destroyed, because the payment below starts from this position.
  const engine::Vec3 at = obj ? obj->transform()->position() : engine::Vec3{};
  // Removes the picked drop and any dead handles together, so the check below sees only drops that
  // still stand.
  std::erase_if(curItemLst, [obj](const auto& h) { return !h || h.get() == obj; });
  if (obj) engine::Destroy(obj);
  ButtonTips::Hide(TipsType::CollectionTips);
  if (!curItemLst.empty()) {
    engine::Handle<DropCtrl> self(this);
    ButtonTips::ShowQueue(TipsType::CollectionTips, [self] {
      // The target is chosen at the click, not when the hint is queued, since drops may come and
      // go in between.
      if (DropCtrl* ctrl = self.get()) ctrl->BtnTipsOnClick(ctrl->GetPropV3());
    });
  }
  // Frees one place under the alive limit; the floor at 0 keeps a surplus pick-up from raising
  // that limit.
  curSceneWasteCount = std::max(0, curSceneWasteCount - 1);
  ++curTakeWasteCount;
  engine::PlayerPrefs::SetInt(kTakeCountKey, curTakeWasteCount);
  CollectionManager::Instance()->NewUnlock("Item", itemId);
  if (GameManager* gm = RunningGameManager()) {
    const SceneLevelRelationConfig* row = G::dc().gsd ? G::dc().gsd->GetSceneLevelRelation() : nullptr;
    float factor = 1;
    // The two numbers bound a random factor, and with fewer the factor stays 1. Bounds of 0.5 and
    // 1.5 on an income of 200 pay between 100 and 300.
    if (row && row->ItemRewardRatio.size() >= 2) factor = random_.Range(row->ItemRewardRatio[0], row->ItemRewardRatio[1]);
    gm->BuildAddMoney(gm->GetWoodIncome() * factor, at + engine::Vec3{0, 1, 0}, "ItemPropReward");
  }
  // This count runs on across days; RefreshWasteNumber resets only curTakeWasteCount.
  PlayerPrefsDictionary::SetInt(G::GETCOLLECTIONITEM, PlayerPrefsDictionary::GetCount(G::GETCOLLECTIONITEM, 0) + 1);
}

void DropCtrl::RefreshWasteNumber() {
  curTakeWasteCount = 0;
  engine::PlayerPrefs::SetInt(kTakeCountKey, 0);
}

// canDrop is a copy of the scene data's flag, so a change there takes effect only after this call.
void DropCtrl::CanDrop() { canDrop = SceneData::Instance().isCollectionActive; }

// Fills the timer and steps it at once, so the forced roll does not wait for the interval. If
// drops are still locked or inactive the flag stays set, and the first roll allowed later is the
// forced one.
void DropCtrl::GuidanceCreateOne() {
  IsGuidance = true;
  cdtimer = IntervalTime;
  StartNotAppear();
}

// The drop controller and its spawn points stand in the world's scene; a drop model carries its
// drop's component.
void RegisterCollectionSceneReaders() {
  engine::SceneComponents::Register("DropCtrl", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<DropCtrl>());
  });
  engine::SceneComponents::Register("CollectionObject", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<CollectionObject>());
  });
}

}  // namespace driftholm
