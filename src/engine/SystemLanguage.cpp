/*
 * Converts language values to and from their names and works out the device language. An override,
 * when set, wins; otherwise LANG is read once and the result is kept for the process. The
 * registered reset drops the override but not that cached value.
 */
#include "engine/SystemLanguage.h"

#include <array>
#include <cstdlib>

#include "engine/StaticState.h"

namespace driftholm::engine {
namespace {

// Index i must hold the name of enum value i, because both conversions cast between the two; the
// assertion below checks only the count, not the order.
constexpr std::array kNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
    "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Hindi", "Unknown"};
static_assert(kNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

std::optional<SystemLanguage>& OverrideSlot() {
  static std::optional<SystemLanguage> slot;
  return slot;
}

}  // namespace

const char* ToString(SystemLanguage language) {
  auto i = static_cast<std::size_t>(language);
  // A value cast from an out-of-range number reads as Unknown; negative ones are caught too, as
  // they turn huge when unsigned.
  return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return static_cast<SystemLanguage>(i);
  }
  return std::nullopt;
}

SystemLanguage DeviceLanguage::FromLocaleName(std::string_view lang) {
  // The match is a case-sensitive prefix: "zh_CN.UTF-8" gives ChineseSimplified, while "fr_FR" or
  // an empty text gives English.
  return lang.starts_with("zh") ? SystemLanguage::ChineseSimplified : SystemLanguage::English;
}

SystemLanguage DeviceLanguage::systemLanguage() {
  if (OverrideSlot()) return *OverrideSlot();
  static const SystemLanguage fromEnvironment = [] {
    const char* lang = std::getenv("LANG");
    return FromLocaleName(lang ? std::string_view(lang) : std::string_view());
  }();
  return fromEnvironment;
}

void DeviceLanguage::Override(std::optional<SystemLanguage> language) { OverrideSlot() = language; }

namespace {
[[maybe_unused]] const bool kDeviceLanguageReset = StaticState::Register("DeviceLanguage", [] {
  DeviceLanguage::Override(std::nullopt);
});
}  // namespace

}  // namespace driftholm::engine
