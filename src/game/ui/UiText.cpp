/*
 * Turns a table and field name into translated text, and converts between UTF-8 and code points
 * for length counting. A lookup goes from field name to key, then from key to the language
 * manager's text. When a step fails, the caller gets the field name back, so a missing entry shows
 * up as its own name. The conversions keep no state; the only shared state is the replaceable
 * lookup.
 */
#include "game/ui/UiText.h"

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/G.h"
#include "game/core/LanguageTextData.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {

namespace {
// Walks the table's list of names and member pointers. The result points into `data`, so it lives
// no longer than that table does.
template <class T>
const std::string* FieldKey(const T& data, std::string_view field) {
  for (const auto& [name, member] : T::Fields()) {
    if (field == name) return &(data.*member);
  }
  return nullptr;
}
}  // namespace

std::string UiText::Get(std::string_view table, std::string_view field) {
  if (lookup) return lookup(table, field);
  // The manager fills the key tables when it is made, so reach it before reading them.
  LanguageManager* manager = LanguageManager::Instance();
  if (!manager) return std::string(field);
  const LanguageTextData& tables = G::dc().Ltext;
  const std::string* key = nullptr;
  if (table == "UIButtonData") key = FieldKey(tables.ButtonData, field);
  if (table == "UITextData") key = FieldKey(tables.TextData, field);
  if (table == "UIToastData") key = FieldKey(tables.ToastData, field);
  // Reached for an unknown table name as well as an unknown field, since neither sets the key.
  if (!key) {
    engine::Log::Error("no text field " + std::string(table) + "." + std::string(field));
    return std::string(field);
  }
  return manager->GetNewLanguage(*key);
}

std::u32string UiText::ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of following bytes, or -1 when it cannot start a
    // character.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t c = b;
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    if (ok && extra > 0) {
      // Keeps the lead byte's payload, then adds six bits per following byte: E2 82 AC gives 2,
      // then 0x82, then 0x20AC.
      c = b & (0x3F >> extra);
      for (int k = 1; k <= extra && ok; ++k) {
        auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        ok = (n & 0xC0) == 0x80;
        c = (c << 6) | (n & 0x3F);
      }
    }
    if (!ok) {
      // A broken byte stands for itself rather than swallowing what follows.
      out.push_back(U'\uFFFD');
      // Moves on by one byte only, so a valid character right after a cut-off sequence is still
      // read.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string UiText::ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

int UiText::Utf16Length(std::string_view utf8) {
  int n = 0;
  // A broken byte counts as one, because it was decoded to U+FFFD.
  for (char32_t c : ToUtf32(utf8)) n += c >= 0x10000 ? 2 : 1;
  return n;
}

namespace {
// Exists for its side effect at program start: resetting the static state also drops a test's
// lookup.
[[maybe_unused]] const bool kUiTextReset = engine::StaticState::Register("UiText", &UiText::ResetStatics);
}  // namespace

}  // namespace driftholm
