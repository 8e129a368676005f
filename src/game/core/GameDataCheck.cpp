/*
 * Checks the parsed game data records and the raw settings json, and writes each rule that is
 * broken as a text line into a DataCheckReport instead of stopping at it. The record checks wrap
 * the report in a Checker that carries the file path, and build places such as list[3].field for
 * the messages. Rows that others refer to are walked first, so their ids are collected before the
 * references are compared. The datacheck_detail functions add what the checks cannot see in a
 * record: errors logged while a file was read, and json members no field reads.
 */
#include "game/core/GameDataCheck.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>
#include <optional>
#include <set>

#include "engine/Log.h"
#include "game/core/ResourcesType.h"
#include "game/core/Settings.h"
#include "platform/SimulatedAdNetwork.h"

namespace driftholm {

// The file comes first in the line, so problems of several files can share one report and still be
// told apart.
void DataCheckReport::Problem(std::string_view file, std::string_view message) {
  lines_.push_back(std::string(file) + ": " + std::string(message));
}

// Plain, case-sensitive substring search over whole lines, so a file path matches as well as a
// piece of a message. An empty text matches as soon as the report has one line.
bool DataCheckReport::Mentions(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

namespace datacheck_detail {

// Puts a marker line into the log and returns its text, which EndRead later searches for. The
// serial makes markers differ even when the same path is read twice, and the atomic counter keeps
// them distinct across threads.
std::string BeginRead(std::string_view path) {
  static std::atomic<int> serial{0};
  std::string marker = "datacheck: reading " + std::string(path) + " #" + std::to_string(++serial);
  engine::Log::Debug(marker);
  return marker;
}

// Call it after the read, with the marker BeginRead returned and the same path. It takes a
// snapshot of the log and copies the error lines that follow the marker into the report.
void EndRead(const std::string& marker, std::string_view path, DataCheckReport& report) {
  const auto lines = engine::Log::Lines();
  // The search runs from the end because the marker is near the newest lines. The base() of a
  // reverse iterator points one element past the one found, so the loop starts right after the
  // marker. If the marker is no longer in the log, rend().base() is begin() and all lines held are
  // scanned.
  auto it = std::find_if(lines.rbegin(), lines.rend(), [&](const engine::LogLine& l) { return l.text == marker; });
  for (auto line = it.base(); line != lines.end(); ++line) {
    if (line->level < engine::LogLevel::Error) continue;
    // Type names and amount texts are reported by the checks themselves, with their place.
    if (line->text.starts_with("资源类型转换失败") || line->text.starts_with("valueUnit '")) continue;
    report.Problem(path, line->text);
  }
}

// Walks the json of a file and a second json side by side and reports a key that only the first
// one has. With raw {"a":{"b":1}} and written {"a":{}} the place grows from "a" to "a.b", which is
// reported. Keys found only in written pass, so a member left out of the file is no problem here.
// Where the two differ in kind, such as an object against a number, the walk stops without a line.
void UnknownMembers(const engine::Json& raw, const engine::Json& written, const std::string& where,
                    std::string_view path, DataCheckReport& report) {
  if (raw.is_object() && written.is_object()) {
    for (const auto& [key, value] : raw.items()) {
      const std::string place = where.empty() ? key : where + "." + key;
      auto w = written.find(key);
      if (w == written.end()) {
        report.Problem(path, place + ": unknown member (no field reads it)");
      } else {
        UnknownMembers(value, *w, place, path, report);
      }
    }
  } else if (raw.is_array() && written.is_array()) {
    // Only the indexes both arrays have are compared, so arrays of different length are neither
    // read past their end nor reported.
    for (std::size_t i = 0; i < std::min(raw.size(), written.size()); ++i) {
      UnknownMembers(raw[i], written[i], where + "[" + std::to_string(i) + "]", path, report);
    }
  }
}

}  // namespace datacheck_detail

namespace {

// Collects the problems of one file, each prefixed with the place it was found.
class Checker {
 public:
  // The path is copied, so a caller may pass one built just for this call. The report is held by
  // reference and must outlive the checker.
  Checker(std::string_view file, DataCheckReport& report) : file_(file), report_(report) {}

  void Fail(const std::string& message) { report_.Problem(file_, message); }
  // The message is an ordinary argument and is built even when ok is true. A message that reads an
  // element which exists only under some condition therefore belongs behind an if with Fail.
  void Expect(bool ok, const std::string& message) {
    if (!ok) Fail(message);
  }

 private:
  std::string file_;
  DataCheckReport& report_;
};

// The result can serve as the start of a longer place: At(At("starLevels", 2) + ".resDatas", 0)
// gives "starLevels[2].resDatas[0]".
std::string At(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

// std::to_string writes six decimals, so 2.5 arrives as "2.500000" and is cut to "2.5". For 10 the
// zeros go only as far as the point, leaving "10.", and the point is then dropped; the zero of 10
// itself stays.
std::string Num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Accepts no sign, point or space, and puts no limit on the length, so amounts too long for an int
// still pass. An empty text fails.
bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The whole text must be consumed and the value must fit an int: "12" and "-3" pass, while "12x",
// "+3", an empty text and a number beyond the int range fail.
bool IsWholeNumber(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc{} && end == text.data() + text.size();
}

// An optional sign, digits with an optional '.', at least one digit.
bool IsNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  // Without a point, substr(0, npos) takes the whole text and the fraction stays empty. So "5",
  // "5." and ".5" pass, "." and the empty text fail because both halves are empty, and "1.2.3"
  // fails because its fraction "2.3" is not all digits. Exponents such as "1e3" fail too.
  const auto dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  const auto digitsOrEmpty = [](std::string_view t) { return t.empty() || IsDigits(t); };
  return !(whole.empty() && fraction.empty()) && digitsOrEmpty(whole) && digitsOrEmpty(fraction);
}

// Reports an empty name apart from an unknown one. Callers that go on to test the type itself do
// so only when the name resolves, so one wrong name does not give a second line there.
void CheckTypeName(Checker& c, const std::string& place, const std::string& name) {
  if (name.empty()) {
    c.Fail(place + ": resource type is empty");
  } else if (!ResourcesTypeFromName(name)) {
    c.Fail(place + ": unknown resource type '" + name + "'");
  }
}

// Rewards paid through the game manager's reward call; these types pay nothing there.
bool PaysNothing(ResourcesType t) {
  using enum ResourcesType;
  return t == None || t == StarEXP || t == Star || t == FishingExp || t == OfflineTime;
}

bool HasLabel(const std::vector<std::string>& units, const std::string& label) {
  return std::find(units.begin(), units.end(), label) != units.end();
}

// Works out which unit label an amount uses and looks it up in the currency table. The text form
// valueUnit counts only while value is 0: "25/K" gives the number 25 and the label "K", and "25"
// alone keeps the label from unit. An empty label stands for "1", the plain units, which
// CheckCurrencyTable requires as second label.
void CheckResData(Checker& c, const std::string& place, const ResData& r, const std::vector<std::string>& units) {
  CheckTypeName(c, place + ".type", r.type);
  if (r.value < 0) c.Fail(place + ".value: " + std::to_string(r.value) + " is negative");
  std::string unit = r.unit;
  if (r.value == 0 && !r.valueUnit.empty()) {
    const auto slash = r.valueUnit.find('/');
    if (!IsWholeNumber(std::string_view(r.valueUnit).substr(0, slash))) {
      c.Fail(place + ".valueUnit: '" + r.valueUnit + "' does not start with a whole number");
      // Without a number in front, the part after the slash says nothing reliable about the label,
      // so one line for the text is enough.
      return;
    }
    if (slash != std::string::npos) unit = r.valueUnit.substr(slash + 1);
  }
  if (unit.empty()) unit = "1";
  if (!HasLabel(units, unit)) c.Fail(place + ": unit '" + unit + "' is not a label of the currency table");
}

// The id function must return by value, since its result type becomes the element type of the set.
// The first row with an id passes and each later one is reported at its own index.
template <class Row, class Id>
void ExpectUniqueIds(Checker& c, const std::string& list, const std::vector<Row>& rows, Id id) {
  // The call inside decltype is not evaluated, so rows.front() does no harm on an empty list.
  std::set<decltype(id(rows.front()))> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!seen.insert(id(rows[i])).second) c.Fail(At(list, i) + ": duplicate id");
  }
}

// For inclusive ranges given as {lower, upper}: {3, 3} passes, {5, 2} is reported. The size is
// tested first because the comparison reads both entries.
void CheckPair(Checker& c, const std::string& place, const std::vector<int>& pair) {
  if (pair.size() != 2) {
    c.Fail(place + ": needs exactly 2 entries, has " + std::to_string(pair.size()));
  } else if (pair[0] > pair[1]) {
    c.Fail(place + ": lower bound " + std::to_string(pair[0]) + " is above upper bound " + std::to_string(pair[1]));
  }
}

// An empty table ends the check with a single line. Otherwise all rules are tested, so a table
// with several mistakes gives a line for each.
void CheckCurrencyTable(Checker& c, const std::vector<std::string>& units) {
  if (units.empty()) {
    c.Fail("currency: the amount suffix table is missing or empty");
    return;
  }
  if (units.size() < 3 || static_cast<int>(units.size()) > Currency::kMaxGroups) {
    c.Fail("currency: needs 3 to " + std::to_string(Currency::kMaxGroups) + " labels, has " +
           std::to_string(units.size()));
  }
  // The size test in front of each index keeps a short table from being read past its end. A table
  // with one label therefore fails both here and on the next line.
  if (units.size() < 2 || units[1] != "1") c.Fail("currency: the second label (the units) must be \"1\"");
  if (units.size() < 3 || units[2] != "K") c.Fail("currency: the third label (the thousands) must be \"K\"");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i].empty()) c.Fail(At("currency", i) + ": empty label");
    if (!seen.insert(units[i]).second) c.Fail(At("currency", i) + ": duplicate label '" + units[i] + "'");
  }
}

// Used for the global file and for the scene files. Unique ids matter because an index by id, such
// as GameData::buildDatasDict, keeps just one building per id. Two empty ids are reported as empty
// and the second also as a duplicate.
void CheckBuildDatas(Checker& c, const std::vector<BuildData>& builds) {
  for (std::size_t i = 0; i < builds.size(); ++i) {
    if (builds[i].id.empty()) c.Fail(At("buildDatas", i) + ".id: empty");
    if (builds[i].name.empty()) c.Fail(At("buildDatas", i) + ".name: empty");
  }
  if (!builds.empty()) ExpectUniqueIds(c, "buildDatas", builds, [](const BuildData& b) { return b.id; });
}

// A mission unlock entry "MissionId:<id>:<element>" or "MissionNumber:<count>:<element>", a star
// unlock entry "<level>:<element>"; the numbers are read as floats.
void CheckUnlockEntry(Checker& c, const std::string& place, const std::string& entry, bool mission) {
  // Splits at every colon and keeps empty pieces, so there is at least one part and parts.back()
  // below is valid. "MissionId:12:Shop" becomes "MissionId", "12", "Shop". At the last piece colon
  // is npos, and substr cuts the oversized count to the end of the text.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto colon = entry.find(':', start);
    parts.push_back(entry.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  const std::size_t want = mission ? 3 : 2;
  const std::string form = mission ? "MissionId|MissionNumber:<number>:<element>" : "<level>:<element>";
  // The count is tested first, which makes the index want - 2 valid. It picks the number in both
  // forms: part 1 of three for a mission, part 0 of two for a star entry. An element name that
  // contains a colon gives too many parts and fails.
  if (parts.size() != want || parts.back().empty() || !IsNumber(parts[want - 2]) ||
      (mission && parts[0] != "MissionId" && parts[0] != "MissionNumber")) {
    c.Fail(place + ": '" + entry + "' is not of the form " + form);
  }
}

}  // namespace

// Expects a record that has already been read and only looks at it. Values used as divisors or as
// a frame interval must be above 0, and lists from which an entry is drawn must not be empty. The
// reward rows are walked before the chests, because the chests refer to them by id.
void CheckGlobalData(const GameData& d, DataCheckReport& report) {
  Checker c(GameData::kPath, report);
  CheckCurrencyTable(c, d.currency);

  const auto& g = d.globalBase;
  c.Expect(g.characterSpeed > 0, "globalBase.characterSpeed must be above 0");
  c.Expect(g.carSpeed > 0, "globalBase.carSpeed must be above 0");
  c.Expect(g.offlineBaseMaxSec > 0, "globalBase.offlineBaseMaxSec must be above 0");
  c.Expect(g.offlineMinSec >= 0, "globalBase.offlineMinSec must not be negative");
  c.Expect(g.offlineOneEatSec > 0, "globalBase.offlineOneEatSec must be above 0 (meals are time / offlineOneEatSec)");
  c.Expect(g.offlineCoefficient >= 0 && g.offlineFoodCoefficient >= 0, "globalBase offline coefficients must not be negative");
  c.Expect(g.offlineTripeDiamonds >= 0, "globalBase.offlineTripeDiamonds must not be negative");
  c.Expect(g.hungerBase > 0 && g.staminaBase > 0, "globalBase.hungerBase and staminaBase must be above 0 (meter fractions divide by them)");
  c.Expect(!g.FristManagerIdList.empty(), "globalBase.FristManagerIdList is empty (the tutorial reads its first id)");
  c.Expect(g.bgmcd >= 0, "globalBase.bgmcd must not be negative");

  c.Expect(d.loadingConfig.RefreshTime > 0, "loadingConfig.RefreshTime must be above 0 (else a new tip every frame)");
  c.Expect(!d.loadingConfig.LoadingTips.empty(), "loadingConfig.LoadingTips is empty (a tip is drawn from it at random)");

  const auto& weeks = d.dailyLoginData.dailyLoginWeekData;
  c.Expect(!weeks.empty(), "dailyLoginData.dailyLoginWeekData is empty");
  for (std::size_t w = 0; w < weeks.size(); ++w) {
    const std::string place = At("dailyLoginData.dailyLoginWeekData", w);
    if (weeks[w].dailyReward.size() != 7) {
      c.Fail(place + ".dailyReward: a week needs exactly 7 rewards, has " + std::to_string(weeks[w].dailyReward.size()));
    }
    // Runs over the rewards present even when the week has the wrong number of them, so mistakes
    // in single rewards show up in the same pass.
    for (std::size_t i = 0; i < weeks[w].dailyReward.size(); ++i) {
      const auto& r = weeks[w].dailyReward[i];
      const std::string rp = At(place + ".dailyReward", i);
      CheckTypeName(c, rp + ".name", r.name);
      using enum ResourcesType;
      static const std::set<ResourcesType> paid{Wood, Coin, Diamond, Ticket, FreeChest, RareChest, EpicChest, LegendChest, Income};
      // Tested only for a name that resolves; an unknown one has already been reported by
      // CheckTypeName.
      if (auto t = ResourcesTypeFromName(r.name); t && !paid.contains(*t)) c.Fail(rp + ".name: '" + r.name + "' is not paid by the login reward");
      c.Expect(r.reward > 0, rp + ".reward must be above 0");
    }
  }

  CheckBuildDatas(c, d.buildDatas);

  std::set<int> rewardIds;
  for (std::size_t i = 0; i < d.chestRewardDatas.size(); ++i) {
    const auto& r = d.chestRewardDatas[i];
    const std::string place = At("chestRewardDatas", i);
    if (!rewardIds.insert(r.id).second) c.Fail(place + ": duplicate id " + std::to_string(r.id));
    CheckTypeName(c, place + ".chestItemType", r.chestItemType);
    // What a chest's draw pays; any other row would be listed by the preview and pay nothing.
    static const std::set<ResourcesType> drawn{ResourcesType::Wood, ResourcesType::Metal, ResourcesType::Coin, ResourcesType::Food,
                                               ResourcesType::Income, ResourcesType::RareCard, ResourcesType::EpicCard};
    if (!drawn.contains(r.itemType)) c.Fail(place + ".chestItemType: '" + r.chestItemType + "' is not paid by a chest");
    // The upper bound is exclusive, so {5, 5} leaves nothing to draw and is reported, while {5, 6}
    // can only give 5. Rows for RareCard and EpicCard skip this order test but still need two
    // entries.
    if (r.CountNumber.size() != 2) {
      c.Fail(place + ".CountNumber: needs exactly 2 entries, has " + std::to_string(r.CountNumber.size()));
    } else if (r.itemType != ResourcesType::RareCard && r.itemType != ResourcesType::EpicCard &&
               r.CountNumber[0] >= r.CountNumber[1]) {
      c.Fail(place + ".CountNumber: the lowest amount must be below the (exclusive) upper bound");
    }
  }
  std::set<int> chestIds;
  for (std::size_t i = 0; i < d.chestData.size(); ++i) {
    const auto& chest = d.chestData[i];
    const std::string place = At("chestData", i);
    if (!chestIds.insert(chest.id).second) c.Fail(place + ": duplicate id " + std::to_string(chest.id));
    c.Expect(chest.rareCardCount >= 0 && chest.epicCardCount >= 0, place + ": card counts must not be negative");
    for (int id : chest.RewardIdList) {
      // Works only because rewardIds is complete by now; moving the chest loop above the reward
      // loop would report every listed id as missing.
      if (!rewardIds.contains(id)) c.Fail(place + ".RewardIdList: reward id " + std::to_string(id) + " does not exist");
    }
  }
  // Further chests with other ids are allowed; only a gap within 0 to 4 is a problem.
  for (int id = 0; id <= 4; ++id) {
    if (!chestIds.contains(id)) c.Fail("chestData: chest id " + std::to_string(id) + " is missing (ids 0 to 4 are opened)");
  }

  const auto& dv = d.diamondsValue;
  c.Expect(dv.coin > 0 && dv.rareCard > 0 && dv.epicCard > 0 && dv.metal > 0, "diamondsValue: every price must be above 0");

  const auto& ads = d.levelRelationAdsConfigs;
  c.Expect(!ads.empty(), "levelRelationAdsConfigs is empty (the ad rewards read a row)");
  for (std::size_t i = 0; i < ads.size(); ++i) {
    const std::string place = At("levelRelationAdsConfigs", i);
    // GetStarLevelConfig takes the row before the first one whose StartLevel is above the level,
    // which relies on this order. With rows 1, 10, 5 a level of 7 would stop at 10 and use row 1,
    // never reaching row 5. Equal levels are refused as well, since the earlier of the two could
    // not be chosen.
    if (i > 0 && ads[i].StartLevel <= ads[i - 1].StartLevel) c.Fail(place + ".StartLevel: rows must be in ascending StartLevel");
    c.Expect(!ads[i].OneSumWood.empty(), place + ".OneSumWood is empty (an entry is drawn at random)");
    c.Expect(!ads[i].OneSumFood.empty(), place + ".OneSumFood is empty (an entry is drawn at random)");
    c.Expect(!ads[i].OneSumCoins.empty(), place + ".OneSumCoins is empty (an entry is drawn at random)");
    c.Expect(!ads[i].OneSumDiamonds.empty(), place + ".OneSumDiamonds is empty (an entry is drawn at random)");
  }

  for (std::size_t i = 0; i < d.DirectorSceneSettings.size(); ++i) {
    c.Expect(!d.DirectorSceneSettings[i].directorIds.empty(), At("DirectorSceneSettings", i) + ".directorIds is empty");
  }
}

// Takes the currency labels from the caller, because the units of the star level rewards are
// compared with them. worldId selects the path named in the report and switches on the rules that
// hold for the first world only. Repair events are walked before the repair points that name them.
void CheckGameSceneData(const GameSceneData& d, int worldId, const std::vector<std::string>& units,
                        DataCheckReport& report) {
  Checker c(GameSceneData::PathFor(worldId), report);

  CheckBuildDatas(c, d.buildDatas);

  const auto& cam = d.cameraBoundary;
  c.Expect(cam.minSize > 0, "cameraBoundary.minSize must be above 0");
  // Equal sizes fail as well, since their difference of 0 would be the divisor. Written as a
  // negation, the test also catches a NaN, for which every such comparison is false.
  if (!(cam.maxSize > cam.minSize)) {
    c.Fail("cameraBoundary.maxSize (" + Num(cam.maxSize) + ") must be above minSize (" + Num(cam.minSize) +
           "); the pan limits divide by their difference");
  }
  c.Expect(cam.startSize >= cam.minSize && cam.startSize <= cam.maxSize, "cameraBoundary.startSize must lie within minSize and maxSize");
  // Each boundary packs two ranges into one four-part value: x to y and z to w. A range of zero
  // width passes.
  for (const auto& [name, b] : {std::pair{"minBoundary", cam.minBoundary}, std::pair{"maxBoundary", cam.maxBoundary}}) {
    c.Expect(b.x <= b.y, std::string("cameraBoundary.") + name + ": x (lower) is above y (upper)");
    c.Expect(b.z <= b.w, std::string("cameraBoundary.") + name + ": z (lower) is above w (upper)");
  }

  const auto& base = d.baseData;
  c.Expect(base.initWood >= 0, "baseData.initWood must not be negative");
  c.Expect(base.snowBreatheTime > 0, "baseData.snowBreatheTime must be above 0 (else overlapping snow spells)");
  CheckPair(c, "baseData.initRandomDoing", base.initRandomDoing);
  if (worldId == 1 && base.survivorsId.size() < 2) c.Fail("baseData.survivorsId needs at least 2 survivors (the tutorial names the first two)");

  c.Expect(!d.starLevels.empty(), "starLevels is empty");
  for (std::size_t i = 0; i < d.starLevels.size(); ++i) {
    const auto& row = d.starLevels[i];
    const std::string place = At("starLevels", i);
    // Levels must count up from 0 without gaps or repeats, so that index and level are the same
    // number: the third row has to say 2.
    if (row.Level != static_cast<int>(i)) c.Fail(place + ".Level: row " + std::to_string(i) + " must describe level " + std::to_string(i));
    // The last row is exempt because no further level follows it. With 5 rows, index 4 gives 4 + 1
    // < 5, which is false, so its LvUpExp may be 0.
    if (row.LvUpExp <= 0 && i + 1 < d.starLevels.size()) c.Fail(place + ".LvUpExp must be above 0");
    for (std::size_t k = 0; k < row.resDatas.size(); ++k) CheckResData(c, At(place + ".resDatas", k), row.resDatas[k], units);
  }

  const auto& inc = d.oneIncomeParm;
  // Only the sum is tested, so either of the two times may be 0 as long as the other one makes up
  // for it.
  if (inc.materialSortingTime + inc.catchMaterialT <= 0) {
    c.Fail("oneIncomeParm: materialSortingTime + catchMaterialT must be above 0 (the wood income divides by it)");
  }
  if (inc.fishTransportTime + inc.catchFishT <= 0) {
    c.Fail("oneIncomeParm: fishTransportTime + catchFishT must be above 0 (the food income divides by it)");
  }
  c.Expect(inc.catchMaterialC >= 0 && inc.catchMaterialB >= 0 && inc.catchFishC >= 0 && inc.catchFishB >= 0,
           "oneIncomeParm: the C and B factors must not be negative");

  const auto& rows = d.sceneLevelRelationConfigs;
  c.Expect(!rows.empty(), "sceneLevelRelationConfigs is empty (the offline reward reads a row)");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string place = At("sceneLevelRelationConfigs", i);
    if (i > 0 && rows[i].sceneLevel <= rows[i - 1].sceneLevel) c.Fail(place + ".sceneLevel: rows must be in ascending sceneLevel");
    // The caps are kept as text and tested character by character instead of being converted, so a
    // cap larger than any built-in integer is accepted. A sign, a point or an empty text is
    // reported.
    c.Expect(IsDigits(rows[i].offlineMaxWood), place + ".offlineMaxWood: '" + rows[i].offlineMaxWood + "' is not decimal digits");
    c.Expect(IsDigits(rows[i].offlineMaxFood), place + ".offlineMaxFood: '" + rows[i].offlineMaxFood + "' is not decimal digits");
    c.Expect(rows[i].ItemDropRatio >= 0 && rows[i].ItemDropRatio <= 1, place + ".ItemDropRatio must lie within 0 and 1");
    c.Expect(rows[i].ItemRewardRatio.size() == 2, place + ".ItemRewardRatio needs exactly 2 entries");
  }

  std::set<int> adsIds;
  for (std::size_t i = 0; i < d.adsmessage.size(); ++i) {
    const auto& a = d.adsmessage[i];
    const std::string place = At("adsmessage", i);
    if (!adsIds.insert(a.AdsID).second) c.Fail(place + ": duplicate AdsID " + std::to_string(a.AdsID));
    c.Expect(!a.AdsType.empty(), place + ".AdsType is empty");
    c.Expect(a.maxCount >= 1, place + ".maxCount must be at least 1");
  }
  // A second pass is needed because a CollisionList may name a message further down the table,
  // whose id the first pass had not yet seen at that point.
  for (std::size_t i = 0; i < d.adsmessage.size(); ++i) {
    for (int other : d.adsmessage[i].CollisionList) {
      if (!adsIds.contains(other)) c.Fail(At("adsmessage", i) + ".CollisionList: AdsID " + std::to_string(other) + " does not exist");
    }
  }

  c.Expect(d.propmsg.itemIntervalTime > 0, "propmsg.itemIntervalTime must be above 0");
  c.Expect(d.propmsg.sceneAliveMaxCount >= 0, "propmsg.sceneAliveMaxCount must not be negative");

  // The pairs hold pointers, so both tables run through the same rules without being copied. This
  // needs the two lists to have the same row type.
  for (const auto& [list, spend] : {std::pair{"survivorWorkSpendDatas", &d.survivorWorkSpendDatas},
                                    std::pair{"survivorIdleSupplementDatas", &d.survivorIdleSupplementDatas}}) {
    c.Expect(!spend->empty(), std::string(list) + " is empty");
    for (std::size_t i = 0; i < spend->size(); ++i) {
      const auto& row = (*spend)[i];
      const std::string place = At(list, i);
      c.Expect(!row.postName.empty(), place + ".postName is empty");
      // A negative number counts as a value that was not set; 0 is a valid entry.
      c.Expect(row.hungerValue >= 0 && row.staminaValue >= 0, place + ": hungerValue and staminaValue must be set (not negative)");
    }
  }

  std::set<int> eventIds;
  for (std::size_t i = 0; i < d.repairEventTable.repairEvents.size(); ++i) {
    const auto& e = d.repairEventTable.repairEvents[i];
    const std::string place = At("repairEventTable.repairEvents", i);
    if (!eventIds.insert(e.id).second) c.Fail(place + ": duplicate id " + std::to_string(e.id));
    for (std::size_t k = 0; k < e.repairUsed.size(); ++k) {
      const auto& u = e.repairUsed[k];
      CheckTypeName(c, At(place + ".repairUsed", k) + ".resourceTypeStr", u.resourceTypeStr);
      c.Expect(IsDigits(u.useValue), At(place + ".repairUsed", k) + ".useValue: '" + u.useValue + "' is not decimal digits");
    }
    for (std::size_t k = 0; k < e.repairRewards.size(); ++k) {
      const auto& r = e.repairRewards[k];
      const std::string rp = At(place + ".repairRewards", k);
      CheckTypeName(c, rp + ".resourceTypeStr", r.resourceTypeStr);
      // The type is looked at only when the name resolves, and then against PaysNothing: a reward
      // of such a type would be announced by the data but bring the player nothing.
      if (auto t = ResourcesTypeFromName(r.resourceTypeStr); t && PaysNothing(*t)) {
        c.Fail(rp + ": a " + r.resourceTypeStr + " reward is never paid");
      }
      c.Expect(r.rewardValue > 0, rp + ".rewardValue must be above 0");
    }
  }
  std::set<int> pointIds;
  for (std::size_t i = 0; i < d.repairTable.repairPoints.size(); ++i) {
    const auto& p = d.repairTable.repairPoints[i];
    const std::string place = At("repairTable.repairPoints", i);
    if (!pointIds.insert(p.id).second) c.Fail(place + ": duplicate id " + std::to_string(p.id));
    c.Expect(p.buildingId >= 10 && p.buildingId <= 16, place + ".buildingId " + std::to_string(p.buildingId) + " is not a building (10 to 16)");
    c.Expect(!p.repairEventsId.empty(), place + ".repairEventsId is empty");
    // Compared with the ids gathered in the event loop above, so that loop has to stay in front of
    // this one.
    for (int id : p.repairEventsId) {
      if (!eventIds.contains(id)) c.Fail(place + ".repairEventsId: event " + std::to_string(id) + " does not exist");
    }
  }

  for (std::size_t i = 0; i < d.mainUIShowMissionDatas.size(); ++i) {
    CheckUnlockEntry(c, At("mainUIShowMissionDatas", i), d.mainUIShowMissionDatas[i], true);
  }
  for (std::size_t i = 0; i < d.mainUIShowStarDatas.size(); ++i) {
    CheckUnlockEntry(c, At("mainUIShowStarDatas", i), d.mainUIShowStarDatas[i], false);
  }

  for (std::size_t i = 0; i < d.catchFloatingObjData.size(); ++i) {
    const auto& f = d.catchFloatingObjData[i];
    const std::string place = At("catchFloatingObjData", i);
    // Strictly ascending like the other level tables, so two rows for the same level are reported
    // too.
    if (i > 0 && f.level <= d.catchFloatingObjData[i - 1].level) c.Fail(place + ".level: rows must be in ascending level");
    CheckPair(c, place + ".createTime", f.createTime);
    CheckPair(c, place + ".urgentCreateTime", f.urgentCreateTime);
    CheckPair(c, place + ".urgentCreateCount", f.urgentCreateCount);
  }

  std::set<int> talkIds;
  for (std::size_t i = 0; i < d.guideTalls.size(); ++i) {
    const auto& t = d.guideTalls[i];
    const std::string place = At("guideTalls", i);
    if (!talkIds.insert(t.id).second) c.Fail(place + ": duplicate id " + std::to_string(t.id));
    c.Expect(!t.TallData.empty(), place + ".TallData is empty");
    for (std::size_t k = 0; k < t.TallData.size(); ++k) {
      c.Expect(!t.TallData[k].L_Id.empty(), At(place + ".TallData", k) + ".L_Id is empty");
    }
  }
  // The first world's guides play dialogues 1 to 25; one missing would be passed over unheard.
  if (worldId == 1) {
    for (int id = 1; id <= 25; ++id) c.Expect(talkIds.count(id) == 1, "guideTalls has no dialogue " + std::to_string(id));
  }
}

// The file carries its own world number, which must agree with the world its path was built from;
// a scene file copied for another world without changing the number is caught here.
void CheckSceneData(const SceneData& d, int worldId, DataCheckReport& report) {
  Checker c(SceneData::PathFor(worldId), report);
  c.Expect(d.worldId == worldId, "worldId " + std::to_string(d.worldId) + " differs from the file's world " + std::to_string(worldId));
  c.Expect(d.upgradePathId >= 1, "upgradePathId must be at least 1");
  const auto& style = d.buttonStyleColor;
  c.Expect(!style.buttonSprite.empty(), "buttonStyleColor.buttonSprite is empty");
  c.Expect(!style.buttonColors.empty(), "buttonStyleColor.buttonColors is empty");
  std::set<std::string> keys;
  for (std::size_t i = 0; i < style.buttonColors.size(); ++i) {
    const auto& color = style.buttonColors[i];
    const std::string place = At("buttonStyleColor.buttonColors", i);
    if (color.key.empty()) c.Fail(place + ".key is empty");
    // Two empty keys give three lines: one for each empty key and one for the second as a
    // duplicate.
    if (!keys.insert(color.key).second) c.Fail(place + ": duplicate key '" + color.key + "'");
    c.Expect(color.pixelsPerUnitMultiplier > 0, place + ".pixelsPerUnitMultiplier must be above 0");
  }
}

namespace {
// Where the debug panel's passwords were once kept among the game's resources.
constexpr std::string_view kRetiredPasswordFile = "GameData/password_data";
}  // namespace

// Works on the raw json, unlike the record checks, so the kind of a value is tested before its
// members are read. Sections and keys that are absent are mostly accepted; the rules apply to what
// is present. A missing file, a failed parse or a top level that is not an object ends the check
// early.
void CheckSettingsFile(DataCheckReport& report) {
  const std::string_view path = Settings::kResourcePath;
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    report.Problem(path, "file is missing");
    return;
  }
  // The marker has to be logged before the parse and EndRead called right after it, so that errors
  // the parse logs land in the report under this path. That is why the return for a failed parse
  // adds no line itself.
  const std::string marker = datacheck_detail::BeginRead(path);
  auto j = engine::ParseJson(*text, path);
  datacheck_detail::EndRead(marker, path, report);
  if (!j) return;
  if (!j->is_object()) {
    report.Problem(path, "is not a json object");
    return;
  }
  static const std::set<std::string> sections{"developer", "ads", "analytics", "remoteConfig", "app", "store"};
  for (const auto& [key, value] : j->items()) {
    if (!sections.contains(key)) report.Problem(path, key + ": unknown section");
    else if (!value.is_object()) report.Problem(path, key + ": is not an object");
  }
  if (auto dev = j->find("developer"); dev != j->end() && dev->is_object()) {
    // The shipped settings must leave developer behaviour off; a developer turns it on locally.
    for (const char* key : {"debugPanel", "showFps", "editorTools"}) {
      // An absent key passes. A key that is present has to equal false; anything else is reported,
      // not just true.
      if (auto it = dev->find(key); it != dev->end() && *it != false) {
        report.Problem(path, "developer." + std::string(key) + " must be off in the shipped settings");
      }
    }
    if (!dev->value("deviceName", std::string()).empty()) report.Problem(path, "developer.deviceName must be empty in the shipped settings");
    // Passwords never ship: a developer keeps the table in the developer file of the save folder.
    if (auto it = dev->find("gmPasswords"); it != dev->end() && !it->is_null() && !(it->is_array() && it->empty())) {
      report.Problem(path, "developer.gmPasswords must not ship; a developer keeps it in the local developer file");
    }
  }
  // Only the existence of the file is tested, so nothing of its contents gets into the report.
  if (engine::Resources::Exists(kRetiredPasswordFile)) {
    report.Problem(kRetiredPasswordFile, "passwords must not ship; a developer keeps them in developer.gmPasswords of the local developer file");
  }
  if (auto store = j->find("store"); store != j->end() && store->is_object()) {
    static const std::set<std::string> answers{"purchased", "cancelled", "failed"};
    // An absent answer is read as "purchased" and therefore passes.
    if (!answers.contains(store->value("answer", std::string("purchased")))) {
      report.Problem(path, "store.answer must be purchased, cancelled or failed");
    }
  }
  if (auto remote = j->find("remoteConfig"); remote != j->end() && remote->is_object()) {
    if (auto ready = remote->find("readySeconds"); ready != remote->end() && !ready->is_number()) {
      report.Problem(path, "remoteConfig.readySeconds must be a number of seconds (below 0: never ready)");
    }
    if (auto values = remote->find("values"); values != remote->end()) {
      if (!values->is_object()) {
        report.Problem(path, "remoteConfig.values: is not an object");
      } else {
        for (const auto& [key, value] : values->items()) {
          // Numbers and switches must be written as text too: "5" passes, a bare 5 is reported.
          if (!value.is_string()) report.Problem(path, "remoteConfig.values." + key + " must be a text");
        }
      }
    }
  }
  if (auto ads = j->find("ads"); ads != j->end() && ads->is_object()) {
    if (auto sim = ads->find("simulation"); sim != ads->end()) {
      if (!sim->is_object()) {
        report.Problem(path, "ads.simulation: is not an object");
      } else {
        const auto outcome = sim->find("outcome");
        // The order of the tests matters: the text is fetched only after is_string has confirmed
        // the kind. An absent outcome passes, a number or an unknown word is reported.
        if (outcome != sim->end() && (!outcome->is_string() || !platform::ParseAdOutcome(outcome->get<std::string>()))) {
          report.Problem(path, "ads.simulation.outcome must be complete, fail or close");
        }
        for (const char* seconds : {"loadSeconds", "adSeconds"}) {
          auto it = sim->find(seconds);
          // Both times may be absent or 0. The kind is tested before the value is fetched as a
          // double, so a text such as "3" is reported instead of being converted.
          if (it != sim->end() && (!it->is_number() || it->get<double>() < 0)) {
            report.Problem(path, std::string("ads.simulation.") + seconds + " must be a number of seconds, 0 or more");
          }
        }
      }
    }
  }
}

}  // namespace driftholm
