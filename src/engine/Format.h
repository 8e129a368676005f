#pragma once
// Number and text formatting with the game's own conventions. Nothing here reads the C++ or the C
// locale: the decimal point is always '.', the group separator ',' and the minus sign '-'.
//
// Numbers
//   ToText(value)            default text: integers in decimal; floats and doubles as the shortest
//                            text that reads back as the same value ("1.5", "0.1", "100"), with an
//                            exponent only for very large or very small magnitudes ("1E+17", "1E-05").
//   ToText(value, format)    a standard format ("D2", "F2", "N0", "G", letter case ignored) or a
//                            custom pattern of '0' and '#' digit places, '.' and ',' ("0.##",
//                            "#0.##", "#,##0.00", "00"); other characters, quoted text and
//                            backslash escapes are copied as they stand.
//
// Rounding: patterns and "F"/"N" round halves away from zero on the value's significant digits
// (7 for a float, 15 for a double, all of them for an integer), so 0.125f shows "0.13" and 2.675
// shows "2.68" with "0.##". A result that rounds to zero has no minus sign. Where the game rounds
// halves to the even neighbour (time stamps, timer seconds, attribute value texts) the caller rounds
// with RoundToEven first and then prints.
//
// Composite texts: Format("{0}:{1:D2}", a, b) fills {index} and {index:format}; "{{" and "}}" are
// braces. A placeholder with an index outside the arguments, or a broken one, logs an error and is
// left in the text as it stands. Text arguments ignore their format.
//
// Parsing: ParseInt/ParseInt64 take an optional sign and decimal digits; ParseFloat/ParseDouble take
// an optional sign, digits with an optional '.', and an optional exponent. Blanks around the text are
// allowed, group separators are not. They return false (and leave `out` alone) on anything else and
// on a value out of range; a value too small for the type reads as zero.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace driftholm::engine {

namespace detail {
std::string IntegerText(bool negative, std::uint64_t magnitude, std::string_view format);

template <typename T>
concept FormatInteger = std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
                        !std::same_as<std::remove_cv_t<T>, char> &&
                        !std::same_as<std::remove_cv_t<T>, char8_t> &&
                        !std::same_as<std::remove_cv_t<T>, char16_t> &&
                        !std::same_as<std::remove_cv_t<T>, char32_t> &&
                        !std::same_as<std::remove_cv_t<T>, wchar_t>;

template <FormatInteger T>
constexpr std::uint64_t Magnitude(T value) {
  if constexpr (std::is_signed_v<T>) {
    // Negate in unsigned arithmetic so the most negative value has a magnitude too.
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
  } else {
    return static_cast<std::uint64_t>(value);
  }
}
}  // namespace detail

std::string ToText(float value);
std::string ToText(double value);
std::string ToText(float value, std::string_view format);
std::string ToText(double value, std::string_view format);

template <detail::FormatInteger T>
std::string ToText(T value, std::string_view format = {}) {
  bool negative = false;
  if constexpr (std::is_signed_v<T>) negative = value < 0;
  return detail::IntegerText(negative, detail::Magnitude(value), format);
}

// Rounds to `decimals` places (0 to 15), a value exactly halfway going to the even neighbour:
// RoundToEven(2.5) is 2, RoundToEven(3.5) is 4, RoundToEven(0.125, 2) is 0.12. The value is scaled
// by the power of ten first and the scaled double decides: 2.675 x 100 is 267.5 as a double, so
// RoundToEven(2.675, 2) is 2.68. Magnitudes of 1e16 and more, infinities and NaN come back unchanged.
double RoundToEven(double value, int decimals = 0);

bool ParseInt(std::string_view text, int& out);
bool ParseInt64(std::string_view text, std::int64_t& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

// One argument of a composite text. Text arguments are viewed, not copied: a FormatArg lives only
// for the Format call that it is made for.
class FormatArg {
 public:
  template <detail::FormatInteger T>
  FormatArg(T value)  // NOLINT(google-explicit-constructor): arguments convert implicitly
      : kind_(Kind::Integer), negative_(false), magnitude_(detail::Magnitude(value)) {
    if constexpr (std::is_signed_v<T>) negative_ = value < 0;
  }
  FormatArg(float value) : kind_(Kind::Float), float_(value) {}     // NOLINT
  FormatArg(double value) : kind_(Kind::Double), double_(value) {}  // NOLINT
  FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}  // NOLINT
  FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}  // NOLINT
  FormatArg(const char* value)  // NOLINT
      : kind_(Kind::Text), text_(value != nullptr ? std::string_view(value) : std::string_view()) {}
  FormatArg(bool) = delete;
  FormatArg(char) = delete;

  // The argument's text in `format` (empty for the default text).
  std::string Text(std::string_view format) const;

 private:
  enum class Kind { Integer, Float, Double, Text };
  Kind kind_;
  bool negative_ = false;
  std::uint64_t magnitude_ = 0;
  float float_ = 0;
  double double_ = 0;
  std::string_view text_;
};

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(format, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(format, list);
  }
}

}  // namespace driftholm::engine
