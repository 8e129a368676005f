#pragma once
// The device's language. Value names double as language names in saved keys and data files
// ("English", "ChineseSimplified"), so never rename a value.
#include <optional>
#include <string_view>

namespace driftholm::engine {

enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
  Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
  Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
  ChineseTraditional, Hindi, Unknown
};

const char* ToString(SystemLanguage language);
// The value of that exact name; nullopt for any other text.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);

// Where the device language comes from. On the desktop it is the LANG environment variable,
// read once per process: "zh..." is Simplified Chinese, anything else (or nothing) English.
struct DeviceLanguage {
  static SystemLanguage systemLanguage();
  // Tests (and the developer settings) pretend another device language; nullopt goes back to the
  // environment.
  static void Override(std::optional<SystemLanguage> language);
  // The language a LANG value stands for.
  static SystemLanguage FromLocaleName(std::string_view lang);
};

}  // namespace driftholm::engine
