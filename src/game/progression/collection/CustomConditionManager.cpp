/*
 * Turns one saved counter per condition type into milestone states. Init copies the configuration
 * group, and AddTask builds each Condition from the saved counter and reward mark, then files the
 * same pointer by type, by id and in a book's list, while owned_ holds the object. AddProgress
 * moves a counter, saves it and completes the milestones it reaches; GetReward finds one by id,
 * marks it claimed and hands the payment to GameManager. Init has to run before either, since an
 * unregistered type has no counter and an unregistered id no reward.
 */
#include "game/progression/collection/CustomConditionManager.h"

#include <charconv>

#include "engine/Log.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/progression/collection/CollectionManager.h"

namespace driftholm {

namespace {
using S = MissionState;
GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }
}  // namespace

// ---------------------------------------------------------------- one milestone

std::string Condition::CounterKey(collection::ConditionType type) { return "ConditionValue" + std::string(collection::ToName(type)); }

// The text is a key in saved games: a changed format would orphan the marks already stored.
std::string Condition::CompletedKey(collection::ConditionType type, int id) {
  return "ConditionType:" + std::string(collection::ToName(type)) + "Id:" + std::to_string(id) + "_Completed";
}

std::string Condition::RewardKey(collection::ConditionType type, int id) {
  return "ConditionType:" + std::string(collection::ToName(type)) + "Id:" + std::to_string(id) + "_HasGotRewards";
}

Condition::Condition(int id, collection::ConditionType type, int conditionValue, const Currency& target, const ResData& reward)
    : ConditionId(id), ConditionType(type), ConditionValue(conditionValue), conditionValue1(target), resourcesData(reward) {
  CurrentValue = PlayerPrefsDictionary::GetCount(CounterKey(type), 0);
  missionState = S::HasAccepedButNoFinish;
  // Reached while away: no event, no mark.
  if (CurrentValue >= ConditionValue) {
    // Clamped for display: a saved counter of 12 against a target of 10 reads as 10.
    CurrentValue = ConditionValue;
    missionState = S::HasFinishedButNoGetRewards;
  }
  // Read last, so a claimed mark wins over the counter. If the target rises from 10 to 20 while
  // the counter stands at 12, a claimed milestone stays claimed and shows 20.
  if (PlayerPrefsDictionary::IsMarked(RewardKey(type, id))) {
    missionState = S::HasGotRewards;
    CurrentValue = ConditionValue;
  }
}

// Takes the absolute count, not a step. Once the target is reached later values are ignored, so
// this path completes the milestone only once.
void Condition::RefreshProgress(int value) {
  if (CurrentValue >= ConditionValue) return;
  CurrentValue = value;
  if (CurrentValue >= ConditionValue) CompleteCondition();
}

void Condition::CompleteCondition() {
  PlayerPrefsDictionary::SetInt(CompletedKey(ConditionType, ConditionId), 1);
  // Listeners run before the state changes, so a callback still reads the earlier missionState.
  OnTaskCompleted.Invoke(this);
  missionState = S::HasFinishedButNoGetRewards;
}

void Condition::GetReward() {
  missionState = S::HasGotRewards;
  PlayerPrefsDictionary::SetInt(RewardKey(ConditionType, ConditionId), 1);
}

// ---------------------------------------------------------------- the manager

void CustomConditionManager::Clear() {
  // The containers hold raw pointers into owned_, so they are emptied before the objects are
  // destroyed.
  tasks.clear();
  tasksProcessDic.clear();
  curCollectionList_Item.clear();
  curCollectionList_Fish.clear();
  CollectionConditionDic.clear();
  owned_.clear();
}

void CustomConditionManager::Init() {
  StartupTrace("CustomConditionManager.Init");
  Init(CollectionManager::GetMissionDate());
}

void CustomConditionManager::Init(const CollectionMission& group) {
  // A repeated Init starts afresh, and pointers to earlier milestones dangle from here on.
  // Progress survives because every Condition reads it back from the saved keys.
  Clear();
  collectionMissionGroup = group;
  auto add = [this](std::vector<Condition*>& list, std::vector<ConditionData>& rows) {
    for (ConditionData& row : rows) {
      int target = 0;
      const std::string& text = row.conditionValue;
      // The whole text has to be a number: "10" passes, while "10x", " 10" and an empty text are
      // logged and skipped.
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), target);
      if (ec != std::errc() || p != text.data() + text.size()) {
        engine::Log::Error("handbook milestone " + std::to_string(row.id) + ": the target \"" + text + "\" is not a whole number; it is left out");
        continue;
      }
      AddTask(list, row.id, row.GetConditionType(), target, row.conditionValue1, row.resourcesData);
    }
  };
  add(curCollectionList_Item, collectionMissionGroup.missions_Item);
  add(curCollectionList_Fish, collectionMissionGroup.missions_Fish);
}

void CustomConditionManager::AddTask(std::vector<Condition*>& list, int conditionId, collection::ConditionType conditionType,
                                     int conditionValue, const Currency& conditionValue1, const ResData& resourcesData) {
  owned_.push_back(std::make_unique<Condition>(conditionId, conditionType, conditionValue, conditionValue1, resourcesData));
  Condition* c = owned_.back().get();
  c->OnTaskCompleted.Add([this](Condition* done) { TaskCompleted(done); });
  auto kind = tasks.find(conditionType);
  if (kind != tasks.end()) {
    kind->second.emplace(conditionId, c);  // an id already there keeps its earlier milestone
  } else {
    // The first milestone of a type also loads the counter that later ones share.
    tasks[conditionType].emplace(conditionId, c);
    tasksProcessDic[conditionType] = PlayerPrefsDictionary::GetCount(Condition::CounterKey(conditionType), 0);
  }
  list.push_back(c);
  CollectionConditionDic.emplace(conditionId, c);
}

void CustomConditionManager::AddProgress(collection::ConditionType conditionType, int value) {
  auto counter = tasksProcessDic.find(conditionType);
  // A type without milestones is neither counted nor saved.
  if (counter == tasksProcessDic.end()) return;
  counter->second += value;
  PlayerPrefsDictionary::SetInt(Condition::CounterKey(conditionType), counter->second);
  for (auto& [id, c] : tasks[conditionType]) {
    // Reached milestones are passed over. With targets 5 and 10, a counter going from 4 to 6
    // completes the first and leaves the second running at 6.
    if (c->CurrentValue >= c->ConditionValue) continue;
    c->CurrentValue = counter->second;
    if (c->CurrentValue >= c->ConditionValue) c->CompleteCondition();
  }
}

void CustomConditionManager::GetReward(int id, int multiple) {
  Condition* c = GetCondtion(id);
  if (!c) {
    engine::Log::Error("没有任务ID：" + std::to_string(id));
    return;
  }
  if (c->missionState == S::HasGotRewards) return;
  GameManager* gm = RunningGameManager();
  ResData& reward = c->resourcesData;
  // For Income the value multiplies the wood income: an income of 200, a value of 3 and a multiple
  // of 2 make 1200. Other kinds bring their own amount.
  Currency worth = reward.eType == ResourcesType::Income ? (gm ? gm->GetWoodIncome() : Currency(0)) * reward.value : reward.GetCurrency();
  // The mark goes first; mark and payment land in the same frame's commit.
  c->GetReward();
  if (gm) gm->GetReward(reward.eType, reward.value, "GetCollectionItem", worth * multiple);
}

Condition* CustomConditionManager::GetCondtion(int id) const {
  auto it = CollectionConditionDic.find(id);
  return it == CollectionConditionDic.end() ? nullptr : it->second;
}

void CustomConditionManager::TaskCompleted(Condition* task) {
  engine::Log::Info("[条件管理器] 任务 " + std::string(collection::ToName(task->ConditionType)) + " 已成功完成！");
}

void CustomConditionManager::ResetAllTasks() { engine::Log::Info("所有条件数据已重置！"); }

const std::vector<Condition*>& CustomConditionManager::ListOf(collection::ConditionType type) const {
  // Every type except Collection_Fish, None included, gets the item list.
  return type == collection::ConditionType::Collection_Fish ? curCollectionList_Fish : curCollectionList_Item;
}

}  // namespace driftholm
