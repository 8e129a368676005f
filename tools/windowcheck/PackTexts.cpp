#include "PackTexts.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

namespace windowcheck {

namespace {
std::string Escape(std::string_view s) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string out;
  for (char c : s) {
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Marks between the pieces (and a close button's cross), not words.
bool Separator(char c) {
  return c == ' ' || c == '/' || c == ':' || c == '+' || c == '-' || c == '(' || c == ')' || c == 'x' || c == 'X' ||
         c == ',' || c == '[' || c == ']' || c == '\n' || c == '\r' || c == '.' || c == '?' ||
         // a store's price ("$4.99")
         c == '$';
}

// A number as the game prints them, from `s[i]`; its length, 0 for none.
std::size_t NumberAt(std::string_view s, std::size_t i) {
  std::size_t j = i;
  while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || ((s[j] == '.' || s[j] == ',') && j > i))) ++j;
  if (j == i) return 0;
  if (s[j - 1] == '.' || s[j - 1] == ',') --j;
  // A unit suffix of the amount texts, or a percent.
  for (std::string_view unit : {"AA", "BB", "CC", "DD", "K", "M", "B", "T", "%"}) {
    if (s.substr(j, unit.size()) == unit) return j + unit.size() - i;
  }
  return j - i;
}
}  // namespace

bool PackTexts::LoadPack(const std::string& file, std::string* why) {
  std::ifstream in(file);
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.contains("datas") || !j["datas"].is_array()) {
    if (why) *why = "cannot read the language pack " + file;
    return false;
  }
  for (const auto& row : j["datas"]) {
    if (row.contains("Language") && row["Language"].is_string()) Add(row["Language"].get<std::string>());
  }
  return true;
}

void PackTexts::Add(std::string text) {
  if (text.empty()) return;
  // Holes the game fills: "{0}", and the "*" (a number, a name; "!*" a marked one) and "@" (a
  // name) of the older texts.
  if (text.find("{0}") != std::string::npos || text.find_first_of("*@") != std::string::npos) {
    static const std::regex hole(R"(\\\{[0-9]+\\\}|!?\\\*|@)");
    formats_.emplace_back(std::regex_replace(Escape(text), hole, ".*?"));
  }
  // The missions' texts hold their target as "**" and a unit's number as "$$".
  if (text.find("**") != std::string::npos || text.find("$$") != std::string::npos) {
    static const std::regex mark(R"(\\\*\\\*|\\\$\\\$)");
    formats_.emplace_back(std::regex_replace(Escape(text), mark, ".+?"));
  }
  texts_.push_back(std::move(text));
}

void PackTexts::AddLanguageNames(const std::string& languageTable) {
  std::ifstream in(languageTable);
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return;
  for (const char* list : {"languageInformation", "languageCorrespondings"}) {
    if (!j.contains(list) || !j[list].is_array()) continue;
    for (const auto& row : j[list]) {
      for (const char* field : {"des", "LanguageName"}) {
        if (row.contains(field) && row[field].is_string()) Add(row[field].get<std::string>());
      }
    }
  }
}

bool PackTexts::Allowed(std::string_view shown) const {
  if (shown.empty()) return true;
  const std::string s(shown);
  // The game's version label ("V0.1.0", "V0.1.0(3)").
  static const std::regex version(R"(V[0-9]+(\.[0-9]+)*(\([0-9]+\))?)");
  if (std::regex_match(s, version)) return true;
  for (const auto& f : formats_) {
    if (std::regex_match(s, f)) return true;
  }
  // Pieces side by side: reach the end through pack texts, numbers and separators.
  std::vector<bool> reach(s.size() + 1, false);
  reach[0] = true;
  bool anyPiece = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!reach[i]) continue;
    if (Separator(s[i])) reach[i + 1] = true;
    if (std::size_t n = NumberAt(s, i)) {
      reach[i + n] = true;
      anyPiece = true;
    }
    for (const auto& t : texts_) {
      if (s.compare(i, t.size(), t) == 0) {
        reach[i + t.size()] = true;
        anyPiece = true;
      }
    }
  }
  // Marks alone (a close button's "X") are symbols, not words; blank is nothing to read.
  const bool marks = std::all_of(s.begin(), s.end(), Separator) && s.find_first_not_of(' ') != std::string::npos;
  return reach[s.size()] && (anyPiece || marks);
}

bool HasChinese(std::string_view s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if ((b0 & 0xF0) != 0xE0) continue;
    unsigned c = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
    if (c >= 0x4E00 && c <= 0x9FFF) return true;
  }
  return false;
}

}  // namespace windowcheck
