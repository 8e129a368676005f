/*
 * Turns the handbook's JSON rows into usable values: milestone kinds from their names, targets
 * from comma-separated text, and id lookups over both books. Reading a milestone row parses its
 * target straight away, while the kind is resolved on request and the lookups exist only after
 * Init.
 */
#include "game/progression/collection/CollectionData.h"

#include <charconv>

#include "engine/Json.h"
#include "engine/Log.h"

namespace driftholm {

DH_JSON_RECORD_DEFINE(ConditionData, id, conditionType, conditionValue, resourcesData)
DH_JSON_RECORD_DEFINE(CollectionMission, missions_Item, missions_Fish, missions_Customer)
DH_JSON_RECORD_DEFINE(Collectionmsg, Id, Icon, Model, Name, UnlockType, UnlockLevel, UnlockLevelStr, Param, Explain, Order,
                      conditionDes, des, specialDegree)
DH_JSON_RECORD_DEFINE(CollectionConfig, collectionItem, collectionFish, collectionMissionGroup)

namespace collection {
std::string_view ToName(ConditionType type) {
  switch (type) {
    case ConditionType::None: return "None";
    case ConditionType::Collection_Flotsam: return "Collection_Flotsam";
    case ConditionType::Collection_Fish: return "Collection_Fish";
  }
  return "None";
}

// Compares against ToName, so each spelling lives in one place. Case matters, and "None" is a
// valid name, distinct from the empty result for an unknown one.
std::optional<ConditionType> ConditionTypeFromName(std::string_view name) {
  for (ConditionType t : {ConditionType::None, ConditionType::Collection_Flotsam, ConditionType::Collection_Fish}) {
    if (ToName(t) == name) return t;
  }
  return std::nullopt;
}
}  // namespace collection

namespace {
// The whole text must be a number that fits an int. "5x" fails, though out may already hold the 5.
bool ToInt(std::string_view text, int& out) {
  const auto* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Yields at least one part, even for empty text; "5,K" gives "5" and "K". The parts are views, so
// the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}
}  // namespace

collection::ConditionType ConditionData::GetConditionType() {
  if (auto t = collection::ConditionTypeFromName(conditionType)) {
    eConditionType = *t;
  } else {
    engine::Log::Error("handbook milestone " + std::to_string(id) + ": \"" + conditionType + "\" is no milestone kind");
    eConditionType = collection::ConditionType::None;
  }
  return eConditionType;
}

// "7" sets only conditionValue1 and leaves value at -1; "5,K" also fills value and symbol. Empty
// or unreadable text leaves the fields as they were.
void ConditionData::GetCurrency() {
  const std::vector<std::string_view> parts = Split(conditionValue, ',');
  if (parts.empty() || parts[0].empty()) return;
  int first = 0;
  if (!ToInt(parts[0], first)) {
    engine::Log::Error("handbook milestone " + std::to_string(id) + ": the target \"" + conditionValue + "\" is not a number");
    return;
  }
  if (parts.size() == 1) {
    conditionValue1 = Currency(first);
    return;
  }
  value = first;
  symbol = std::string(parts[1]);
  conditionValue1 = Currency(value, symbol);
  if (parts.size() >= 3 && ToInt(parts[2], extend)) extendLevel = Currency(extend);
}

// The maps point into the two vectors, so run this again after rows are added or removed. A copied
// config's maps still point at the source's rows.
void CollectionConfig::Init() {
  collectionItemDict.clear();
  collectionFishDict.clear();
  for (const auto& r : collectionItem) collectionItemDict[r.Id] = &r;
  for (const auto& r : collectionFish) collectionFishDict[r.Id] = &r;
}

bool IsCollectionCounter(std::string_view name) {
  for (const char* c : kCollectionCounters) {
    if (name == c) return true;
  }
  return false;
}

}  // namespace driftholm
