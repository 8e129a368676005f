#pragma once
// What the game keeps in the preference store, family by family, so that a downloaded cloud save
// is checked before any of it is applied. Every key the game saves belongs to a family that the
// subsystem owning it registers: the key's pattern, the type it is written with, whether the cloud
// save carries it, and the same reader the game uses for its value. A download is applied only
// when every item in it passes (NetPrefs::SetSave); a key that no family claims is not one the game
// ever uploads, and is not taken from a download either.
//
// Every key a subsystem writes through PlayerPrefsDictionary needs a family, registered from the
// subsystem's hooks (Register…Hooks, run once when the game is put together, before any download
// can arrive); a download that carries a key of no family is refused whole, and the test
// OwnUpload.TheGamesOwnUploadPassesTheDownloadCheck fails for a key the game uploads but no family
// takes. A family with a record the game parses registers the game's own reader as its check:
//
//   SavedKeys::Register({"mission records",                 // named in log lines
//                        {"MissionSave_{n}"},               // "{n}": digits, "{s}": a name
//                        engine::PrefType::String,
//                        KeyTravel::Uploaded,
//                        [](std::string_view key, std::string_view value) -> std::string {
//                          MissionSave record;              // the game's own reader
//                          std::string why;
//                          return engine::ReadRecordStrictly(value, record, &why) ? "" : why;
//                        }});
//
// A check returns an empty text for a value the game can read and use, else why not (a bound, a
// record that does not parse, a number out of its range: SavedKeys::IntRange and the others below
// cover the plain kinds); it must not log (an engine::LogCapture collects what the game's readers
// say). Pending payouts, once-only and claim marks and owned products are KeyTravel::Protected:
// never uploaded and refused in a download, so a download can pay no reward; add such a key with
// SavedKeys::Protect("mission rewards taken", {"MissionGot_{n}"}). Keys written straight to the
// store are KeyTravel::Local. A family registered again under its name replaces the earlier one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PrefStore.h"

namespace driftholm {

enum class KeyTravel {
  Uploaded,   // the cloud save sends it, and a download may bring it once its value passes
  Protected,  // pending payouts, once-only and claim marks, owned products: never sent, refused
  Local,      // written straight to the store, so never uploaded and never taken from a download
};

// Empty: the value is one the game reads and uses; else why not.
using SavedValueCheck = std::function<std::string(std::string_view key, std::string_view value)>;

struct SavedKeyFamily {
  std::string name;
  // Whole keys; "{n}" stands for one or more digits, "{s}" for one or more letters, digits or _.
  std::vector<std::string> patterns;
  engine::PrefType type = engine::PrefType::Int;  // None: any type will do
  KeyTravel travel = KeyTravel::Uploaded;
  SavedValueCheck check;  // none: any value of the type will do
};

class SavedKeys {
 public:
  static void Register(SavedKeyFamily family);
  // Patterns that are never uploaded and never taken from a download.
  static void Protect(std::string name, std::vector<std::string> patterns);
  static void Unregister(std::string_view name);
  // The families that claim `key`; a key may be claimed by several, and each must accept it.
  static std::vector<const SavedKeyFamily*> Find(std::string_view key);
  static bool IsProtected(std::string_view key);
  // Whether a download may write `value` as `type` ("int", "float" or "string") under `key`:
  // empty when it may, else the reason (a line of its own names the key).
  static std::string CheckDownload(std::string_view key, std::string_view type, std::string_view value);
  // Whether `key` fits `pattern` as above.
  static bool Matches(std::string_view pattern, std::string_view key);
  // Counts registrations, so a caller may keep answers until the families change.
  static unsigned Generation();

  // Checks for the common kinds of value.
  static SavedValueCheck IntRange(long long lo, long long hi);
  static SavedValueCheck FloatRange(double lo, double hi);
  // A whole number written as decimal text (an amount's digits), not below 0.
  static SavedValueCheck WholeNumberText();
};

}  // namespace driftholm
