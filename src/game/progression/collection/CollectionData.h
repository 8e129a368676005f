#pragma once
// The handbook's configuration "GameData/collection_data": the entries of both books (flotsam
// items and fish) and the milestone rows of each book.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"

namespace driftholm {

// The kinds of handbook milestone. Apart from the missions' condition type of the same name:
// these count collected entries of a book, and a value's name is part of the saved keys.
namespace collection {
enum class ConditionType { None = 0, Collection_Flotsam = 1, Collection_Fish = 2 };
std::string_view ToName(ConditionType type);
std::optional<ConditionType> ConditionTypeFromName(std::string_view name);
}  // namespace collection

// The two books; their names are also the book texts "Item" and "Fish".
enum class CollectionType { None = -1, Item = 0, Fish = 1 };

// One milestone row: a target count of collected entries and its reward.
struct ConditionData {
  int id = 0;
  std::string conditionType;
  std::string conditionValue;
  collection::ConditionType eConditionType = collection::ConditionType::None;
  ResData resourcesData;
  // Derived from conditionValue after reading.
  Currency conditionValue1;
  Currency extendLevel;
  int value = -1;
  std::string symbol = "1";
  int extend = -1;
  int value3 = 10;

  // The parsed kind; None for a name that is none of them.
  collection::ConditionType GetConditionType();
  // The target as an amount: "5" is 5, "5,K" 5 thousand, a third part the extended level.
  void GetCurrency();
  void OnAfterRead() { GetCurrency(); }
};
DH_JSON_RECORD_DECLARE(ConditionData)

struct CollectionMission {
  std::vector<ConditionData> missions_Item;
  std::vector<ConditionData> missions_Fish;
  std::vector<ConditionData> missions_Customer;
};
DH_JSON_RECORD_DECLARE(CollectionMission)

// One entry of a book.
struct Collectionmsg {
  int Id = 0;
  std::string Icon;   // the icon's sprite, and the suffix of the entry's unlock key
  std::string Model;  // the drop model's file name (flotsam)
  std::string Name;   // language key
  // "Star", a counter name, "Fish", or a building id in decimal.
  std::string UnlockType;
  int UnlockLevel = 0;
  std::string UnlockLevelStr;
  int Param = 0;
  std::string Explain;
  int Order = 0;
  std::string conditionDes;  // language key; "*" stands for the threshold
  std::string des;
  int specialDegree = 0;  // 2: a special entry
};
DH_JSON_RECORD_DECLARE(Collectionmsg)

struct CollectionConfig {
  std::vector<Collectionmsg> collectionItem;
  std::vector<Collectionmsg> collectionFish;
  CollectionMission collectionMissionGroup;
  // Built by Init: id -> row, a later row replacing an earlier one of the same id.
  std::map<int, const Collectionmsg*> collectionItemDict;
  std::map<int, const Collectionmsg*> collectionFishDict;

  void Init();
};
DH_JSON_RECORD_DECLARE(CollectionConfig)

// The counters behind flotsam unlocks, in the order the set-up scan reads them.
inline constexpr const char* kCollectionCounters[] = {"FishCount",   "ExploreCount",      "HighestQualitySurvivor",
                                                      "RewardAdCount", "DiamondCost",     "UnlockDiamondUnit",
                                                      "Item",        "OpenChestCount"};
bool IsCollectionCounter(std::string_view name);

}  // namespace driftholm
