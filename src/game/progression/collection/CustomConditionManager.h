#pragma once
// The handbook's milestones: each book has a row of them, each a target count of collected
// entries with a reward. The manager registers them at start-up, keeps one saved counter per
// book, completes the milestones the counter reaches and pays one when its bar claims it. Only
// the handbook moves the counters: every newly collected entry adds one to its book's.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"
#include "game/progression/collection/CollectionData.h"
#include "game/progression/missions/MissionSave.h"

namespace driftholm {

class Condition {
 public:
  // Loads its state from the saved counter and reward mark.
  Condition(int id, collection::ConditionType type, int conditionValue, const Currency& conditionValue1, const ResData& resourcesData);

  int ConditionId = 0;
  collection::ConditionType ConditionType = collection::ConditionType::None;
  // Running 2, reached 3, reward taken 4.
  MissionState missionState = MissionState::HasAccepedButNoFinish;
  int ConditionValue = 0;
  int CurrentValue = 0;
  Currency conditionValue1;
  ResData resourcesData;
  CallBack<Condition*> OnTaskCompleted;

  bool IsCompleted() const { return CurrentValue >= ConditionValue; }
  void RefreshProgress(int value);
  void CompleteCondition();
  // Marks the reward taken.
  void GetReward();

  // The saved keys: a book's counter, a milestone's completion and reward marks.
  static std::string CounterKey(collection::ConditionType type);
  static std::string CompletedKey(collection::ConditionType type, int id);
  static std::string RewardKey(collection::ConditionType type, int id);
};

class CustomConditionManager : public SingleInstance<CustomConditionManager> {
 public:
  CustomConditionManager() = default;
  CustomConditionManager(const CustomConditionManager&) = delete;
  CustomConditionManager& operator=(const CustomConditionManager&) = delete;
  std::map<collection::ConditionType, std::map<int, Condition*>> tasks;
  std::map<collection::ConditionType, int> tasksProcessDic;
  std::vector<Condition*> curCollectionList_Item;
  std::vector<Condition*> curCollectionList_Fish;
  CollectionMission collectionMissionGroup;
  std::map<int, Condition*> CollectionConditionDic;

  // Registers the milestones of the handbook's configuration.
  void Init() override;
  // The same from a given group (tests and tools).
  void Init(const CollectionMission& group);
  void AddTask(std::vector<Condition*>& list, int conditionId, collection::ConditionType conditionType, int conditionValue,
               const Currency& conditionValue1, const ResData& resourcesData);
  void AddProgress(collection::ConditionType conditionType, int value);
  // Pays a milestone's reward times `multiple` (2 after an ad) and marks it taken.
  void GetReward(int id, int multiple);
  Condition* GetCondtion(int id) const;
  void TaskCompleted(Condition* task);
  void ResetAllTasks();

  // The book's milestones in configuration order.
  const std::vector<Condition*>& ListOf(collection::ConditionType type) const;

 private:
  void Clear();
  std::vector<std::unique_ptr<Condition>> owned_;
};

}  // namespace driftholm
