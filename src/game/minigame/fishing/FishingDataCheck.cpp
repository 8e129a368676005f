/*
 * Compares the fishing configuration with the rules its lookups rely on, and with the art it
 * names. CheckFishingData works on the tables alone and parses the raw depth entries itself, so it
 * does not depend on Init having run. CheckFishingArt matches the species against the fishing
 * scene, the sprite list and the atlas. Both put what they find into the caller's report and carry
 * on, so one run can list several problems.
 */
#include "game/minigame/fishing/FishingDataCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

#include "engine/Json.h"
#include "engine/Resources.h"
#include "game/minigame/fishing/FishingGameManager.h"

namespace driftholm::MInigame_Fishing {

namespace {
constexpr std::string_view kFile = FishingData::kPath;

// Rows are counted from 1 in the messages, so index 0 reads as row 1, which is also how levels and
// species ids are looked up.
std::string Row(const char* table, std::size_t i) { return std::string(table) + " row " + std::to_string(i + 1); }

bool IsUnit(const std::string& unit, const std::vector<std::string>& units) {
  return std::find(units.begin(), units.end(), unit) != units.end();
}

// Checks one upgrade table. An empty one is a problem only if required; an optional one may be
// left out, as its lookups then answer a default row with the value 0. The known currency units
// come from the caller.
void CheckUpgradeTable(const FishingData& data, FishingUpgradeType type, const char* name, bool required,
                       const std::vector<std::string>& units, DataCheckReport& report) {
  const auto& table = data.Table(type);
  if (table.empty()) {
    if (required) report.Problem(kFile, std::string(name) + " has no rows");
    return;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const FishingUpgradeData& row = table[i];
    if (row.cost < 0) report.Problem(kFile, Row(name, i) + " costs less than nothing");
    if (!IsUnit(row.costUnit, units)) report.Problem(kFile, Row(name, i) + " has the unknown cost unit '" + row.costUnit + "'");
    if (!row.limitType.empty()) {
      // The level limit is compared with the number of rows in the other table, because levels are
      // positions there: with 20 rows, a limit of 21 names a level that has no row of its own.
      const auto kind = UpgradeTypeFromName(row.limitType);
      if (!kind) {
        report.Problem(kFile, Row(name, i) + " names '" + row.limitType + "' as its limit, which is no upgrade kind");
      } else if (row.limitLevel > static_cast<int>(data.Table(*kind).size())) {
        report.Problem(kFile, Row(name, i) + " asks for level " + std::to_string(row.limitLevel) + " of " + row.limitType +
                                  ", which has fewer levels");
      }
    }
  }
}

std::optional<engine::Json> ReadJsonFile(const std::string& name) {
  auto file = engine::Resources::File(name);
  if (!file) return std::nullopt;
  std::ifstream in(*file);
  // Parsing with exceptions off gives a discarded value for broken text, so a missing file and an
  // unreadable one both come back as nullopt.
  engine::Json j = engine::Json::parse(in, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}
}  // namespace

void CheckFishingData(const FishingData& data, const std::vector<std::string>& units, DataCheckReport& report) {
  const FishingBase& base = data.fishingBase;
  if (base.dailyFishingCount < 0) report.Problem(kFile, "fishingBase.dailyFishingCount is below 0");
  if (base.oneAdRewardFishingCount < 1) report.Problem(kFile, "fishingBase.oneAdRewardFishingCount gives no tries");
  if (base.gameDownSpeed <= 0 || base.gameUpSpeed <= 0) report.Problem(kFile, "fishingBase: the hook must sink and rise");
  for (int price : base.diamondRewardFishingCount) {
    if (price <= 0) report.Problem(kFile, "fishingBase.diamondRewardFishingCount holds a price of " + std::to_string(price));
  }

  const int species = static_cast<int>(data.fishDatas.size());
  if (species == 0) report.Problem(kFile, "fishDatas has no species");
  for (int i = 0; i < species; ++i) {
    const FishData& f = data.fishDatas[static_cast<std::size_t>(i)];
    // Species are looked up by position, so the id must be it.
    if (f.id != i + 1) report.Problem(kFile, Row("fishDatas", static_cast<std::size_t>(i)) + " has id " + std::to_string(f.id) + ", not " + std::to_string(i + 1));
    if (f.icon.empty()) report.Problem(kFile, Row("fishDatas", static_cast<std::size_t>(i)) + " has no icon");
  }

  if (data.fishingDepthData.empty()) report.Problem(kFile, "fishingDepthData has no rows");
  // Starts at 0, so a first row with a negative depthMin is reported as well. A row may begin
  // where the last one ended: 0 to 50 followed by 50 to 100 passes, followed by 40 to 100 does
  // not.
  int previousEnd = 0;
  for (std::size_t i = 0; i < data.fishingDepthData.size(); ++i) {
    const FishingDepthData& row = data.fishingDepthData[i];
    if (row.depthMax <= row.depthMin) report.Problem(kFile, Row("fishingDepthData", i) + " ends before it begins");
    if (row.depthMin < previousEnd) report.Problem(kFile, Row("fishingDepthData", i) + " begins inside the row before it");
    previousEnd = row.depthMax;
    if (row.fishId.empty()) report.Problem(kFile, Row("fishingDepthData", i) + " names no species");
    int total = 0;
    for (const std::string& entry : row.fishId) {
      int id = 0, weight = 0;
      // The tests build on each other: the id means nothing unless the entry parsed, and only an
      // entry that passes all three adds to the total. A weight of 0 is allowed as long as another
      // entry of the row weighs something.
      if (!ParseFishEntry(entry, id, weight)) {
        report.Problem(kFile, Row("fishingDepthData", i) + " has the entry '" + entry + "', not \"id,weight\"");
      } else if (id < 1 || id > species) {
        report.Problem(kFile, Row("fishingDepthData", i) + " names species " + std::to_string(id) + ", which does not exist");
      } else if (weight < 0) {
        report.Problem(kFile, Row("fishingDepthData", i) + " gives species " + std::to_string(id) + " a weight below 0");
      } else {
        total += weight;
      }
    }
    // A row without entries has been reported already, so it is left out here.
    if (!row.fishId.empty() && total == 0) report.Problem(kFile, Row("fishingDepthData", i) + " weighs nothing: no fish can be drawn");
  }
  // The water reaches 100 m below the deepest depth level; every band of it needs its row.
  int deepest = 0;
  // The largest value is searched for, as nothing here requires the depth levels to ascend. With a
  // deepest level of 500 the last row has to reach 600.
  for (const auto& row : data.depthUpgradeData) deepest = std::max(deepest, row.value);
  if (!data.fishingDepthData.empty() && data.fishingDepthData.back().depthMax < deepest + 100) {
    report.Problem(kFile, "fishingDepthData ends at " + std::to_string(data.fishingDepthData.back().depthMax) +
                              " m, short of the deepest level's " + std::to_string(deepest) + " m and 100 m below it");
  }

  CheckUpgradeTable(data, FishingUpgradeType::depth, "depthUpgradeData", true, units, report);
  CheckUpgradeTable(data, FishingUpgradeType::fishCount, "fishCountUpgradeData", true, units, report);
  CheckUpgradeTable(data, FishingUpgradeType::protectDepth, "protectDepthUpgradeData", true, units, report);
  CheckUpgradeTable(data, FishingUpgradeType::expBonus, "expBonusUpgradeData", false, units, report);
  CheckUpgradeTable(data, FishingUpgradeType::upSpeedSlow, "upSpeedSlowUpgradeData", false, units, report);
  CheckUpgradeTable(data, FishingUpgradeType::fishRareRatio, "fishRareRatioUpgradeData", false, units, report);
  for (const auto& row : data.fishCountUpgradeData) {
    if (row.value < 1) report.Problem(kFile, "fishCountUpgradeData holds a hook for " + std::to_string(row.value) + " fish");
  }

  if (data.skillLevelDatas.empty()) report.Problem(kFile, "skillLevelDatas has no levels");
  for (std::size_t i = 0; i < data.skillLevelDatas.size(); ++i) {
    const skillLevelData& s = data.skillLevelDatas[i];
    // A level that needs nothing would be left at once and for ever.
    if (s.needSkillExp <= 0) report.Problem(kFile, Row("skillLevelDatas", i) + " needs no skill experience");
    if (!IsUnit(s.needSkillExpUnit, units)) report.Problem(kFile, Row("skillLevelDatas", i) + " has the unknown unit '" + s.needSkillExpUnit + "'");
    if (!IsUnit(s.adExpUnit, units)) report.Problem(kFile, Row("skillLevelDatas", i) + " has the unknown unit '" + s.adExpUnit + "'");
  }

  if (data.valueDrops.empty()) report.Problem(kFile, "valueDrops has no rows");
  for (std::size_t i = 0; i < data.valueDrops.size(); ++i) {
    const ValueDrop& d = data.valueDrops[i];
    // GetDropValueValue stops at the first row above the sum, which finds the right one only if
    // the thresholds rise strictly.
    if (i > 0 && d.value <= data.valueDrops[i - 1].value) report.Problem(kFile, Row("valueDrops", i) + " does not ascend");
    // The chance is compared with a roll from 0 to 9999, so 10000 is the top of its range.
    if (d.ratio < 0 || d.ratio > 10000) report.Problem(kFile, Row("valueDrops", i) + " has the chance " + std::to_string(d.ratio) + ", not 0 to 10000");
    if (d.minValue < 0 || d.maxValue < d.minValue) report.Problem(kFile, Row("valueDrops", i) + " drops from " + std::to_string(d.minValue) + " to " + std::to_string(d.maxValue));
  }
}

void CheckFishingArt(const FishingData& data, DataCheckReport& report) {
  const std::string scene = FishingGameManager::kScenePath;
  std::vector<std::string> templates;
  if (auto text = engine::Resources::LoadText(scene)) {
    // Broken text gives a discarded value, which is no object, so it ends in the message about
    // missing templates.
    const engine::Json j = engine::Json::parse(*text, nullptr, false);
    bool found = false;
    if (j.is_object() && j.value("name", "") == "Game" && j.contains("children") && j["children"].is_array()) {
      for (const auto& child : j["children"]) {
        if (!child.is_object() || child.value("name", "") != "FishTemplates") continue;
        found = true;
        if (child.contains("children") && child["children"].is_array()) {
          // An entry that is no object still takes a place with an empty name, so those after it
          // keep the numbers they are compared by.
          for (const auto& t : child["children"]) templates.push_back(t.is_object() ? t.value("name", "") : "");
        }
      }
    }
    if (!found) report.Problem(scene, "has no Game/FishTemplates");
  } else {
    report.Problem(scene, "file is missing");
  }
  std::set<std::string> sprites, atlas;
  // If the list cannot be read the set stays empty, and the loop below then reports each species
  // as having no sprite.
  if (auto j = ReadJsonFile("sprites.json"); j && j->contains("sprites") && (*j)["sprites"].is_object()) {
    for (const auto& [k, v] : (*j)["sprites"].items()) sprites.insert(k);
  }
  if (auto j = ReadJsonFile("assets.json")) {
    const auto& assets = j->value("assets", engine::Json::object());
    if (auto it = assets.find(FishingGameManager::kAtlasKey); it != assets.end()) {
      const engine::Json source = it->value("source", engine::Json::object());
      const engine::Json named = source.value("sprites", engine::Json::object());
      for (const auto& [k, v] : named.items()) atlas.insert(k);
    } else {
      report.Problem("assets.json", std::string("has no fish atlas ") + FishingGameManager::kAtlasKey);
    }
  }
  for (std::size_t i = 0; i < data.fishDatas.size(); ++i) {
    const std::string& icon = data.fishDatas[i].icon;
    const std::string who = "species " + std::to_string(i + 1) + " (" + icon + ")";
    // Templates are matched by position: species 3 needs its icon as the name of templates[2]. The
    // size is tested first, so a short list is reported and not read past its end.
    if (i >= templates.size() || templates[i] != icon) report.Problem(kFile, who + " has no template at place " + std::to_string(i + 1) + " of the fishing scene's templates");
    if (!sprites.count(icon)) report.Problem(kFile, who + " has no sprite in sprites.json");
    // An empty atlas set means that there was nothing to compare with, so the species are not
    // reported one by one.
    if (!atlas.empty() && !atlas.count(icon)) report.Problem(kFile, who + " is not in the fish atlas");
  }
}

}  // namespace driftholm::MInigame_Fishing
