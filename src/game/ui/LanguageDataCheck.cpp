/*
 * Reads the language list, the settings and the key tables, and reports where they disagree. The
 * order matters: the packs are collected first, the settings are then checked against them, and
 * finally the keys from the tables and button ids are looked up in each collected pack. A problem
 * is reported and the check goes on, so one run can show many.
 */
#include "game/ui/LanguageDataCheck.h"

#include <map>
#include <set>

#include "engine/SystemLanguage.h"
#include "game/ui/LanguageData.h"
#include "game/ui/LanguageText.h"
#include "game/core/LanguageTextData.h"

namespace driftholm {
void CheckLanguageData(DataCheckReport& report) {
  const char* listPath = AllLanguageCorresponding::kPath;
  const char* settingPath = AllLanguagInformation::kPath;

  // Language name -> its pack's texts.
  std::map<std::string, std::map<std::string, std::string>> packs;
  AllLanguageCorresponding list;
  if (ReadForCheck(listPath, list, report)) {
    if (list.languageCorrespondings.empty()) report.Problem(listPath, "no language is listed");
    for (std::size_t i = 0; i < list.languageCorrespondings.size(); ++i) {
      const auto& entry = list.languageCorrespondings[i];
      const std::string where = "languageCorrespondings[" + std::to_string(i) + "]";
      if (!engine::ParseSystemLanguage(entry.Language)) {
        report.Problem(listPath, where + ".Language '" + entry.Language + "' is not a language name");
      }
      // A second listing is skipped before its file is read, so the first one's texts stand, just
      // as the manager uses the first entry.
      if (packs.count(entry.Language)) {
        report.Problem(listPath, where + ".Language '" + entry.Language + "' is listed twice");
        continue;
      }
      NowLanguageData pack;
      // A pack that cannot be read is not entered in packs, so a setting that offers its language
      // is reported below as well.
      if (!ReadForCheck(entry.LanguageJson, pack, report)) {
        report.Problem(listPath, where + ".LanguageJson '" + entry.LanguageJson + "' cannot be read");
        continue;
      }
      // Creates the entry even for a pack without texts; such a language counts as having a pack,
      // and its missing keys are reported at the end.
      auto& texts = packs[entry.Language];
      for (const auto& data : pack.datas) {
        if (data.Type.empty()) report.Problem(entry.LanguageJson, "a text has no key");
        // emplace keeps the first text of a repeated key. The later key check needs only the key's
        // presence, so which text stays does not matter there.
        if (!texts.emplace(data.Type, data.Language).second) {
          report.Problem(entry.LanguageJson, "key '" + data.Type + "' appears twice");
        }
      }
    }
  }

  AllLanguagInformation settings;
  if (ReadForCheck(settingPath, settings, report)) {
    const std::string& def = settings.languageVersion.versionStr;
    if (!engine::ParseSystemLanguage(def)) {
      report.Problem(settingPath, "languageVersion.versionStr '" + def + "' is not a language name");
    } else if (!packs.count(def)) {
      report.Problem(settingPath, "the default language '" + def + "' has no pack in " + listPath);
    }
    // Reading the JSON fills only the list; dicFonts is empty until this call.
    settings.FillFonts();
    if (!settings.dicFonts.count("English")) {
      report.Problem(settingPath, "no font for English, the font of languages without one");
    }
    for (const auto& info : settings.languageInformation) {
      if (!engine::ParseSystemLanguage(info.LanguageName)) {
        report.Problem(settingPath, "LanguageName '" + info.LanguageName + "' is not a language name");
      } else if (!packs.count(info.LanguageName)) {
        report.Problem(settingPath, "language '" + info.LanguageName + "' is offered but has no pack in " + listPath);
      }
      if (info.fontName.empty()) report.Problem(settingPath, "language '" + info.LanguageName + "' has no fontName");
    }
  }

  // The keys: every field of the four tables, and every key a text component can name by value.
  LanguageTextData tables;
  // The results are not tested, so one unreadable table does not stop the keys of the others from
  // being checked.
  ReadForCheck(UIButtonData::kPath, tables.ButtonData, report);
  ReadForCheck(UITextData::kPath, tables.TextData, report);
  ReadForCheck(UIToastData::kPath, tables.ToastData, report);
  ReadForCheck(UIStartConfig::kPath, tables.startConfig, report);
  std::vector<std::pair<std::string, std::string>> keys;  // (where, key)
  for (const auto& entry : tables.AllKeys()) {
    if (entry.key.empty()) {
      report.Problem(entry.table, entry.field + " has no key");
      continue;
    }
    keys.emplace_back(entry.table + " " + entry.field, entry.key);
  }
  // Button ids are looked up by their name as the key, so they need texts even where no table
  // field mentions them.
  for (UIButtonLanguage id : AllUIButtonLanguages()) keys.emplace_back("UIButtonLanguage", ToString(id));

  for (const auto& [language, texts] : packs) {
    std::set<std::string> reported;
    for (const auto& [where, key] : keys) {
      // The insert runs only for a key the pack lacks. If three fields share a missing key, the
      // language gets one report, naming the first field.
      if (texts.count(key) || !reported.insert(key).second) continue;
      report.Problem(listPath, "the " + language + " pack has no text for '" + key + "' (" + where + ")");
    }
  }
}

}  // namespace driftholm
