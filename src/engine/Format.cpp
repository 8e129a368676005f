/*
 * Writes numbers as text under a format string, fills numbered placeholders and parses numbers,
 * without regard to the locale. The fixed, general and pattern writers work on a `Digits` value,
 * significant digits with a decimal scale, so rounding happens in decimal. An empty format gives
 * the default text, a letter with optional precision selects a standard form, and other formats
 * are walked twice as a pattern, first to count places and then to write. An unsupported standard
 * form is logged and falls back to the default text. The parsers trim blanks, demand that the
 * whole text be a number and leave the output alone on failure.
 */
#include "engine/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Log.h"

namespace driftholm::engine {
namespace {

// Significant digits a float or double brings to a pattern or to "F"/"N": the last of them is the
// one the game's texts are rounded on.
constexpr int kFloatPatternDigits = 7;
// Fifteen digits hide binary noise: 0.1 + 0.2, printed in full as 0.30000000000000004, becomes the
// single digit 3 with scale 0.
constexpr int kDoublePatternDigits = 15;
// The shortest text switches to an exponent beyond this many integer digits.
constexpr int kFloatPlainDigits = 9;
constexpr int kDoublePlainDigits = 17;
constexpr int kMaxPrecision = 99;

// A decimal number as significant digits: value = 0.d[0]d[1]...d[count-1] x 10^scale.
// count 0 is zero.
struct Digits {
  // Not null-terminated; `count` marks the end. The longest contents are the 20 digits of a 64-bit
  // integer.
  char d[48];
  int count = 0;
  // 123.45 is held as 12345 with scale 3, and 0.05 as 5 with scale -1.
  int scale = 0;
  bool negative = false;

  // Places outside the stored digits read as zero, so the writers can ask for any place: 1200 is
  // stored as 12 with scale 4, and its last two places come from here.
  char At(int i) const { return (i >= 0 && i < count) ? d[i] : '0'; }
  bool IsZero() const { return count == 0; }
};

// The scale alone fixes the magnitude, so dropping the zeros leaves the value unchanged. If no
// digit is left, the number has become zero.
void StripTrailingZeros(Digits& x) {
  while (x.count > 0 && x.d[x.count - 1] == '0') --x.count;
}

Digits FromUnsigned(bool negative, std::uint64_t magnitude) {
  Digits x;
  x.negative = negative;
  if (magnitude == 0) return x;
  auto result = std::to_chars(x.d, x.d + sizeof x.d, magnitude);
  x.count = static_cast<int>(result.ptr - x.d);
  // Set before the zeros are stripped: 1200 must keep scale 4 when its digits shrink to 12.
  x.scale = x.count;
  StripTrailingZeros(x);
  return x;
}

// precision 0 asks for the shortest digits that read back as `value`.
template <typename T>
Digits FromFloating(T value, int precision) {
  // The value must be finite, which FloatingText ensures by handling NaN and infinities first;
  // their text has no digits to take apart.
  Digits x;
  x.negative = std::signbit(value);
  // Negative zero keeps its sign flag, but the writers leave the sign off a zero.
  if (value == 0) return x;
  char buf[64];
  // In scientific form the precision counts only the digits after the point, hence precision - 1
  // for the total wanted.
  auto result = precision > 0
                    ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                    precision - 1)
                    : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const char* p = buf;
  const char* end = result.ptr;
  if (*p == '-') ++p;
  x.d[x.count++] = *p++;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p != 'e') x.d[x.count++] = *p++;
  }
  int exponent = 0;
  if (p < end && *p == 'e') {
    ++p;
    // from_chars does not accept a leading plus sign.
    if (p < end && *p == '+') ++p;
    std::from_chars(p, end, exponent);
  }
  // Scientific form has one digit before the point and `Digits` has none: 1.2345e+02 gets scale 3.
  x.scale = exponent + 1;
  StripTrailingZeros(x);
  return x;
}

// The pattern digits of a float (7 significant) for magnitudes from 1e-5 to 1e7, the range of the
// game's texts, without a general conversion: the float times a power of ten up to 10^12 is exact
// in a double (24 + 28 bits), so rounding that product rounds the float's exact value, as the
// general conversion does. False outside that range.
bool FastFloatDigits(float value, Digits& x) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
                                       1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  const double a = std::fabs(static_cast<double>(value));
  // Written as a negated test so that NaN fails it too. Zero is also turned away and takes the
  // general route.
  if (!(a >= 1e-5 && a < 1e7)) return false;
  // 10^(e-1) for e = -4 .. 7
  static constexpr double kLower[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                      1e1,  1e2,  1e3,  1e4,  1e5,  1e6};
  int e = 7;  // 10^(e-1) <= a < 10^e
  while (e > -4 && a < kLower[e + 4]) --e;
  // Shifts the value so that seven digits stand before the point: 12.34 has e = 2 and becomes
  // 1234000.
  const double y = a * kPowers[7 - e];
  // Negative powers of ten are not exact in binary, so a value next to a boundary may be given the
  // wrong e; it then goes to the general conversion.
  if (y < 1e6 || y >= 1e7) return false;
  double rounded = std::floor(y);
  const double rest = y - rounded;
  // An exact half goes to the even neighbour.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  auto digits = static_cast<std::uint32_t>(rounded);
  x.negative = std::signbit(value);
  x.scale = e;
  // Rounding up to 10000000 leaves eight digits; a tenth of that with the scale raised by one is
  // the same value.
  if (digits >= 10000000u) {
    digits /= 10;
    x.scale += 1;
  }
  for (int i = 6; i >= 0; --i) {
    x.d[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  x.count = 7;
  StripTrailingZeros(x);
  return true;
}

template <typename T>
Digits PatternDigits(T value) {
  if constexpr (std::is_same_v<T, float>) {
    Digits x;
    if (FastFloatDigits(value, x)) return x;
    return FromFloating(value, kFloatPatternDigits);
  } else {
    return FromFloating(value, kDoublePatternDigits);
  }
}

// Keeps the first `keep` significant digits, rounding the rest half away from zero.
void RoundAt(Digits& x, int keep) {
  if (keep >= x.count) return;
  // The cut lies at least one place above the first digit, so the value is less than half a unit
  // there and becomes zero. With keep 0 the first digit still decides: 0.7 to no decimals becomes
  // 1.
  if (keep < 0) {
    x.count = 0;
    return;
  }
  const bool up = x.d[keep] >= '5';
  x.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && x.d[i] == '9') --i;
    // All kept digits were nines, or none was kept. 9.96 to one decimal keeps 99, which carries
    // into a single 1 with scale 2, that is 10.
    if (i < 0) {
      x.d[0] = '1';
      x.count = 1;
      x.scale += 1;
    } else {
      x.d[i] += 1;
      // The nines after this digit turned into zeros, so they are cut off.
      x.count = i + 1;
    }
  }
  StripTrailingZeros(x);
}

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // The exponent has at least two digits, as in E+05 or E-10.
  if (magnitude < 10) out += '0';
  char buf[8];
  auto result = std::to_chars(buf, buf + sizeof buf, magnitude);
  out.append(buf, result.ptr);
}

// Default text of a float or double from its shortest digits.
std::string GeneralText(const Digits& x, int plainDigits) {
  if (x.IsZero()) return "0";
  std::string out;
  if (x.negative) out += '-';
  // 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4 and becomes 1E-05. At the
  // upper end a float of one billion has scale 10 and becomes 1E+09.
  if (x.scale > plainDigits || x.scale < -3) {
    out += x.d[0];
    if (x.count > 1) {
      out += '.';
      out.append(x.d + 1, x.d + x.count);
    }
    AppendExponent(out, x.scale - 1);
  } else if (x.scale <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-x.scale), '0');
    out.append(x.d, x.d + x.count);
  } else {
    // Runs to the scale, not the digit count, so the stripped zeros of 1200 are written again.
    for (int i = 0; i < x.scale; ++i) out += x.At(i);
    if (x.count > x.scale) {
      out += '.';
      out.append(x.d + x.scale, x.d + x.count);
    }
  }
  return out;
}

// Integer digits of x (no leading zeros), padded with zeros to at least minDigits.
std::string IntegerDigits(const Digits& x, int minDigits) {
  std::string digits;
  // A value below one has no integer digits. With minDigits 0 the result is then empty, which lets
  // the pattern "#.##" show 0.5 as .5.
  const int length = std::max(x.scale, 0);
  if (length < minDigits) digits.append(static_cast<std::size_t>(minDigits - length), '0');
  for (int i = 0; i < length; ++i) digits += x.At(i);
  return digits;
}

void AppendGrouped(std::string& out, const std::string& digits, bool grouping) {
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[i];
    const std::size_t position = n - 1 - i;  // 0 is the units digit
    // In 1234567 the commas follow the digits at positions 6 and 3, giving 1,234,567.
    if (grouping && position > 0 && position % 3 == 0) out += ',';
  }
}

// "F" and "N": fixed decimals, with group separators for "N".
std::string FixedText(Digits x, int decimals, bool grouping) {
  // 1234.567 to two decimals keeps 4 + 2 digits and becomes 1234.57.
  RoundAt(x, x.scale + decimals);
  std::string out;
  // Tested after rounding, so -0.001 to two decimals prints 0.00 without a sign.
  if (x.negative && !x.IsZero()) out += '-';
  AppendGrouped(out, IntegerDigits(x, 1), grouping);
  if (decimals > 0) {
    out += '.';
    // For 0.05 the index starts at -1, which reads as zero, and then reaches the stored 5.
    for (int j = 0; j < decimals; ++j) out += x.At(x.scale + j);
  }
  return out;
}

struct Standard {
  char letter = 0;      // upper case
  int precision = -1;   // -1 when not given
};

// A standard format is one letter and up to two digits of precision; anything else is a pattern.
bool ParseStandard(std::string_view format, Standard& standard) {
  if (format.empty()) return false;
  const char c = format[0];
  // A letter followed only by digits is taken as a standard form even when no such form exists, so
  // "x00" is refused by the callers rather than used as a pattern.
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  int precision = 0;
  for (std::size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') return false;
    // Stops at 100, one above the largest allowed precision, so a long run of digits cannot
    // overflow and the callers can still see that it is too large.
    precision = std::min(precision * 10 + (format[i] - '0'), kMaxPrecision + 1);
  }
  standard.letter = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  // "F" and "F0" differ: the first leaves the choice to the caller, which uses two decimals, and
  // the second asks for none.
  standard.precision = format.size() > 1 ? precision : -1;
  return true;
}

void LogBadFormat(std::string_view format, std::string_view why) {
  std::string line = "Format: ";
  line += why;
  line += " \"";
  line += format;
  line += '"';
  Log::Error(line);
}

// A custom pattern, read once per call.
struct Pattern {
  int intPlaces = 0;     // digit places before the decimal point
  int firstZero = -1;    // index of the first '0' among them
  int decPlaces = 0;     // digit places after the decimal point
  int lastDecZero = -1;  // index of the last '0' among them
  bool grouping = false;
};

bool IsPlace(char c) { return c == '0' || c == '#'; }

// Calls visit(kind, text) for each element of the pattern in order: 'd' a digit place ('0'/'#'),
// '.' the decimal point, ',' a comma, 'l' literal text.
template <typename Visit>
void WalkPattern(std::string_view pattern, Visit&& visit) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (IsPlace(c)) {
      visit('d', pattern.substr(i, 1));
      ++i;
    } else if (c == '.' || c == ',') {
      visit(c, pattern.substr(i, 1));
      ++i;
    } else if (c == '\'' || c == '"') {
      const std::size_t close = pattern.find(c, i + 1);
      // A quote that is not closed makes the rest of the pattern literal.
      const std::size_t stop = close == std::string_view::npos ? pattern.size() : close;
      visit('l', pattern.substr(i + 1, stop - i - 1));
      i = close == std::string_view::npos ? pattern.size() : close + 1;
    } else if (c == '\\') {
      // A backslash at the very end writes nothing.
      if (i + 1 < pattern.size()) visit('l', pattern.substr(i + 1, 1));
      i += 2;
    } else {
      visit('l', pattern.substr(i, 1));
      ++i;
    }
  }
}

Pattern ReadPattern(std::string_view text) {
  Pattern p;
  bool afterPoint = false;
  bool commaPending = false;
  WalkPattern(text, [&](char kind, std::string_view part) {
    if (kind == '.') {
      afterPoint = true;
    } else if (kind == ',') {
      // A comma takes effect only once another integer place follows it, so "#,##0" groups and
      // "0," does not.
      if (!afterPoint && p.intPlaces > 0) commaPending = true;
    } else if (kind == 'd') {
      if (afterPoint) {
        if (part[0] == '0') p.lastDecZero = p.decPlaces;
        ++p.decPlaces;
      } else {
        if (commaPending) p.grouping = true;
        if (part[0] == '0' && p.firstZero < 0) p.firstZero = p.intPlaces;
        ++p.intPlaces;
      }
    }
  });
  return p;
}

std::string PatternText(Digits x, std::string_view text) {
  const Pattern p = ReadPattern(text);
  RoundAt(x, x.scale + p.decPlaces);

  // From the first '0' on, every integer place must show a digit, '#' places included: "#0##"
  // needs three, so 7 becomes 007.
  const int minInt = p.firstZero >= 0 ? p.intPlaces - p.firstZero : 0;
  const std::string integer = IntegerDigits(x, minInt);
  std::string fraction;
  for (int j = 0; j < p.decPlaces; ++j) fraction += x.At(x.scale + j);
  // Zeros are trimmed back only as far as the last '0' place: "0.0#" shows 1.5 as 1.5 and 2 as
  // 2.0.
  const std::size_t minDec = static_cast<std::size_t>(p.lastDecZero + 1);
  while (fraction.size() > minDec && fraction.back() == '0') fraction.pop_back();

  std::string out;
  if (x.negative && !x.IsZero()) out += '-';
  const int length = static_cast<int>(integer.size());
  // The position must be below `length`; the callers check that or loop from length - 1 down.
  auto emitDigit = [&](int position) {  // position from the right, 0 = units
    out += integer[static_cast<std::size_t>(length - 1 - position)];
    if (p.grouping && position > 0 && position % 3 == 0) out += ',';
  };
  int intIndex = 0;
  int decIndex = 0;
  bool afterPoint = false;
  WalkPattern(text, [&](char kind, std::string_view part) {
    if (kind == 'l') {
      out += part;
    } else if (kind == '.') {
      // Only the first point counts; later ones write nothing.
      if (afterPoint) return;
      // Without integer places the number is still written before the point, so ".00" shows 12.5
      // as 12.50.
      if (p.intPlaces == 0) {
        for (int k = length - 1; k >= 0; --k) emitDigit(k);
      }
      afterPoint = true;
      // The point goes away with the last decimal: "0.##" shows 3 as 3.
      if (!fraction.empty()) out += '.';
    } else if (kind == 'd') {
      if (afterPoint) {
        if (decIndex < static_cast<int>(fraction.size())) out += fraction[static_cast<std::size_t>(decIndex)];
        ++decIndex;
        return;
      }
      const int position = p.intPlaces - 1 - intIndex;
      // Literals between the places stay in position: with "0-00" the number 1234 writes 12 at the
      // first place, then the dash, then 34.
      if (intIndex == 0) {
        // The first place takes every digit the pattern has no place for.
        for (int k = length - 1; k >= position; --k) emitDigit(k);
      } else if (position < length) {
        emitDigit(position);
      }
      ++intIndex;
    }
  });
  // A pattern without a decimal point still shows the integer digits when it has no digit place.
  if (p.intPlaces == 0 && !afterPoint) {
    for (int k = length - 1; k >= 0; --k) emitDigit(k);
  }
  return out;
}

template <typename T>
std::string FloatingText(T value, std::string_view format) {
  constexpr bool isFloat = std::is_same_v<T, float>;
  constexpr int plainDigits = isFloat ? kFloatPlainDigits : kDoublePlainDigits;
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (format.empty()) return GeneralText(FromFloating(value, 0), plainDigits);

  Standard standard;
  if (ParseStandard(format, standard)) {
    if (standard.precision > kMaxPrecision) {
      LogBadFormat(format, "precision too large in");
      return GeneralText(FromFloating(value, 0), plainDigits);
    }
    switch (standard.letter) {
      case 'F':
      case 'N':
        // A missing precision means two decimals.
        return FixedText(PatternDigits(value),
                         standard.precision < 0 ? 2 : standard.precision, standard.letter == 'N');
      case 'G':
        // "G" is supported only without a precision; "G5" leaves the switch, is logged and gets
        // the default text.
        if (standard.precision < 0) return GeneralText(FromFloating(value, 0), plainDigits);
        break;
      default:
        break;
    }
    LogBadFormat(format, "unsupported format for a fractional number:");
    return GeneralText(FromFloating(value, 0), plainDigits);
  }
  return PatternText(PatternDigits(value), format);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal form and reports whether the value is below one in magnitude
// (its first significant digit sits after the point, exponent included).
bool CheckDecimal(std::string_view s, bool& belowOne) {
  // This check comes before from_chars because that also accepts words such as "inf" and "nan",
  // and because it reports too large and too small values with the same error code. `belowOne`
  // tells the two apart.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t intDigits = 0;
  std::size_t leadingZeros = 0;
  bool seenNonZero = false;
  std::size_t fracZerosBeforeFirst = 0;
  while (i < s.size() && IsDigit(s[i])) {
    if (s[i] != '0') seenNonZero = true;
    if (!seenNonZero) ++leadingZeros;
    ++intDigits;
    ++i;
  }
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      if (!seenNonZero) {
        if (s[i] != '0') seenNonZero = true;
        else ++fracZerosBeforeFirst;
      }
      ++fracDigits;
      ++i;
    }
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, a lone "." does not.
  if (intDigits + fracDigits == 0) return false;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i])) return false;
    while (i < s.size() && IsDigit(s[i])) {
      // The cap keeps a very long exponent from overflowing and is still far outside the range of
      // a double.
      exponent = std::min(exponent * 10 + (s[i] - '0'), 100000000LL);
      ++i;
    }
    if (negative) exponent = -exponent;
  }
  if (i != s.size()) return false;
  // Decimal position of the first significant digit: 1 for 1.x, 0 for 0.x, -1 for 0.0x ...
  const long long integerSignificant = static_cast<long long>(intDigits - leadingZeros);
  // For 0.05e3 there is one zero after the point, so the position is -1 + 3 = 2: the value is 50,
  // not below one.
  const long long position = integerSignificant > 0
                                 ? integerSignificant + exponent
                                 : -static_cast<long long>(fracZerosBeforeFirst) + exponent;
  belowOne = position <= 0;
  return true;
}

template <typename T>
bool ParseFloating(std::string_view text, T& out) {
  std::string_view s = Trim(text);
  bool belowOne = false;
  if (!CheckDecimal(s, belowOne)) return false;
  const bool negative = !s.empty() && s[0] == '-';
  // Only the plus sign is removed, since from_chars reads a minus but not a plus.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  T value{};
  auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // A value too small to hold is accepted as a zero of the same sign, and one too large is
    // refused: as a double, "1e-400" reads as 0 and "1e400" fails.
    if (!belowOne) return false;
    out = negative ? -T(0) : T(0);
    return true;
  }
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return false;
  if (std::isinf(value)) return false;
  out = value;
  return true;
}

}  // namespace

namespace detail {

std::string IntegerText(bool negative, std::uint64_t magnitude, std::string_view format) {
  if (magnitude == 0) negative = false;
  Standard standard;
  const bool isStandard = ParseStandard(format, standard);
  if (format.empty() || (isStandard && standard.letter == 'G' && standard.precision < 0)) {
    // Holds a sign and the 20 digits of the largest magnitude.
    char buf[24];
    char* p = buf;
    if (negative) *p++ = '-';
    auto result = std::to_chars(p, buf + sizeof buf, magnitude);
    return std::string(buf, result.ptr);
  }
  if (!isStandard) return PatternText(FromUnsigned(negative, magnitude), format);
  if (standard.precision > kMaxPrecision) {
    LogBadFormat(format, "precision too large in");
    // The empty format takes the short route above, so the recursion ends after one step.
    return IntegerText(negative, magnitude, {});
  }
  switch (standard.letter) {
    case 'D': {
      char buf[24];
      auto result = std::to_chars(buf, buf + sizeof buf, magnitude);
      const std::size_t length = static_cast<std::size_t>(result.ptr - buf);
      // The width counts digits only, not the sign: -5 with "D3" gives -005.
      const std::size_t width = standard.precision < 0 ? 0 : static_cast<std::size_t>(standard.precision);
      std::string out;
      if (negative) out += '-';
      if (length < width) out.append(width - length, '0');
      out.append(buf, length);
      return out;
    }
    case 'F':
    case 'N':
      return FixedText(FromUnsigned(negative, magnitude),
                       standard.precision < 0 ? 2 : standard.precision, standard.letter == 'N');
    default:
      LogBadFormat(format, "unsupported format for a whole number:");
      return IntegerText(negative, magnitude, {});
  }
}

}  // namespace detail

std::string ToText(float value) { return FloatingText(value, {}); }
std::string ToText(double value) { return FloatingText(value, {}); }
std::string ToText(float value, std::string_view format) { return FloatingText(value, format); }
std::string ToText(double value, std::string_view format) { return FloatingText(value, format); }

double RoundToEven(double value, int decimals) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // From 2^53, about 9.0e15, a double has no fraction, so values this large have nothing to round.
  // The limit also keeps the scaled product far from overflow.
  if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
  // A `decimals` outside 0 to 15 is moved to the nearer end, which keeps the index inside the
  // table.
  const double power = kPowers[std::clamp(decimals, 0, 15)];
  const double scaled = value * power;
  const double floor = std::floor(scaled);
  const double rest = scaled - floor;
  double rounded = floor;
  // 2.5 goes to 2 and 3.5 to 4. The floor makes negatives work alike: -2.5 has floor -3 and rest
  // 0.5, and goes to -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  return rounded / power;
}

bool ParseInt64(std::string_view text, std::int64_t& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::uint64_t magnitude = 0;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;  // |INT64_MIN|
  for (char c : s) {
    if (!IsDigit(c)) return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the magnitude cannot pass 2^63 or wrap around.
    if (magnitude > (kLimit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // 2^63 itself is valid only with a minus sign.
  if (!negative && magnitude == kLimit) return false;
  // Negated as unsigned, because 2^63 has no positive signed counterpart to negate.
  out = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                 : static_cast<std::int64_t>(magnitude);
  return true;
}

bool ParseInt(std::string_view text, int& out) {
  std::int64_t wide = 0;
  if (!ParseInt64(text, wide)) return false;
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(wide);
  return true;
}

bool ParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }

std::string FormatArg::Text(std::string_view format) const {
  switch (kind_) {
    case Kind::Integer: return detail::IntegerText(negative_, magnitude_, format);
    case Kind::Float: return ToText(float_, format);
    case Kind::Double: return ToText(double_, format);
    // Text is returned as it is; a format given for it has no effect.
    case Kind::Text: return std::string(text_);
  }
  return {};
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '{') {
      if (i + 1 < format.size() && format[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      // The first closing brace ends the placeholder, even one inside quotes, so a format within
      // it cannot contain that character.
      const std::size_t close = format.find('}', i + 1);
      if (close == std::string_view::npos) {
        LogBadFormat(format, "unclosed placeholder in");
        // The rest is copied unchanged, with no further placeholders filled.
        out += format.substr(i);
        break;
      }
      const std::string_view placeholder = format.substr(i, close - i + 1);
      const std::string_view inner = format.substr(i + 1, close - i - 1);
      // "{0:0.00}" splits into index 0 and format "0.00". Only the first colon separates, so later
      // ones belong to the format.
      const std::size_t colon = inner.find(':');
      const std::string_view indexText = Trim(inner.substr(0, colon));
      const std::string_view spec =
          colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
      std::size_t index = 0;
      // Six digits at most, so the index cannot overflow while it is read.
      bool valid = !indexText.empty() && indexText.size() <= 6;
      for (char d : indexText) {
        if (!IsDigit(d)) valid = false;
        else index = index * 10 + static_cast<std::size_t>(d - '0');
      }
      if (!valid) {
        LogBadFormat(format, "bad placeholder in");
        // A placeholder that cannot be filled stays visible in the result, and the scan goes on
        // after it.
        out += placeholder;
      } else if (index >= args.size()) {
        LogBadFormat(format, "argument index out of range in");
        out += placeholder;
      } else {
        out += args[index].Text(spec);
      }
      i = close + 1;
    } else if (c == '}') {
      // A doubled closing brace gives one brace; a single one is logged but written too.
      if (i + 1 < format.size() && format[i + 1] == '}') {
        i += 2;
      } else {
        LogBadFormat(format, "unmatched '}' in");
        ++i;
      }
      out += '}';
    } else {
      // Copies everything up to the next brace in one piece.
      const std::size_t next = format.find_first_of("{}", i);
      const std::size_t stop = next == std::string_view::npos ? format.size() : next;
      out += format.substr(i, stop - i);
      i = stop;
    }
  }
  return out;
}

}  // namespace driftholm::engine
