#pragma once
// Whether a text on screen is one a player should see: a text of the current language pack (a
// format text with its holes filled counts), a number as the game writes numbers (12.5K, 3/10,
// 00:04:59, +35, x2, [2/3]), the version label, or several of those side by side. A raw key ("Building_Camp_Name",
// "Text_lv") or the not-found text is none of these.
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace windowcheck {

class PackTexts {
 public:
  // The pack's texts, as a LanguageText file ({"datas": [{"Type": key, "Language": text}]}).
  bool LoadPack(const std::string& file, std::string* why);
  // The languages' own names, as the language table (GameData/Language_data) gives them.
  void AddLanguageNames(const std::string& languageTable);
  void Add(std::string text);

  bool Allowed(std::string_view shown) const;
  std::size_t size() const { return texts_.size(); }

 private:
  std::vector<std::string> texts_;
  std::vector<std::regex> formats_;  // texts with "{0}" holes
};

// Any character of the CJK ideograph blocks.
bool HasChinese(std::string_view utf8);

}  // namespace windowcheck
