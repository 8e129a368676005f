/*
 * Runs the world's repair points, each a series of repair events done one after another. A
 * RestorePoint registers with RepairCtrl in Start; the registry calls its Init, which takes a
 * configured entry, reads the saved progress and, after a delay, looks up the current event. The
 * marker shows once that event's limit is met, and FinishCurEvent saves and moves on to the next.
 * RepairCtrl also builds the lookup tables on first use and has the points check their limits
 * again, for one limit type or one building.
 */
#include "game/buildings/RepairCtrl.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CameraManager.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "platform/Haptics.h"

namespace driftholm {

// A name not listed here gives None, under which UpdateStatus does not show the marker; Mission
// leaves it hidden there too.
RepairLimitType ParseRepairLimitType(const std::string& name) {
  if (name == "Star") return RepairLimitType::Star;
  if (name == "UpgradeValue") return RepairLimitType::UpgradeValue;
  if (name == "Mission") return RepairLimitType::Mission;
  return RepairLimitType::None;
}

// ---------------------------------------------------------------- one point

std::string RestorePoint::SaveKey(int worldId, int pointId) {
  return std::to_string(worldId) + "_" + std::to_string(pointId) + "_Index";
}

// A clone must point at its own marker and effects, and clearing registered_ lets its Start
// register it as a point of its own.
void RestorePoint::OnCloned(const engine::CloneMap& map) {
  showPoint = map.Remap(showPoint);
  startRepairFx = map.Remap(startRepairFx);
  endRepairFx = map.Remap(endRepairFx);
  repairEvent = nullptr;
  registered_ = false;
}

void RestorePoint::Start() {
  if (registered_) return;
  registered_ = true;
  RepairCtrl::Instance()->RegisteredRestorePoint(this);
}

bool RestorePoint::IsShowPoint() const {
  engine::GameObject* marker = showPoint.get();
  return marker && marker->activeSelf();
}

RepairLimitType RestorePoint::LimitType() const {
  return repairEvent ? ParseRepairLimitType(repairEvent->limitType) : RepairLimitType::None;
}

// Capped at the length of the series, since repairIndex can lie beyond it, as when the configured
// list has become shorter.
int RestorePoint::DoneCount() const {
  if (!pointData) return 0;
  return std::min(repairIndex, static_cast<int>(pointData->repairEventsId.size()));
}

void RestorePoint::SetMarker(bool shown) {
  if (engine::GameObject* marker = showPoint.get()) marker->SetActive(shown);
}

void RestorePoint::Init() {
  SetMarker(false);
  if (engine::GameObject* fx = startRepairFx.get()) fx->SetActive(false);
  if (engine::GameObject* fx = endRepairFx.get()) fx->SetActive(false);
  RepairPointData data;
  if (!RepairCtrl::Instance()->TryGetRepairPointMsg(buildingType, data)) {
    // A point whose building type has no configured entry hides its whole object and loads no
    // event.
    gameObject()->SetActive(false);
    return;
  }
  pointData = data;
  msgSaveKey = SaveKey(CurrentWorldId(), data.id);
  // Through the preference wrapper like the other saved keys; as the mark of rewards paid it stays
  // on this device (the cloud save never carries it, so a download cannot pay them again).
  // Progress we cannot read counts as the series finished: no repair reward is paid twice.
  repairIndex = PlayerPrefsDictionary::GetCount(msgSaveKey, -1, kSeriesDone) + 1;
  // The load runs later, when the point may be gone, so it holds a handle rather than this.
  engine::Handle<RestorePoint> self(this);
  const auto load = [self] {
    if (RestorePoint* p = self.get()) p->UpdateRepairPointStatus();
  };
  if (GameManager* gm = upgrade_outlets::ExistingGameManager()) {
    gm->DelayAction(2, load);
  } else {
    Invoke("load", 2, load);
  }
}

void RestorePoint::UpdateRepairPointStatus() {
  repairEvent = nullptr;
  isRepairFinish = !pointData || repairIndex >= static_cast<int>(pointData->repairEventsId.size());
  // Hidden first, because a marker still shown would make IsCanShowRepairPoint refuse this very
  // point in UpdateStatus.
  SetMarker(false);
  if (isRepairFinish) return;
  const int eventId = pointData->repairEventsId[static_cast<std::size_t>(repairIndex)];
  const RepairEvent* event = RepairCtrl::Instance()->TryGetRepairEvent(eventId);
  if (!event) {
    engine::Log::Error("id " + std::to_string(pointData->id) + "的修理点中不存在 id : " + std::to_string(eventId) +
                       "的修理事件，请检查配置！");
    // The series stops for this run only; the saved progress is left as it was.
    isRepairFinish = true;
    return;
  }
  repairEvent = event;
  UpdateStatus();
}

void RestorePoint::UpdateStatus() {
  RepairCtrl* ctrl = RepairCtrl::Instance();
  // A locked building, or a marker already shown for this type, this point's own included, leaves
  // everything as it is.
  if (!ctrl->IsCanShowRepairPoint(buildingType)) return;
  bool show = false;
  if (repairEvent && !isRepairFinish) {
    switch (LimitType()) {
      case RepairLimitType::Star: show = upgrade_outlets::GetStarLevel() >= repairEvent->limitValue; break;
      case RepairLimitType::UpgradeValue:
        show = upgrade_outlets::GetFoodIncome() >= static_cast<float>(repairEvent->limitValue);
        break;
      default: break;
    }
  }
  SetMarker(show);
  if (show && !BuildManager::IsNull() && BuildManager::Instance()->init) ctrl->CheckRepairButtonTip();
}

// Call it once per finished event, as each call moves on by one. The save holds the index of the
// event just finished, so it is written before the increment: after event 0 the key holds 0 and
// repairIndex is 1. UpdateRepairPointStatus then picks the next event or ends the series, and the
// effects follow after a delay.
void RestorePoint::FinishCurEvent() {
  repairEvent = nullptr;
  SetMarker(false);
  PlayerPrefsDictionary::SetInt(msgSaveKey, repairIndex);
  ++repairIndex;
  UpdateRepairPointStatus();
  engine::Handle<RestorePoint> self(this);
  const auto show = [self] {
    if (RestorePoint* p = self.get()) p->StartCoroutine(p->RepairShow());
  };
  if (GameManager* gm = upgrade_outlets::ExistingGameManager()) {
    gm->DelayAction(2, show);
  } else {
    Invoke("show", 2, show);
  }
  RepairCtrl::Instance()->HideSceneHand();
  upgrade_outlets::UpdateMission(static_cast<ConditionType>(11), 1, -999);
}

// The start effect runs for 2 seconds after a wait of 0.8, then the end effect for 3. Each effect
// is looked up again after a wait, as it may be gone by then.
engine::Routine RestorePoint::RepairShow() {
  co_await engine::WaitForSeconds{0.8f};
  if (engine::PlayerPrefs::GetInt(G::HAPTICS, 1) == 1) platform::Haptics::Play(platform::HapticEffect::Success);
  if (engine::GameObject* fx = startRepairFx.get()) fx->SetActive(true);
  co_await engine::WaitForSeconds{2};
  if (engine::GameObject* fx = startRepairFx.get()) fx->SetActive(false);
  if (engine::GameObject* fx = endRepairFx.get()) fx->SetActive(true);
  co_await engine::WaitForSeconds{3};
  if (engine::GameObject* fx = endRepairFx.get()) fx->SetActive(false);
}

// ---------------------------------------------------------------- the registry

void RepairCtrl::BuildTables() {
  if (tablesBuilt_) return;
  tablesBuilt_ = true;
  const GameSceneData* world = G::dc().gsd.get();
  if (!world) return;
  for (const auto& p : world->repairTable.repairPoints) {
    idRepairPointDic_[p.id] = p;
    typeRepairPointDic_[static_cast<BuildingType>(p.buildingId)].push_back(p);
  }
  // These are pointers into the world's own table, so it must stay in place as long as the lookups
  // and the points' repairEvent are used.
  for (const auto& e : world->repairEventTable.repairEvents) idRepairEventsDic_[e.id] = &e;
}

bool RepairCtrl::TryGetRepairPointMsg(BuildingType buildingType, RepairPointData& repairPoint) {
  BuildTables();
  auto it = typeRepairPointDic_.find(buildingType);
  if (it == typeRepairPointDic_.end() || it->second.empty()) return false;
  // The scene's points of one type take the configured ones in turn.
  repairPoint = it->second.front();
  // Each successful call takes a turn, so with entries 1 and 2 the answers run 1, 2, 1. The order
  // in which scene points register therefore decides which entry, and so which saved progress,
  // each one gets.
  std::rotate(it->second.begin(), it->second.begin() + 1, it->second.end());
  return true;
}

bool RepairCtrl::TyyGetRepairPointMsg(int id, RepairPointData& repairPoint) {
  BuildTables();
  auto it = idRepairPointDic_.find(id);
  if (it == idRepairPointDic_.end()) return false;
  repairPoint = it->second;
  return true;
}

const RepairEvent* RepairCtrl::TryGetRepairEvent(int id) {
  BuildTables();
  auto it = idRepairEventsDic_.find(id);
  return it == idRepairEventsDic_.end() ? nullptr : it->second;
}

void RepairCtrl::RegisteredRestorePoint(RestorePoint* point) {
  if (!point) return;
  // A second Init would take another turn at the configured entries, so a point already listed is
  // left alone.
  for (const auto& h : restorePoints) {
    if (h.get() == point) return;
  }
  point->Init();
  restorePoints.emplace_back(point);
  buildingRepairDic[point->buildingType].emplace_back(point);
}

void RepairCtrl::IninValue() {
  CheckRepairButtonTip();
  // Attached once; without a game manager the count stays 0, so a later call tries again.
  if (starWatches_ > 0) return;
  GameManager* gm = upgrade_outlets::ExistingGameManager();
  if (!gm) return;
  ++starWatches_;
  gm->AttachResCallback(ResourcesType::Star, [this] { UpdateRepairState(RepairLimitType::Star); }, this);
}

bool RepairCtrl::UpdateRepairState(RepairLimitType key) {
  std::vector<engine::Handle<RestorePoint>> points = restorePoints;
  for (const auto& h : points) {
    RestorePoint* p = h.get();
    if (!p) continue;
    // A point with no current event is refreshed whatever the key, and its marker stays hidden.
    if (!p->GetRepairEvent() || (!p->IsRepairFinish() && p->LimitType() == key)) p->UpdateStatus();
  }
  return true;
}

void RepairCtrl::UpdateBuildRepairState(BuildingType buildingType) {
  auto it = buildingRepairDic.find(buildingType);
  if (it == buildingRepairDic.end()) return;
  auto points = it->second;
  for (const auto& h : points) {
    if (RestorePoint* p = h.get()) p->UpdateStatus();
  }
}

// Allows one marker at a time per building type, and only once the building is unlocked. With no
// point of the type registered the answer is yes without asking about the unlock.
bool RepairCtrl::IsCanShowRepairPoint(BuildingType buildingType) {
  auto it = buildingRepairDic.find(buildingType);
  if (it == buildingRepairDic.end() || it->second.empty()) return true;
  if (BuildManager::IsNull() || !BuildManager::Instance()->IsUnlockBuild(IdBuildUnit::GetBuildingId(buildingType))) {
    return false;
  }
  for (const auto& h : it->second) {
    if (RestorePoint* p = h.get(); p && p->IsShowPoint()) return false;
  }
  return true;
}

std::pair<bool, RestorePoint*> RepairCtrl::HasRestorePoint() {
  for (const auto& h : restorePoints) {
    if (RestorePoint* p = h.get(); p && p->IsShowPoint()) return {true, p};
  }
  return {false, nullptr};
}

void RepairCtrl::ShowHandGuide() {
  auto [show, point] = HasRestorePoint();
  if (!show) return;
  engine::GameObject* marker = point->showPoint.get();
  if (auto* camera = engine::Runtime::Current().FindObjectOfType<CameraManager>()) {
    camera->MoveToLookatPointByTime(marker->transform()->position(), 0.6f);
    camera->MoveSizeByTime(15, 0.6f);
  }
  // Made once and kept: a later guide moves the same hand under the new marker. With no template a
  // bare object is used.
  if (!sceneHandGuide) {
    engine::GameObject* hand = upgrade_outlets::SceneHandTemplate();
    engine::GameObject* made = hand ? engine::Instantiate(hand, transform()) : engine::GameObject::Create("SceneHand");
    if (!hand) made->transform()->SetParent(transform(), false);
    sceneHandGuide = engine::Handle<engine::GameObject>(made);
  }
  engine::GameObject* hand = sceneHandGuide.get();
  hand->SetActive(true);
  hand->transform()->SetParent(marker->transform(), false);
  hand->transform()->SetLocalPosition({0, 2, 0});
}

void RepairCtrl::HideSceneHand() {
  if (engine::GameObject* hand = sceneHandGuide.get()) hand->SetActive(false);
}

void RepairCtrl::CheckRepairButtonTip() {
  int lowest = INT_MAX;
  for (const auto& h : restorePoints) {
    RestorePoint* p = h.get();
    if (!p || !p->IsShowPoint() || !p->GetRepairEvent()) continue;
    lowest = std::min(lowest, p->GetRepairEvent()->id);
  }
  (void)lowest;
}

void RepairCtrl::BtnTipsOnClick(engine::GameObject* obj) {
  // A hidden target gives the camera nothing to go to, so the view stays.
  if (!obj || !obj->activeInHierarchy()) return;
  if (auto* camera = engine::Runtime::Current().FindObjectOfType<CameraManager>()) {
    camera->MoveToLookatPointByTime(obj->transform()->position(), 0.6f);
    camera->MoveSizeByTime(20, 0.6f);
  }
}

}  // namespace driftholm
