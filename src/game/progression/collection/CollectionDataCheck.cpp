/*
 * Checks the handbook configuration and reports each problem with the entry it belongs to,
 * carrying on after a finding so one run lists them together. Both books go through the same entry
 * check, and their milestones share one set of ids. A separate function gathers the language keys
 * the entries use.
 */
#include "game/progression/collection/CollectionDataCheck.h"

#include <set>

#include "game/core/ResourcesType.h"

namespace driftholm {

namespace {

// Nine digits at most keeps the value within an int (999999999 fits), so the later stoi cannot
// throw. Signs, spaces and forms such as "5,K" are refused, which is stricter than what
// GetCurrency can parse.
bool IsPlainWhole(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

bool IsDecimal(const std::string& text) { return IsPlainWhole(text); }

// The flotsam flag picks the rules: flotsam needs a model and one of three kinds of unlock, while
// a fish entry must name Fish.
void CheckBook(const std::vector<Collectionmsg>& rows, const char* book, bool flotsam, std::string_view file, DataCheckReport& report) {
  std::set<int> ids;
  for (const auto& r : rows) {
    const std::string place = std::string(book) + " entry " + std::to_string(r.Id);
    if (!ids.insert(r.Id).second) report.Problem(file, place + ": the id is used twice");
    if (r.Icon.empty()) report.Problem(file, place + ": Icon is empty (it names the entry's unlock mark)");
    if (r.Name.empty()) report.Problem(file, place + ": Name is empty");
    if (flotsam) {
      if (r.Model.empty()) report.Problem(file, place + ": a flotsam entry needs a drop Model");
      if (r.UnlockType != "Star" && !IsCollectionCounter(r.UnlockType) && !IsDecimal(r.UnlockType)) {
        report.Problem(file, place + ": UnlockType '" + r.UnlockType + "' is neither Star, a counter nor a building id");
      }
    } else if (r.UnlockType != "Fish") {
      report.Problem(file, place + ": a fish entry's UnlockType is Fish");
    }
    if (r.UnlockLevel < 0) report.Problem(file, place + ": UnlockLevel is negative");
  }
  // With as many ids expected as there are rows, a duplicate or out-of-range id always leaves a
  // gap. Ids 1, 2, 5 report 3 as missing; 1, 2, 2 report both the repeat and the missing 3.
  for (int id = 1; id <= static_cast<int>(rows.size()); ++id) {
    if (!ids.contains(id)) {
      report.Problem(file, std::string(book) + ": ids run from 1 to " + std::to_string(rows.size()) + " without gaps; " +
                               std::to_string(id) + " is missing");
    }
  }
}

// The caller passes the same id set for both books, so an id used in one list is a duplicate in
// the other. Targets are compared only within one list.
void CheckMilestones(const std::vector<ConditionData>& rows, const char* list, collection::ConditionType kind,
                     std::set<int>& ids, std::string_view file, DataCheckReport& report) {
  // Starting from 0 makes a first target of 0 a problem too.
  int before = 0;
  for (const auto& r : rows) {
    const std::string place = std::string(list) + " milestone " + std::to_string(r.id);
    if (!ids.insert(r.id).second) report.Problem(file, place + ": the id is used twice across the books");
    const auto parsed = collection::ConditionTypeFromName(r.conditionType);
    if (!parsed || *parsed != kind) {
      report.Problem(file, place + ": conditionType '" + r.conditionType + "' must be " + std::string(collection::ToName(kind)));
    }
    if (!IsPlainWhole(r.conditionValue)) {
      report.Problem(file, place + ": conditionValue '" + r.conditionValue + "' is not a plain whole number");
      // An unreadable target ends this row's checks, including its reward, and leaves the previous
      // target as the one the next row must exceed.
      continue;
    }
    const int target = std::stoi(r.conditionValue);
    if (target <= before) report.Problem(file, place + ": targets must rise (" + std::to_string(target) + " after " + std::to_string(before) + ")");
    // Taken over even when the target fell, so one bad row is not blamed on its followers: 10, 5,
    // 8 reports only the 5.
    before = target;
    const ResourcesType t = r.resourcesData.eType;
    static const std::set<ResourcesType> paid{ResourcesType::Wood,     ResourcesType::Coin,      ResourcesType::Diamond,
                                              ResourcesType::Gear,     ResourcesType::Income,    ResourcesType::FreeChest,
                                              ResourcesType::RareChest, ResourcesType::EpicChest, ResourcesType::Ticket,
                                              ResourcesType::LegendChest, ResourcesType::Metal,   ResourcesType::Food};
    if (!paid.contains(t)) report.Problem(file, place + ": reward '" + r.resourcesData.type + "' is paid by no milestone");
    // A value of 0 or less passes when valueUnit is filled, since the amount may then be given
    // there.
    if (r.resourcesData.value <= 0 && r.resourcesData.valueUnit.empty()) report.Problem(file, place + ": reward value must be above 0");
  }
}

}  // namespace

void CheckCollectionData(const CollectionConfig& data, std::string_view file, DataCheckReport& report) {
  CheckBook(data.collectionItem, "collectionItem", true, file, report);
  CheckBook(data.collectionFish, "collectionFish", false, file, report);
  std::set<int> ids;
  CheckMilestones(data.collectionMissionGroup.missions_Item, "missions_Item", collection::ConditionType::Collection_Flotsam, ids, file,
                  report);
  CheckMilestones(data.collectionMissionGroup.missions_Fish, "missions_Fish", collection::ConditionType::Collection_Fish, ids, file,
                  report);
}

// Empty fields are skipped, and a key shared by several entries is listed once for each use, so
// every place that needs the text can be named.
void CollectTextKeys(const CollectionConfig& data, std::string_view file, TextKeyUses& out) {
  for (const auto* book : {&data.collectionItem, &data.collectionFish}) {
    for (const auto& r : *book) {
      const std::string where = "entry " + std::to_string(r.Id);
      for (const std::string* k : {&r.Name, &r.des, &r.conditionDes}) {
        if (!k->empty()) out.push_back({std::string(file), where, *k});
      }
    }
  }
}

}  // namespace driftholm
