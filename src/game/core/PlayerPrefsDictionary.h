#pragma once
// The static front over the preference store through which nearly every saved key is written.
// A write lands in the store at once, marks the key for cloud save and is copied into one of three
// mirrors that Save keeps as JSON under "PlayerPrefsInt", "PlayerPrefsFloat" and
// "PlayerPrefsString". Reads go to the store, never to the mirrors.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/core/SaveMarks.h"

namespace driftholm {

class PlayerPrefsDictionary {
 public:
  static int GetInt(std::string_view key, int value = 0);
  static float GetFloat(std::string_view key, float value = 0.0f);
  static std::string GetString(std::string_view key, std::string_view value = "");
  static bool HasKey(std::string_view key);
  // Saved counts, levels and progress, which are never negative. A row that cannot be one (of
  // another type, or negative) is one error line, a copy kept in the store's side table, and
  // reads as `unreadable`; a missing key reads as `value`.
  static int GetCount(std::string_view key, int value = 0) { return GetCount(key, value, value); }
  static int GetCount(std::string_view key, int value, int unreadable);
  // A once-only mark that reads 1 once what it guards has happened (missing or 0: not yet). A mark
  // that cannot be read (another type, any other number) is refused as above and reads as done:
  // what it guards is never paid a second time.
  static bool IsMarked(std::string_view key);
  // A first-time flag that reads 1, or is missing, until its first time has passed, then 0. One
  // that cannot be read reads as passed.
  static bool IsFirstTime(std::string_view key);
  // A switch saved as 1 or 0; missing or unreadable (refused as above) it reads as `value`.
  static bool GetFlag(std::string_view key, bool value);
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void RemoveInt(std::string_view key);
  static bool ContainsInt(std::string_view key);
  static void Save();
  static void Read();
  static void DebugData();

  // The mirrors, for the wallet's reset and for tests.
  static PlayerPrefsDictionary& Instance();
  nlohmann::ordered_json str_int = nlohmann::ordered_json::object();
  nlohmann::ordered_json str_float = nlohmann::ordered_json::object();
  nlohmann::ordered_json str_str = nlohmann::ordered_json::object();

  // The cloud save's marks (not owned; null: writes are not marked). Kept across ResetStatics.
  static void SetSaveMarks(ISaveMarks* marks) { marks_ = marks; }
  static ISaveMarks* SaveMarks() { return marks_; }

  static bool needSave;
  static bool delay;
  // Developer builds may write saved texts to the log; a normal build never does.
  inline static bool developerLogs = false;
  static void ResetStatics();

 private:
  static PlayerPrefsDictionary* instance_;
  inline static ISaveMarks* marks_ = nullptr;
  static void WriteMirror(const char* storeKey, const nlohmann::ordered_json& mirror);
};

// The float's default text form ("1.5", "0.1", "100"): shortest text that reads back the same float.
std::string FloatText(float value);

}  // namespace driftholm
