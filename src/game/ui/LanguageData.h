#pragma once
// The language settings records, the packs and the random-name tables.
#include <map>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"

namespace driftholm {

// One language and the resource path of its pack ("GameData/Language_data").
struct LanguageCorresponding {
  std::string Language;
  std::string LanguageJson;
  std::string LanguageLogo;
  std::string LanguageName;
  std::string LanguageSpin;
};
DH_JSON_RECORD_DECLARE(LanguageCorresponding)

struct AllLanguageCorresponding {
  static constexpr const char* kPath = "GameData/Language_data";
  std::vector<LanguageCorresponding> languageCorrespondings;
};
DH_JSON_RECORD_DECLARE(AllLanguageCorresponding)

// A language the settings panel offers, with its display name and font ("GameData/Language_Setting").
struct LanguagInformation {
  std::string LanguageName;
  std::string des;
  std::string fontName;
};
DH_JSON_RECORD_DECLARE(LanguagInformation)

struct LanguageVersion {
  std::string versionStr;  // the default language's name
};
DH_JSON_RECORD_DECLARE(LanguageVersion)

struct AllLanguagInformation {
  static constexpr const char* kPath = "GameData/Language_Setting";
  std::vector<LanguagInformation> languageInformation;
  LanguageVersion languageVersion;
  // Language name -> font name; later entries win. Filled by FillFonts.
  std::map<std::string, std::string> dicFonts;

  void FillFonts();
  // The language's font, else the font of "English" (logged).
  std::string GetFontName(const std::string& languageName) const;
};
DH_JSON_RECORD_DECLARE(AllLanguagInformation)

// One text of a pack.
struct LanguageData {
  std::string Type;      // the key
  std::string Language;  // the text
};
DH_JSON_RECORD_DECLARE(LanguageData)

struct AllLanguageData {
  std::vector<LanguageData> datas;
};
DH_JSON_RECORD_DECLARE(AllLanguageData)

struct NowLanguageData : AllLanguageData {};
inline void to_json(nlohmann::json& j, const NowLanguageData& r) { to_json(j, static_cast<const AllLanguageData&>(r)); }
inline void from_json(const nlohmann::json& j, NowLanguageData& r) { from_json(j, static_cast<AllLanguageData&>(r)); }

struct NameData {
  int id = 0;
  std::string name;
};
DH_JSON_RECORD_DECLARE(NameData)

// A random-name table of one language.
class NameConfig {
 public:
  std::vector<NameData> nameDatas;
  std::map<int, NameData> dicName;
  std::vector<int> lstNameID;  // ids not drawn yet

  // Fills the lookups from nameDatas, in file order.
  void Prepare();
  // With isRepeat any name may come again; without it no name repeats until ResetRandomRepeat.
  std::string GetRandomName(bool isRepeat);
  // The name of `id`, or "Player " and a random number for an id without one.
  std::string GetName(int id) const;
  void ResetRandomRepeat();
};
DH_JSON_RECORD_DECLARE(NameConfig)

}  // namespace driftholm
