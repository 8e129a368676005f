/*
 * Checks that each text key in use has an entry in the language packs that could be read. It first
 * gathers the keys of those packs by language, then looks up every use and reports the gaps.
 */
#include "game/ui/TextKeyCheck.h"

#include <map>
#include <set>
#include <tuple>

#include "engine/Json.h"
#include "engine/Resources.h"
#include "game/ui/LanguageData.h"

namespace driftholm {

void CheckTextKeysInPacks(const TextKeyUses& uses, DataCheckReport& report) {
  // The packs as the language list names them; a list or pack that cannot be read is the
  // language check's to report.
  std::map<std::string, std::set<std::string>> packs;
  AllLanguageCorresponding list;
  auto listText = engine::Resources::LoadText(AllLanguageCorresponding::kPath);
  if (!listText || !engine::ParseRecord(*listText, list, AllLanguageCorresponding::kPath)) return;
  for (const auto& entry : list.languageCorrespondings) {
    NowLanguageData pack;
    auto text = engine::Resources::LoadText(entry.LanguageJson);
    if (!text || !engine::ParseRecord(*text, pack, entry.LanguageJson)) continue;
    // The entry is created even when the pack holds no texts, so an empty pack is still checked.
    // Entries sharing a language name pool their keys.
    auto& keys = packs[entry.Language];
    for (const auto& data : pack.datas) keys.insert(data.Type);
  }
  std::set<std::tuple<std::string, std::string, std::string>> reported;  // (language, file, key)
  for (const auto& use : uses) {
    if (use.key.empty()) {
      report.Problem(use.file, use.where + " names no text key");
      continue;
    }
    for (const auto& [language, keys] : packs) {
      // The insert runs only for a missing key, and a repeat in the same file and language is
      // dropped, so the report names the first place only.
      if (keys.count(use.key) || !reported.insert({language, use.file, use.key}).second) continue;
      report.Problem(use.file, use.where + ": the " + language + " pack has no text for '" + use.key + "'");
    }
  }
}

}  // namespace driftholm
