#pragma once
// The player-facing text of a key-table field (table "UIToastData", field "Toast_NO_WOOD"), as the
// widgets need it: the field's key in the wallet's key tables, translated by the language manager.
// A test may answer through `lookup` instead.
#include <functional>
#include <string>
#include <string_view>

namespace driftholm {

struct UiText {
  using Lookup = std::function<std::string(std::string_view table, std::string_view field)>;
  inline static Lookup lookup;

  static std::string Get(std::string_view table, std::string_view field);
  // Length as the UI counts characters: UTF-16 units (a character beyond the basic plane is two).
  static int Utf16Length(std::string_view utf8);
  static std::u32string ToUtf32(std::string_view utf8);
  static std::string ToUtf8(std::u32string_view text);
  static void ResetStatics() { lookup = nullptr; }
};

}  // namespace driftholm
