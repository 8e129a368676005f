/*
 * Runs the missions of the world being played: it takes progress reports from the game, decides
 * which ordinary missions are on show, pays claims and drives the task arrows over buildings.
 * InitMissions must come first; it builds the mission data, sorts open missions into buckets by
 * condition and target, and fills the visible list. A report then finds its bucket through
 * UpdateMission, raises progress and may finish a mission, and ClaimMission pays it and brings in
 * the next one. The visible list holds pointers into the mission data, so the two must be replaced
 * together.
 */
#include "game/progression/missions/MissionManager.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/StaticState.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingModel.h"
#include "game/core/Ids.h"
#include "game/buildings/RepairCtrl.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UnitModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MonoHelper.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
using S = MissionState;

// The constant exists for its initializer, which registers the reset. The views are static
// callbacks and are emptied there, not with a manager instance.
[[maybe_unused]] const bool kMissionManagerReset =
    engine::StaticState::Register("MissionManager", [] { MissionManager::views = {}; });

// Decides how a report changes progress. With progress 4 and a report of 3, a summed type goes to
// 7, while another type keeps 4 because it holds the highest value reported.
bool IsSumType(ConditionType t) {
  const int v = static_cast<int>(t);
  return v == 1 || (v >= 6 && v <= 14);
}
// These types count only while their mission is in the visible list. Type 1 is summed too, but
// also counts for missions not on show.
bool IsVisibleOnlyType(ConditionType t) {
  const int v = static_cast<int>(t);
  return v >= 6 && v <= 14;
}

// Reads "12/a" as 12 and ignores the unit. A text without a leading number, or with one too large
// for an int, gives 0.
int FirstNumber(const std::string& text) {
  int value = 0;
  const std::string_view t = std::string_view(text).substr(0, text.find('/'));
  std::from_chars(t.data(), t.data() + t.size(), value);
  return value;
}

// A link that is not set counts as finished, so arrows and saved slots work without a guide.
bool GuideFinished() { return !Links().isGuideFinished || Links().isGuideFinished(); }
bool GuideFinishSaved() { return !Links().isGuideFinishSaved || Links().isGuideFinishSaved(); }

GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }
}  // namespace

// The handle is tested again after each wait, since the manager may be gone by then. The loop ends
// once the visible list is empty, and InitMissions is what starts it again.
engine::Routine TaskArrowLoop(engine::Handle<MissionManager> self) {
  while (self && !BuildManager::Instance()->init) co_await engine::NextFrame{};
  while (self && !self->curMissionList.empty()) {
    self->UpdateTips();
    co_await engine::WaitForSeconds{0.3f};
  }
}

void MissionManager::OnDestroy() { m_missionData.reset(); }

// ---------------------------------------------------------------- world start

void MissionManager::InitMissions(int worldId) {
  StartupTrace("MissionManager.InitMissions");
  InitMissions(worldId, DataManager::GetInstance().ReadObject<MissionConfig>(missionDataPath));
}

void MissionManager::InitMissions(int worldId, MissionConfig config) {
  // The recruiting panel reports the current milestone with each refresh.
  actor_outlets::Bind().currentMilestoneMission = [] {
    // The id stays 0 when there is no manager or no open milestone. The instance is looked up at
    // each call, so the callback does not hold on to this manager.
    int id = 0;
    if (!MissionManager::IsNull()) MissionManager::Instance()->TryGetCurMilestoneMission(id);
    return id;
  };
  m_iWorldID = worldId;
  conditionTypeCdDic.clear();
  curMissionList.clear();
  mission = nullptr;
  // The lists above are cleared first because they point into the old data. The old data is
  // destroyed before the new is built, so two sets for one manager never exist together.
  m_missionData.reset();
  m_missionData = std::make_unique<MissionData>(std::move(config));
  m_missionData->Init(m_iWorldID);
  // Runs before the buckets are filled, so that missions whose saved progress already meets the
  // target are finished by then and stay out of them.
  MissionUnlockUpdate(true);
  for (Mission* m : m_missionData->allMissions) {
    if (m->missionState == S::NotAccept) m_missionData->ModifyMissionState(m->id, S::HasAccepedButNoFinish);
    if (m->missionState == S::NotUnLock || m->missionState == S::HasAccepedButNoFinish) {
      // Locked missions get a bucket entry too and so can gather progress before they are
      // unlocked. Finished and claimed ones take no more reports and need none.
      auto& bucket = conditionTypeCdDic[BucketKey(m->eType, m->targetId)];
      if (std::find(bucket.begin(), bucket.end(), m->id) == bucket.end()) bucket.push_back(m->id);
    }
  }
  BuildVisibleList();
  StopAllCoroutines();
  StartCoroutine(TaskArrowLoop(engine::Handle<MissionManager>(this)), engine::RoutinePolicy::SurviveDeactivation);
}

// Moves missions on after a load or a claim. The caller passes false when it asks for the save
// itself, as PayMission does.
void MissionManager::MissionUnlockUpdate(bool save) {
  bool accepted = false;
  for (Mission* m : m_missionData->allMissions) {
    if ((m->missionState == S::NotUnLock || m->missionState == S::NotAccept) && m_missionData->IsPreconditionComplete(*m)) {
      m_missionData->ModifyMissionState(m->id, S::HasAccepedButNoFinish);
      accepted = true;
    }
    // Tested after the acceptance above, not instead of it: a mission that reached its target
    // while locked goes from locked to finished in one pass.
    if (m->missionState == S::HasAccepedButNoFinish && m->IsConditionComplete()) {
      m_missionData->ModifyMissionState(m->id, S::HasFinishedButNoGetRewards);
    }
  }
  if (save && accepted) m_missionData->SaveMissions(m_iWorldID);
}

// Takes the first missions in priority order that are unlocked and unclaimed, then restores the
// saved places among them. Finished missions stay in, as ClaimMission accepts only what is in this
// list.
void MissionManager::BuildVisibleList() {
  curMissionList.clear();
  for (Mission* m : m_missionData->curMissionList) {
    if (curMissionList.size() >= static_cast<std::size_t>(size)) break;
    if (m->missionState != S::HasGotRewards && m_missionData->IsPreconditionComplete(*m)) curMissionList.push_back(m);
  }
  // Until the novice guide is through the sorted order is shown, whatever was saved.
  if (!GuideFinishSaved()) {
    for (std::size_t i = 0; i < curMissionList.size(); ++i) {
      const std::string key = MissionSlotKey(m_iWorldID, static_cast<int>(i));
      // The key is dropped from both stores. The loop below reads PlayerPrefs, gets the default 0
      // and finds no mission to swap as long as no mission has the id 0.
      engine::PlayerPrefs::DeleteKey(key);
      PlayerPrefsDictionary::RemoveInt(key);
    }
  }
  // Puts each saved id back into its slot by swapping. Sorted 10, 20, 30 with saved slots 30, 10,
  // 20 becomes 30, 20, 10 after slot 0 and 30, 10, 20 after slot 1. A saved id that is no longer a
  // candidate is ignored and the slot keeps what it has.
  for (std::size_t p = 0; p < curMissionList.size(); ++p) {
    const int stored = engine::PlayerPrefs::GetInt(MissionSlotKey(m_iWorldID, static_cast<int>(p)), 0);
    auto it = std::find_if(curMissionList.begin(), curMissionList.end(), [stored](const Mission* m) { return m->id == stored; });
    if (it != curMissionList.end()) std::iter_swap(it, curMissionList.begin() + static_cast<std::ptrdiff_t>(p));
  }
  // Written once the order stands: a later swap may still move an earlier slot's mission.
  SaveSlots();
}

// Writes only the occupied slots. When the list gets shorter, the caller has to remove the key of
// the slot that fell free.
void MissionManager::SaveSlots() {
  for (std::size_t p = 0; p < curMissionList.size(); ++p) {
    PlayerPrefsDictionary::SetInt(MissionSlotKey(m_iWorldID, static_cast<int>(p)), curMissionList[p]->id);
  }
}

// ---------------------------------------------------------------- progress

void MissionManager::UpdateMission(ConditionType conditionType, const Currency& value, int id) {
  if (conditionType == ConditionType::None || !m_missionData) return;
  UpdateMissionProgress(conditionType, value, id);
}

bool MissionManager::IsVisible(int missionId) const {
  for (const Mission* m : curMissionList) {
    if (m->id == missionId) return true;
  }
  return false;
}

// A mission without a fixed target matches a report for any id. Milestones are not found here,
// because the visible list holds ordinary missions only.
bool MissionManager::NeedsViewRefresh(ConditionType type, int id) const {
  for (const Mission* m : curMissionList) {
    if (m->eType == type && (m->targetId == kAnyTarget || m->targetId == id)) return true;
  }
  return false;
}

// Applies one report in two stages: first to the stored missions of the bucket, then to the views.
// The views come last so that they read the new progress and states.
void MissionManager::UpdateMissionProgress(ConditionType type, const Currency& amount, int id) {
  if (auto bucket = conditionTypeCdDic.find(BucketKey(type, id)); bucket != conditionTypeCdDic.end()) {
    const bool sum = IsSumType(type);
    const bool visibleOnly = IsVisibleOnlyType(type);
    for (int missionId : bucket->second) {
      Mission* m = GetMission(missionId);
      // Progress stands still once a mission is finished, so a claimed or claimable mission keeps
      // the value it finished with.
      if (m->missionState == S::HasFinishedButNoGetRewards || m->missionState == S::HasGotRewards) continue;
      if (visibleOnly && !IsVisible(m->id)) continue;
      if (sum) {
        m_missionData->ModifyMissionProgreesValue(m->id, m->progressValue + amount);
      } else if (amount > m->progressValue) {
        m_missionData->ModifyMissionProgreesValue(m->id, amount);
      }
      // A locked mission may pass its target here but keeps its state; MissionUnlockUpdate
      // finishes it when its precondition is met.
      if (m->IsConditionComplete() && m->missionState == S::HasAccepedButNoFinish) {
        m_missionData->ModifyMissionState(m->id, S::HasFinishedButNoGetRewards);
        // UpdateTips asks only about accepted missions, so this one would drop out and its
        // building might not be visited. The entry left here makes the next UpdateTips hide the
        // arrow.
        DecideArrow(*m, true);
      }
      m_missionData->UpdataMission(m->id, m->progressValue, m->missionState);
    }
    m_missionData->SaveMissions(m_iWorldID);
  }
  // Stands before the visibility test below, which would return early for milestones.
  if (type == ConditionType::MissionComplete && views.updateMilestoneProgress) views.updateMilestoneProgress();
  if (!NeedsViewRefresh(type, id)) return;
  GameManager* gm = RunningGameManager();
  if (!gm || !gm->mainUI) {
    engine::Log::Error("没能正确获取 mainUI");
    return;
  }
  if (views.updateTaskPanel && views.isTaskPanelShown && views.isTaskPanelShown()) views.updateTaskPanel();
  if (isMissionTipsInit && views.updateMissionTips && UIManager::Instance()->IsShowPanel("UpgradePanel")) {
    std::vector<int> ids;
    // The tips get only the missions this report can have changed, by the same match as
    // NeedsViewRefresh.
    for (const Mission* m : curMissionList) {
      if (m->eType == type && (m->targetId == id || m->targetId == kAnyTarget)) ids.push_back(m->id);
    }
    views.updateMissionTips(ids);
  }
}

// ---------------------------------------------------------------- queries

Mission* MissionManager::GetMission(int id) {
  if (m_missionData) {
    if (auto it = m_missionData->allMissionDic.find(id); it != m_missionData->allMissionDic.end()) return it->second;
  }
  placeholder_ = Mission{};
  placeholder_.missionState = S::HasGotRewards;
  return &placeholder_;
}

// Searches the index itself rather than calling GetMission, whose placeholder would make an
// unknown id look claimed.
bool MissionManager::IsMissionGotRewards(int missionId) const {
  if (m_missionData) {
    if (auto it = m_missionData->allMissionDic.find(missionId); it != m_missionData->allMissionDic.end()) {
      return it->second->missionState == S::HasGotRewards;
    }
  }
  engine::Log::Error("没有找到任务 " + std::to_string(missionId));
  return false;
}

// Milestones count claims, and each stops counting at its own target. The last one has the highest
// target in a list that rises, so it counts longest and its progress is read here.
int MissionManager::GetMissionFinishCount() const {
  if (!m_missionData || m_missionData->curAchieveList.empty()) return 0;
  const Currency& p = m_missionData->curAchieveList.back()->progressValue;
  return p.MaxInt() ? 0 : p.GetValueInt();
}

bool MissionManager::TryGetCurMilestoneMission(int& id) const {
  id = 0;
  if (!m_missionData) return false;
  for (const Mission* m : m_missionData->curAchieveList) {
    // A milestone that is finished but not yet claimed is passed over, so the id is that of the
    // next one still being worked on.
    if (m->missionState != S::HasFinishedButNoGetRewards && m->missionState != S::HasGotRewards) {
      id = m->id;
      return true;
    }
  }
  return false;
}

// Not the same set as IsSumType: 2, 3 and 5 belong here although they keep the highest value, and
// 1 does not although it is summed.
bool MissionManager::IsProgressType(ConditionType conditionType) {
  const int v = static_cast<int>(conditionType);
  return v == 2 || v == 3 || (v >= 5 && v <= 14);
}

// Leaves out 6, 8, 9, 10 and 13, for which MissionTipGuide returns without doing anything.
bool MissionManager::IsHasMisssionGuide(ConditionType conditionType) {
  const int v = static_cast<int>(conditionType);
  return (v >= 0 && v <= 5) || v == 7 || v == 11 || v == 12 || v >= 14;
}

std::string MissionManager::sortIdTag() const { return "MissionID" + std::to_string(m_iWorldID); }

std::vector<int> MissionManager::VisibleIds() const {
  std::vector<int> ids;
  for (const Mission* m : curMissionList) ids.push_back(m->id);
  return ids;
}

// Goes over milestones and ordinary missions alike, whether or not they are on show.
std::vector<int> MissionManager::ClaimableIds() const {
  std::vector<int> ids;
  if (!m_missionData) return ids;
  for (const Mission* m : m_missionData->allMissions) {
    if (m->missionState == S::HasFinishedButNoGetRewards) ids.push_back(m->id);
  }
  return ids;
}

std::vector<int> MissionManager::ClaimedIds() const {
  std::vector<int> ids;
  if (!m_missionData) return ids;
  for (const Mission* m : m_missionData->allMissions) {
    if (m->missionState == S::HasGotRewards) ids.push_back(m->id);
  }
  return ids;
}

// ---------------------------------------------------------------- rewards

bool MissionManager::PayMission(int missionId, int multiple) {
  Mission* m = GetMission(missionId);
  // Only a reached target is paid, and only once.
  if (m->missionState != S::HasFinishedButNoGetRewards) return false;
  GameManager* gm = RunningGameManager();
  const int value = m->reward.value;
  ResourcesType type = m->reward.eType;
  Currency amount;
  // Income rewards are worked out at the moment of the claim, so the same mission pays more when
  // income has grown.
  if (type == ResourcesType::Income) {
    amount = (gm ? gm->GetWoodIncome() : Currency(0)) * value;
  } else if (type == ResourcesType::FoodIncome) {
    // As the task texts show it: the food income of that many minutes, paid as food.
    amount = (gm ? gm->GetFoodIncome() : Currency(0)) * value;
    type = ResourcesType::Food;
  } else {
    amount = m->reward.GetCurrency();
  }
  // For a food income of 30, a value of 5 and a multiple of 2, the amount is 30 * 5 * 2 = 300, and
  // GetReward below gets 10 as the count beside it.
  amount = amount * multiple;
  engine::Log::Info("给予货币奖励");
  std::string channel;
  if (m->eType == ConditionType::MissionComplete) {
    // True for a multiple of 1, and also for a value of 0. With value 5, multiple 2 and id 7 the
    // channel is "Normal_Task_RewardDouble_7".
    channel = multiple * value == value ? "Normal_Task_Reward" + std::to_string(m->id)
                                        : "Normal_Task_Reward" + std::string("Double_") + std::to_string(m->id);
  } else {
    channel = "Mission" + std::to_string(m->id);
  }
  // The claim is recorded before the payment; both land in this frame's commit.
  m_missionData->ModifyMissionState(m->id, S::HasGotRewards);
  rewardId = m->id;
  m_missionData->SaveMissions(m_iWorldID);
  m_missionData->WriteMissions();
  if (gm) gm->GetReward(type, multiple * value, channel, amount);
  // Comes after the claim is set, so a mission waiting for this one can be accepted now and
  // ClaimMission can already pick it.
  MissionUnlockUpdate(false);
  engine::Handle<MissionManager> self(this);
  // The manager may be destroyed within the delay, so the handle is resolved when the action runs.
  MonoHelper::DelayAction(0.1f, [self] {
    if (auto* mm = self.get()) mm->UpdateTips();
  });
  // Covers the states MissionUnlockUpdate has just changed, which came after the write above.
  m_missionData->SaveMissions(m_iWorldID);
  return true;
}

// The event is sent only for a claim that was paid, so a repeated tap leaves no second event.
bool MissionManager::GetNormalMissionReward(int missionId, int multiple) {
  if (!PayMission(missionId, multiple)) return false;
  SDKLog::NormalMissionEvent(missionId);
  return true;
}

bool MissionManager::GetMilestoneMissionReward(int missionId, int multiple) {
  if (!PayMission(missionId, multiple)) return false;
  SDKLog::MilestoneMissionEvent(missionId, multiple);
  return true;
}

// Returns the first unlocked, unclaimed mission in priority order that is not in the given list,
// or null when none is left. It does not add the mission to the visible list; that is the caller's
// part.
Mission* MissionManager::GetOneMission(const std::vector<Mission*>& currentMissions) {
  if (!m_missionData || m_missionData->curMissionList.empty()) {
    engine::Log::Error("不存在任何任务，请检查配置！");
    return nullptr;
  }
  mission = nullptr;
  for (Mission* m : m_missionData->curMissionList) {
    if (std::find(currentMissions.begin(), currentMissions.end(), m) != currentMissions.end()) continue;
    if (m->missionState == S::HasGotRewards || !m_missionData->IsPreconditionComplete(*m)) continue;
    mission = m;
    engine::Handle<MissionManager> self(this);
    const int id = m->id;
    // The delay lets the caller put the mission into the visible list first, which visible-only
    // types need before they take progress. The id is captured instead of the pointer, since the
    // data may be rebuilt meanwhile.
    MonoHelper::DelayAction(0.1f, [self, id] {
      if (auto* mm = self.get()) mm->Seed(mm->GetMission(id));
    });
    return m;
  }
  return nullptr;
}

// Gives a newly shown mission credit for what was done before it appeared. The index test also
// keeps out the placeholder GetMission returns for an unknown id.
void MissionManager::Seed(Mission* m) {
  if (!m || !m_missionData || !m_missionData->allMissionDic.contains(m->id)) return;
  if (m->eType == ConditionType::BuildingAnyUnit) {
    const int n = FirstNumber(m->conditionValue);
    const int building = m->targetId;
    BuildingModel* b = UpgradeManager::Instance()->GetBuildingData(building);
    const int need = b ? b->GetNeedUpgradeCount() : 0;
    // With n = 10 and 4 upgrades still needed, 6 is reported. When at least n are still needed
    // there is nothing to credit.
    if (need >= n) return;
    // The mission completes exactly when the building's remaining unit levels are done.
    UpdateMissionProgress(ConditionType::BuildingAnyUnit, Currency(n - need), building);
  } else if (m->eType == ConditionType::AnyRenovation) {
    // With no restore point left the player could not work towards the target, so the full target
    // is reported.
    if (RepairCtrl::Instance()->HasRestorePoint().first) return;
    UpdateMissionProgress(ConditionType::AnyRenovation, m->conditionValue1, kAnyTarget);
  }
}

// Claims an ordinary mission from the visible list; an id not on show is refused before anything
// is paid.
bool MissionManager::ClaimMission(int missionId, int multiple) {
  const auto slot = std::find_if(curMissionList.begin(), curMissionList.end(), [missionId](const Mission* m) { return m->id == missionId; });
  if (slot == curMissionList.end()) return false;
  const std::size_t at = static_cast<std::size_t>(slot - curMissionList.begin());
  // Payment comes before the choice of the next mission, because it also unlocks missions that may
  // then be chosen.
  if (!GetNormalMissionReward(missionId, multiple)) return false;
  // The claimed mission leaves its place; the others move up and the next one takes the last
  // place, as the task list slides it in from the right.
  Mission* next = GetOneMission(curMissionList);
  // Erased only after the choice, which was given the list with the claimed mission still in it.
  // Claiming 20 from 10, 20, 30 with 40 as the next gives 10, 30, 40.
  curMissionList.erase(curMissionList.begin() + static_cast<std::ptrdiff_t>(at));
  if (next) {
    curMissionList.push_back(next);
  } else {
    // After the erase the size is the index of the freed last slot: three missions become two, and
    // slot 2 is removed. SaveSlots would leave its old id in place.
    PlayerPrefsDictionary::RemoveInt(MissionSlotKey(m_iWorldID, static_cast<int>(curMissionList.size())));
  }
  SaveSlots();
  // Each claim counts as one for the milestones. It is reported after the list and its slots are
  // settled.
  UpdateMission(ConditionType::MissionComplete, 1, kAnyTarget);
  if (GameManager* gm = RunningGameManager()) gm->MissionCompleteUpdateUI();
  return true;
}

// ---------------------------------------------------------------- the way to a mission

void MissionManager::MissionTipGuide(int missionId) {
  Mission* m = GetMission(missionId);
  if (!IsHasMisssionGuide(m->eType)) return;
  switch (m->eType) {
    case ConditionType::UpgradeUnit:
    case ConditionType::UpgradeBuilding:
    case ConditionType::UnlockUnit:
    case ConditionType::BuildingAnyUnit: {
      const int t = m->targetId;
      ToolUpgradePanel::isTaskGuide = true;
      int building = t, unit = 0;
      bool buildGuide = m->eType == ConditionType::UpgradeBuilding;
      // A unit's id leads to the building that holds it, and the panel gets both. For a building
      // target the unit stays 0.
      if (!IdBuildUnit::IsBuildingId(t)) {
        building = IdBuildUnit::GetBuildingId(t);
        unit = t;
        buildGuide = false;
      }
      UpgradeManager* upgrades = UpgradeManager::Instance();
      // Three cases: an unlocked building opens its upgrade panel, one being unlocked is shown by
      // the camera, and a locked one opens the unlock panel.
      if (upgrades->IsUnlockBuilding(building)) {
        ToolUpgradePanel::isBuildTaskGuide = buildGuide;
        UIManager::Instance()->ShowPopUI("UpgradePanel", PanelArgs{building, unit});
      } else if (BuildingModel* b = upgrades->GetBuildingData(building); b && b->isUnlocking) {
        if (BuildSceneBase* scene = BuildManager::Instance()->GetBuild(building)) scene->ShowUnlockCamera({});
      } else {
        UIManager::Instance()->ShowPopUI("BuildingUnlockPanel", PanelArgs{building});
      }
      break;
    }
    case ConditionType::HasSurvivor:
      if (SurvivorGameManager::Instance()->isReady) {
        UIManager::Instance()->ShowUI("SurvivorPanel", PanelArgs{1});
      } else {
        UIManager::Instance()->ShowUI("SurvivorTips");
      }
      break;
    // The type alone: a product id would make the shop look for a widget of that id.
    case ConditionType::UsedDiamonds: UIManager::Instance()->ShowPopUI("ShopPanel", PanelArgs{3}); break;
    case ConditionType::AnyRenovation: RepairCtrl::Instance()->ShowHandGuide(); break;
    case ConditionType::FishingCount:
      if (HudOutlets::Get().inFishingGame) HudOutlets::Get().inFishingGame();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- task arrows

void MissionManager::DecideArrow(const Mission& m, bool finished) {
  if (!GuideFinished()) return;
  if (m.eType != ConditionType::UpgradeUnit && m.eType != ConditionType::UpgradeBuilding) return;
  const int building = IdBuildUnit::IsBuildingId(m.targetId) ? m.targetId : IdBuildUnit::GetBuildingId(m.targetId);
  bool show = false;
  if (!finished) {
    UpgradeManager* upgrades = UpgradeManager::Instance();
    if (m.eType == ConditionType::UpgradeBuilding) {
      // An unlocked building or unit gets an arrow when it can be upgraded, a locked one when it
      // can be unlocked. Missing data leaves the arrow off.
      if (const BuildingModel* b = upgrades->GetBuildingData(building)) show = b->isUnlock() ? b->isCanUpgrade() : b->IsCanUnlock();
    } else if (const UnitModel* u = upgrades->GetUnitData(m.targetId)) {
      show = u->isUnlock() ? u->isCanUpgrade() : u->IsCanUnlock();
    }
  }
  auto entry = std::find_if(dicBuildTipsMission.begin(), dicBuildTipsMission.end(), [building](const auto& e) { return e.first == building; });
  if (entry == dicBuildTipsMission.end()) {
    dicBuildTipsMission.push_back({building, {}});
    entry = dicBuildTipsMission.end() - 1;
  }
  entry->second.push_back(m.id);
  dicShowOrHide[m.id] = show;
}

// Collects a note for each accepted visible mission, adds those left by missions finished since
// the last round, and sets each noted building once.
void MissionManager::UpdateTips() {
  for (const Mission* m : curMissionList) {
    if (m->missionState == S::HasAccepedButNoFinish) DecideArrow(*m, false);
  }
  for (const auto& [building, ids] : dicBuildTipsMission) {
    int shown = 0;
    for (int id : ids) {
      // The first mission with an arrow wins: if 10 has none and 20 has one, the building shows
      // 20. Since 0 stands for no arrow, a mission with the id 0 could not be shown.
      if (dicShowOrHide[id]) {
        shown = id;
        break;
      }
    }
    if (BuildSceneBase* scene = BuildManager::Instance()->GetBuild(building)) {
      scene->ShowOrHideTaskTips(shown != 0, shown != 0 ? shown : building);
    }
  }
  // Both are emptied together so that the next round starts from current states and a note for a
  // finished mission is used once.
  dicBuildTipsMission.clear();
  dicShowOrHide.clear();
}

// Raises the accepted visible missions straight to their targets, past the sum and highest-value
// rules. They become claimable, but nothing is paid here.
void MissionManager::GMFinishCurMission() {
  for (Mission* m : curMissionList) {
    if (m->missionState != S::HasAccepedButNoFinish) continue;
    m_missionData->ModifyMissionProgreesValue(m->id, m->conditionValue1);
    m_missionData->ModifyMissionState(m->id, S::HasFinishedButNoGetRewards);
    m_missionData->UpdataMission(m->id, m->progressValue, m->missionState);
    m_missionData->SaveMissions(m_iWorldID);
    if (NeedsViewRefresh(m->eType, m->targetId) && views.updateTaskPanel && views.isTaskPanelShown && views.isTaskPanelShown()) {
      views.updateTaskPanel();
    }
  }
}

}  // namespace driftholm
