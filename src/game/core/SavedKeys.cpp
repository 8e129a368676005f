/*
 * Holds one program-wide list of key families and decides from it whether a downloaded item may be
 * stored. Registering replaces or appends a family and raises a counter; a lookup tries the key
 * against the patterns of the families, and the download check puts the ones that match through
 * its rules in turn. The pointers Find returns lead into the list itself, so they must not be kept
 * across a Register or Unregister.
 */
#include "game/core/SavedKeys.h"

#include <charconv>
#include <cmath>

namespace driftholm {

void RegisterCoreSavedKeys();

namespace {

std::vector<SavedKeyFamily>& Families() {
  // Never destroyed: registrations live as long as the program, also through its exit.
  static auto* families = new std::vector<SavedKeyFamily>;
  // The core's own keys are there before anyone asks.
  static bool coreRegistered = false;
  if (!coreRegistered) {
    // Set before the call: a Register made inside RegisterCoreSavedKeys comes back through
    // Families(), and with the flag still false it would recurse without end.
    coreRegistered = true;
    RegisterCoreSavedKeys();
  }
  return *families;
}

unsigned g_generation = 0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Matches by recursion with backtracking: a placeholder takes one character, tries the rest of the
// pattern, then takes one more. With "{s}_{n}" and "a_1_22", "{s}" as "a" fails because "_22" is
// left over, and "{s}" as "a_1" succeeds with "{n}" as "22".
bool MatchFrom(std::string_view pattern, std::string_view key) {
  if (pattern.empty()) return key.empty();
  if (pattern.starts_with("{n}") || pattern.starts_with("{s}")) {
    const bool digits = pattern[1] == 'n';
    const std::string_view rest = pattern.substr(3);
    std::size_t n = 0;
    while (n < key.size() && (digits ? IsDigit(key[n]) : IsNameChar(key[n]))) {
      // Raised before the rest is tried, so a placeholder cannot be empty: "MissionSave_{n}" does
      // not fit "MissionSave_".
      ++n;
      if (MatchFrom(rest, key.substr(n))) return true;
    }
    return false;
  }
  return !key.empty() && key.front() == pattern.front() && MatchFrom(pattern.substr(1), key.substr(1));
}

const char* TypeText(engine::PrefType type) { return engine::ToString(type); }

bool ParseWhole(std::string_view text, long long& out) {
  if (text.empty()) return false;
  // from_chars takes a minus sign but no plus, so a leading plus is removed first. Text left over,
  // as in "5x", or a number too large for long long makes the parse fail.
  if (text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

unsigned SavedKeys::Generation() {
  // Makes sure the core families are registered before the counter is read, so that the first
  // answer already includes them.
  Families();
  return g_generation;
}

void SavedKeys::Register(SavedKeyFamily family) {
  auto& families = Families();
  ++g_generation;
  for (auto& f : families) {
    if (f.name == family.name) {
      // Replaced in place, so the family keeps its position and thus its turn in Find and
      // CheckDownload.
      f = std::move(family);
      return;
    }
  }
  families.push_back(std::move(family));
}

void SavedKeys::Protect(std::string name, std::vector<std::string> patterns) {
  // No type and no check are needed, because CheckDownload refuses a protected key before it looks
  // at either.
  Register({std::move(name), std::move(patterns), engine::PrefType::None, KeyTravel::Protected, nullptr});
}

void SavedKeys::Unregister(std::string_view name) {
  // Raised even when no family has the name; callers then only drop answers they could have kept.
  ++g_generation;
  std::erase_if(Families(), [name](const SavedKeyFamily& f) { return f.name == name; });
}

bool SavedKeys::Matches(std::string_view pattern, std::string_view key) { return MatchFrom(pattern, key); }

std::vector<const SavedKeyFamily*> SavedKeys::Find(std::string_view key) {
  std::vector<const SavedKeyFamily*> found;
  for (const auto& f : Families()) {
    for (const auto& p : f.patterns) {
      if (Matches(p, key)) {
        found.push_back(&f);
        // One fitting pattern is enough; going on could list the same family twice.
        break;
      }
    }
  }
  return found;
}

bool SavedKeys::IsProtected(std::string_view key) {
  for (const SavedKeyFamily* f : Find(key))
    if (f->travel == KeyTravel::Protected) return true;
  return false;
}

std::string SavedKeys::CheckDownload(std::string_view key, std::string_view type, std::string_view value) {
  const auto families = Find(key);
  if (families.empty()) return "it is no key the game saves, so no key it uploads";
  // Protection is looked for across all the families first, so one protected claim outweighs an
  // uploaded one, whatever their order. Local comes last, so a local key with a bad value is
  // refused for its value.
  for (const SavedKeyFamily* f : families) {
    if (f->travel == KeyTravel::Protected) {
      return "it is a protected key (" + f->name + "): a pending reward, a once-only mark or an owned product";
    }
  }
  for (const SavedKeyFamily* f : families) {
    if (f->type != engine::PrefType::None && type != TypeText(f->type)) {
      return "the game keeps it (" + f->name + ") as " + TypeText(f->type) + ", not " + std::string(type);
    }
    if (f->check) {
      if (std::string why = f->check(key, value); !why.empty()) return f->name + ": " + why;
    }
  }
  for (const SavedKeyFamily* f : families) {
    if (f->travel == KeyTravel::Local) return "the game never uploads it (" + f->name + ")";
  }
  return {};
}

// Both bounds are included: IntRange(0, 10) accepts "10" and answers "11 lies outside 0..10" for
// "11".
SavedValueCheck SavedKeys::IntRange(long long lo, long long hi) {
  return [lo, hi](std::string_view, std::string_view value) -> std::string {
    long long v = 0;
    if (!ParseWhole(value, v)) return "not a whole number";
    if (v < lo || v > hi) return std::to_string(v) + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi);
    return {};
  };
}

SavedValueCheck SavedKeys::FloatRange(double lo, double hi) {
  return [lo, hi](std::string_view, std::string_view value) -> std::string {
    float v = 0;
    if (value.empty()) return "not a number";
    if (value.front() == '+') value.remove_prefix(1);
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // from_chars also reads "inf" and "nan", which isfinite turns away here.
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v)) return "not a number";
    if (v < lo || v > hi) return std::string(value) + " lies outside its bounds";
    return {};
  };
}

// Looks at the characters and converts nothing, so an amount of 30 digits passes although it would
// overflow IntRange's parse. A sign is refused, even in "+5".
SavedValueCheck SavedKeys::WholeNumberText() {
  return [](std::string_view, std::string_view value) -> std::string {
    if (value.empty()) return "empty";
    for (char c : value)
      if (!IsDigit(c)) return "not a whole number";
    return {};
  };
}

}  // namespace driftholm
