#pragma once
// The handbook: two books, flotsam items and fish. An entry is locked until the player collects
// it, a flotsam item by tapping one of its drops in the world, a fish by catching it the first
// time. A flotsam item starts to drop once its condition is met (the star level, one of eight
// counters other features keep, or a building's level). Collecting an entry counts towards its
// book's milestones. The manager holds the entries, decides which items may drop and makes every
// unlock; the handbook panel and its bars show it.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/SingleInstance.h"
#include "game/progression/collection/CollectionData.h"

namespace driftholm {

class CollectionPanel;
class CollectionItem;
class TipItem;
class RewardProgress;
enum class RedDotTag : int;

// One entry of a book and whether it is collected.
struct CollectionEntry {
  int m_TagID = 0;
  CollectionType book = CollectionType::Item;
  std::string nowCondition;  // UnlockType
  int nowConditionValue = 0; // UnlockLevel
  std::string modelName;
  std::string unlockDes;  // the icon, and the suffix of its unlock key
  bool isUnlock = false;
  const Collectionmsg* row = nullptr;

  std::string UnlockKey() const { return "Collection_UnlockDes" + unlockDes; }
  // A building condition: `unlockType` is this entry's building and `level` reaches its threshold.
  bool CanUnlock(int unlockType, int level) const;
};

class CollectionManager : public SingleInstance<CollectionManager> {
 public:
  static constexpr const char* dataPath = "GameData/collection_data";
  static constexpr const char* ItemResPath = "Assets/zDriftholm/Resource/Model/Collection";
  // The saved counts of collected entries, by book name.
  static constexpr const char* kItemCountKey = "Item";
  static constexpr const char* kFishCountKey = "Fish";
  static constexpr const char* kDiamondCostKey = "DiamondCost";

  inline static std::unique_ptr<CollectionConfig> collectionConfig;
  inline static bool dataInit = false;

  engine::Handle<CollectionPanel> collectionPanel;
  // The HUD's notices of new entries waiting, the one shown now and their template.
  std::vector<engine::Handle<TipItem>> showTips;
  engine::Handle<TipItem> curTipItemObj, tipTemplate;
  engine::Handle<RewardProgress> reward_Flotsam, reward_Fish;
  std::map<int, CollectionEntry> itemsDic_Item, itemsDic_Fish;

  void Init() override;
  static void DataInit();
  // The configuration given rather than read (tests and tools).
  static void DataInit(CollectionConfig config);
  static CollectionMission& GetMissionDate();

  // Unlocks entry `id` of book "Item" or "Fish": false when it is collected already or has no
  // entry, and then nothing changes.
  bool NewUnlock(const std::string& type, int id);
  // Re-checks the flotsam items whose condition is `condition`.
  void CheckSingleConditionStatus(const std::string& condition);
  void CheckSingleBuideStatus(const std::string& unlockType, int level);
  void CheckSingleBuideStatus(int unlockType, int level);
  void CheckDiamondStatus(int count);
  void InitModels();
  void AddNewItem(CollectionType type, int id, const std::string& modelName);

  // New-entry notices: queued, shown one at a time.
  void ShowTip(const std::string& type, int id);
  void ShowFirstTip();
  void RemoveTip();
  CollectionItem* GetItemByTypeAndId(const std::string& type, int id);
  void ShowItemFx(const std::string& type, int id);

  // Whether a book has a milestone to claim.
  bool HasClaimable(CollectionType type) const;
  int CollectedCount(CollectionType type) const;

  // The panel's side.
  void InitViewScroll();
  void OnTableSelect(int index);
  void UpdateShow();
  void UpdateView();
  void UnLockSprite();
  void RrefreshCollectionConditionValue(CollectionType handBookType);
  void MissionStatus(RewardProgress* bar, CollectionType handBookType);
  void UpdateBookRedDots(CollectionType type);

  // The value a condition is checked against now.
  static int ConditionValueOf(const std::string& condition);
  // The entries built from the configuration with their saved unlock marks (also without a
  // running world: tests and tools).
  void BuildEntries();

 private:
  void InitPanel(CollectionPanel* panel);
  void InitMissionReward(CollectionType type);
  std::map<int, CollectionEntry>& Book(CollectionType type) { return type == CollectionType::Fish ? itemsDic_Fish : itemsDic_Item; }
  // Flotsam entries by their condition, so a re-check reads only its own.
  std::unordered_map<std::string, std::vector<CollectionEntry*>> byCondition_;
  bool listening_ = false;
};

}  // namespace driftholm
