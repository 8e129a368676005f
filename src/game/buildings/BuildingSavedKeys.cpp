/*
 * Tells the saved-key registry which keys the buildings own, with their type, how they travel and
 * how a value is checked. A check returns an empty string for an acceptable value and otherwise
 * the reason for refusing it. Level keys also depend on the loaded upgrade data, which is reached
 * through a function set by SetSavedLevelBounds. It is looked up at the time of the check, so it
 * may be set before or after the keys are registered.
 */
#include "game/buildings/BuildingSavedKeys.h"

#include <charconv>
#include <climits>
#include <string>

#include "game/core/G.h"
#include "game/core/SavedKeys.h"

namespace driftholm {

namespace {

// No level table of ours comes near it; a level above it is no level the game can have saved.
constexpr int kLevelCap = 10000;

// A local static is built on first use, so the order in which files initialise their statics does
// not matter.
std::function<int(int)>& TopLevel() {
  static std::function<int(int)> topLevel;
  return topLevel;
}

// The id is what follows the key's last "_": "Unit_1_100101" is unit 100101.
std::string LevelCheck(std::string_view key, std::string_view value) {
  // This check has to come first, because the parsing of the level below ignores errors.
  if (std::string why = SavedKeys::IntRange(0, kLevelCap)(key, value); !why.empty()) return why;
  int id = 0;
  const auto at = key.rfind('_');
  // A key without an underscore is read as a whole; if no number can be parsed, the id stays 0.
  const std::string_view digits = key.substr(at == std::string_view::npos ? 0 : at + 1);
  std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // A top level of 0 means unknown, as when no world runs, and leaves kLevelCap as the sole upper
  // limit.
  const int top = TopLevel() ? TopLevel()(id) : 0;
  int level = 0;
  // std::from_chars does not accept a leading plus; unless it is skipped, "+12" would be read as
  // level 0 and pass the bound.
  std::from_chars(value.data() + (value.starts_with('+') ? 1 : 0), value.data() + value.size(), level);
  if (top > 0 && level > top) return std::to_string(level) + " lies above the top level " + std::to_string(top);
  return {};
}

// A room's amount as GetValueNumber writes it: digits, and at most three after a point.
std::string AmountText(std::string_view, std::string_view value) {
  // So "12" and "0.125" pass, while ".5", "12.", "-3" and "1.2345" are refused. In "1.2.3" the
  // second point fails the digit test of the part after the first.
  const auto dot = value.find('.');
  const std::string_view whole = value.substr(0, dot);
  if (whole.empty()) return "not an amount";
  for (char c : whole)
    if (c < '0' || c > '9') return "not an amount";
  if (dot == std::string_view::npos) return {};
  const std::string_view part = value.substr(dot + 1);
  if (part.empty() || part.size() > 3) return "not an amount";
  for (char c : part)
    if (c < '0' || c > '9') return "not an amount";
  return {};
}

}  // namespace

void SetSavedLevelBounds(std::function<int(int id)> topLevel) { TopLevel() = std::move(topLevel); }

void RegisterBuildingSavedKeys() {
  using engine::PrefType;
  // The last number of these keys must remain the unit or building id, since LevelCheck looks up
  // the top level by it.
  SavedKeys::Register({"unit and building levels", {"Unit_{n}_{n}", "Building_{n}_{n}"}, PrefType::Int,
                       KeyTravel::Uploaded, LevelCheck});
  SavedKeys::Register({"construction timers", {"build_making_save_{n}_{n}"}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, 1)});
  SavedKeys::Register({"construction times", {"NowBuildingMakeTime_{n}_{n}", "NowBuildingMakeUseAds_{n}_{n}"},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"diamond units unlocked", {G::UNLOCKDIAMONDUNIT}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  // Each repair event pays when it is finished, and each diamond unit counts once: claim marks.
  SavedKeys::Protect("repair progress", {"{n}_{n}_Index"});
  SavedKeys::Protect("diamond unit marks", {std::string(G::UNLOCKDIAMONDUNIT) + "{n}"});

  // The production buildings' stock (game/buildings/*).
  SavedKeys::Register({"warehouse rooms", {"Wood_{n}", "Metal_{n}", "Wood_{n}_World{n}", "Metal_{n}_World{n}"},
                       PrefType::Float, KeyTravel::Uploaded, SavedKeys::FloatRange(0, 3.4e38)});
  // These keys hold the room amounts as text beside the float keys above, so a new room key needs
  // an entry in both lists.
  SavedKeys::Register({"warehouse room amounts",
                       {"Wood_{n}_text", "Metal_{n}_text", "Wood_{n}_World{n}_text", "Metal_{n}_World{n}_text"},
                       PrefType::String, KeyTravel::Uploaded, AmountText});
  SavedKeys::Register({"warehouse rooms saved", {"SaveWarehouseData", "SaveWarehouseData_World{n}"}, PrefType::Int,
                       KeyTravel::Uploaded, SavedKeys::IntRange(0, 1)});
  // The counts are stored as strings, hence a text check in place of an integer range.
  SavedKeys::Register({"material piles",
                       {"FloatingObjectWoodPileCount", "FloatingObjectMetalPileCount",
                        "FloatingObjectWoodPileCount_World{n}", "FloatingObjectMetalPileCount_World{n}"},
                       PrefType::String, KeyTravel::Uploaded, SavedKeys::WholeNumberText()});
  SavedKeys::Register({"fish storage", {G::CATCHFISHRESSEAT}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"discovery cargo", {"World_{n}curWoordPecent"}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, 100)});
}

}  // namespace driftholm
