/*
 * Builds lookup maps from records read as JSON and answers font and player-name queries from them.
 * The maps are not among the JSON fields, so FillFonts has to run before GetFontName, and Prepare
 * before names are drawn; until then the queries give their fallbacks. Drawing without repeats
 * uses up lstNameID, which ResetRandomRepeat refills.
 */
#include "game/ui/LanguageData.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace driftholm {

// The records' readers and writers, declared with the records.
DH_JSON_RECORD_DEFINE(LanguageCorresponding, Language, LanguageJson, LanguageLogo, LanguageName, LanguageSpin)
DH_JSON_RECORD_DEFINE(AllLanguageCorresponding, languageCorrespondings)
DH_JSON_RECORD_DEFINE(LanguagInformation, LanguageName, des, fontName)
DH_JSON_RECORD_DEFINE(LanguageVersion, versionStr)
DH_JSON_RECORD_DEFINE(AllLanguagInformation, languageInformation, languageVersion)
DH_JSON_RECORD_DEFINE(LanguageData, Type, Language)
DH_JSON_RECORD_DEFINE(AllLanguageData, datas)
DH_JSON_RECORD_DEFINE(NameData, id, name)
DH_JSON_RECORD_DEFINE(NameConfig, nameDatas)

void AllLanguagInformation::FillFonts() {
  dicFonts.clear();
  for (const auto& info : languageInformation) dicFonts[info.LanguageName] = info.fontName;
}

std::string AllLanguagInformation::GetFontName(const std::string& languageName) const {
  if (auto it = dicFonts.find(languageName); it != dicFonts.end()) return it->second;
  engine::Log::Info("使用了默认字体库 English");
  auto english = dicFonts.find("English");
  // Without an English entry the result is empty, and callers have to cope with that.
  return english != dicFonts.end() ? english->second : std::string();
}

void NameConfig::Prepare() {
  dicName.clear();
  // A repeated id keeps its last record.
  for (const auto& n : nameDatas) dicName[n.id] = n;
  ResetRandomRepeat();
}

std::string NameConfig::GetRandomName(bool isRepeat) {
  // Stays in place once lstNameID is used up, so GetName finds no record under it and makes up a
  // "Player" name.
  int id = 999999999;
  if (isRepeat) {
    // Draws an id, not an index: 50 names give 1 to 50. An id in that range without a record
    // becomes a "Player" name.
    id = engine::Random::Range(1, static_cast<int>(nameDatas.size()) + 1);
  } else if (!lstNameID.empty()) {
    int index = engine::Random::Range(0, static_cast<int>(lstNameID.size()));
    id = lstNameID[index];
    lstNameID.erase(lstNameID.begin() + index);
  }
  return GetName(id);
}

std::string NameConfig::GetName(int id) const {
  if (auto it = dicName.find(id); it != dicName.end()) return it->second.name;
  return "Player " + std::to_string(engine::Random::Range(10, 99999));
}

void NameConfig::ResetRandomRepeat() {
  lstNameID.clear();
  for (const auto& n : nameDatas) lstNameID.push_back(n.id);
}

}  // namespace driftholm
