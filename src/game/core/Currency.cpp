/*
 * Keeps an amount as groups of three digits: index 0 holds thousandths, index 1 units, and each
 * further index counts a thousand times more. Numbers and digit texts are added through AddAt,
 * which carries upward at once; float products, saved groups and Adjust gather raw 64-bit groups
 * that StoreWide normalises. Both leave the lower groups in 0 to 999 and let the top group run up
 * to kTopGroupMax, where the amount sticks. The suffix table and groupCount_ are shared by the
 * amounts and must change together. DisplayText builds the short suffixed texts, GetValueNumber
 * the full decimal one.
 */
#include "game/core/Currency.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/StaticState.h"

namespace driftholm {
namespace {

using engine::Log;

// The largest finite float lies just below 2^128, so a finite, non-negative float fits this type.
// The __extension__ mark keeps pedantic builds from warning about the non-standard integer.
__extension__ typedef unsigned __int128 Uint128;

// The two groups DisplayText writes by rules of their own. They are found once, when the table is
// made, so that writing an amount compares no label texts.
enum GroupKind : char { kOtherGroup = 0, kUnitsGroup = 1, kThousandsGroup = 2 };

struct UnitTable {
  std::vector<std::string> labels;
  std::array<char, Currency::kMaxGroups> kind{};
};

// Takes at most kMaxGroups labels, because kind has just that many slots; SetUnit checks the
// length before it calls this.
UnitTable MakeTable(const std::vector<std::string>& labels) {
  UnitTable table;
  table.labels = labels;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i] == "1") table.kind[i] = kUnitsGroup;
    else if (labels[i] == "K") table.kind[i] = kThousandsGroup;
  }
  return table;
}

const std::vector<std::string>& DefaultLabels() {
  static const std::vector<std::string> labels = {".1", "1",  "K",  "M",  "B",
                                                  "T",  "AA", "BB", "CC", "DD"};
  return labels;
}

UnitTable& Table() {
  static UnitTable table = MakeTable(DefaultLabels());
  return table;
}

// Returns -1 for an unknown label. The match is exact, so "k" does not find "K".
int IndexOfLabel(std::string_view label) {
  const auto& labels = Table().labels;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i] == label) return static_cast<int>(i);
  }
  return -1;
}

void LogNegative() { Log::Warning("金额参数为负"); }
void LogNotFinite() { Log::Error("Currency: an amount or factor that is not a finite number was refused"); }

void AppendInt(std::string& out, std::int64_t number) {
  char buf[24];
  auto result = std::to_chars(buf, buf + sizeof buf, number);
  out.append(buf, result.ptr);
}

// A group below the first one written, as three digits ("D3").
void AppendThreeDigits(std::string& out, std::int32_t group) {
  // Padding keeps the place value: 7 below a 12 must read 12007, not 127. A group outside 0 to 999
  // goes to the general formatter, since the digit arithmetic holds for three digits only.
  if (group >= 0 && group < 1000) {
    out += static_cast<char>('0' + group / 100);
    out += static_cast<char>('0' + group / 10 % 10);
    out += static_cast<char>('0' + group % 10);
  } else {
    out += engine::ToText(group, "D3");
  }
}

// "0.##" of thousandths x 0.001 as a float: the texts of the fraction below a group, worked out once.
const std::string& FractionText(std::int32_t thousandths) {
  static const std::array<std::string, 1000> texts = [] {
    std::array<std::string, 1000> all;
    for (int k = 0; k < 1000; ++k) all[static_cast<std::size_t>(k)] = engine::ToText(static_cast<float>(k) * 0.001f, "0.##");
    return all;
  }();
  return texts[static_cast<std::size_t>(std::clamp(thousandths, 0, 999))];
}

// The text without its first character: the leading 0 of "0.34", or all of "1".
std::string_view CutFirst(const std::string& text) {
  return text.empty() ? std::string_view() : std::string_view(text).substr(1);
}

// Half of the signed 64-bit range, which leaves room to add a carry to a clamped group without
// overflow.
constexpr std::int64_t kWideClamp = std::int64_t{1} << 62;

std::int64_t ClampWide(std::int64_t v) { return std::clamp(v, -kWideClamp, kWideClamp); }

// acc x 1000 + group, held within +-2^62 (far beyond what the top group keeps anyway).
std::int64_t ShiftIn(std::int64_t acc, std::int64_t group) {
  // Tested before multiplying, so acc * 1000 stays within 2^62 and adding a group clamped to 2^62
  // still fits in 64 bits.
  if (acc > kWideClamp / 1000) return kWideClamp;
  if (acc < -kWideClamp / 1000) return -kWideClamp;
  return ClampWide(acc * 1000 + ClampWide(group));
}

enum class DisplayMode { Text, Omit, AllOmit };

// Walks down to the highest group that is not empty and writes it with at most the one group below
// it. With 12 in K and 340 in units, Text gives "12.34", the split and "K", Omit gives "12.34K"
// and AllOmit gives "12K". The units group returns even when it is 0, so the walk ends there.
std::string DisplayText(const Currency& amount, DisplayMode mode, std::string_view split) {
  const UnitTable& table = Table();
  for (int i = Currency::GroupCount() - 1; i > 0; --i) {
    const std::int32_t group = amount.Group(i);
    if (table.kind[static_cast<std::size_t>(i)] == kUnitsGroup) {
      std::string out;
      // The fraction of units appears in Text mode only: 5 units and 250 thousandths give "5.25".
      // Units above 999 occur only when the table ends at units, and are then written whole.
      if (mode == DisplayMode::Text && amount.Group(0) != 0 && group <= 999) {
        return engine::ToText(static_cast<float>(amount.Group(0)) * 0.001f + static_cast<float>(group),
                              "0.##");
      }
      AppendInt(out, group);
      return out;
    }
    if (group < 1) continue;
    const std::int32_t below = amount.Group(i - 1);
    std::string out;
    if (table.kind[static_cast<std::size_t>(i)] == kThousandsGroup && group <= 9) {
      AppendInt(out, std::int64_t{group} * 1000 + below);  // 1000 to 9999 show whole
      return out;
    }
    AppendInt(out, group);
    if (mode != DisplayMode::AllOmit) {
      // Less than 10 thousandths is under one hundredth and would show nothing in two decimals.
      // CutFirst drops the leading 0, so "0.34" joins the 12 as "12.34".
      if (below >= 10) out += CutFirst(FractionText(below));
      if (mode == DisplayMode::Text) out += split;
    }
    out += table.labels[static_cast<std::size_t>(i)];
    return out;
  }
  return "0";
}

}  // namespace

// ---- the suffix table ----

const std::vector<std::string>& Currency::unit() { return Table().labels; }

// The second label must be "1" because whole numbers are added at index 1 and read back from
// there. Amounts that already exist are not converted: their groups keep their indexes and are
// read under the new labels.
bool Currency::SetUnit(const std::vector<std::string>& labels) {
  if (labels.size() < 2 || labels.size() > static_cast<std::size_t>(kMaxGroups) || labels[1] != "1") {
    Log::Error(engine::Format("Currency: a unit table needs 2 to {0} labels with \"1\" second; the current table stays",
                              kMaxGroups));
    return false;
  }
  Table() = MakeTable(labels);
  groupCount_ = static_cast<int>(labels.size());
  return true;
}

void Currency::ResetUnit() {
  Table() = MakeTable(DefaultLabels());
  groupCount_ = static_cast<int>(DefaultLabels().size());
}

// ---- construction ----

Currency::Currency(int amount) { Add(amount); }
Currency::Currency(float amount) { Add(amount); }
Currency::Currency(int amount, std::string_view amountUnit) { Add(amount, amountUnit); }
Currency::Currency(float amount, std::string_view amountUnit) { Add(amount, amountUnit); }

Currency::Currency(const char* intStr)
    : Currency(intStr != nullptr ? std::string_view(intStr) : std::string_view()) {}

// Reads a whole number of any length without overflowing an int. "1234567890" adds 234567890 at
// index 1, which spreads over units, K and M, and then 1 at index 4, the B group of the default
// table. An empty text is zero, and a chunk that does not parse ends the reading with the lower
// chunks already added.
Currency::Currency(std::string_view intStr) {
  if (intStr.empty()) return;
  std::string_view text = intStr;
  int index = 1;
  // Nine digits at a time from the end: each chunk lands three groups above the previous one.
  while (text.size() > 9) {
    int number = 0;
    if (!engine::ParseInt(text.substr(text.size() - 9), number)) {
      Log::Error("存在非帧数字符 " + std::string(text));
      return;
    }
    AddChunk(number, index);
    text.remove_suffix(9);
    index += 3;
  }
  int number = 0;
  if (engine::ParseInt(text, number)) {
    AddChunk(number, index);
  } else {
    // Also reported for the last chunk, so a broken amount in a configuration text shows up.
    Log::Error("存在非帧数字符 " + std::string(text));
  }
}

// Reads a number and its label apart, so "12.5@K" with split "@" is 12 in K and 500 in units.
// Without the split in the text the number counts as units, which fits GetValueText, as it writes
// no split for amounts without a suffix. Anything after a second split is ignored, and an unknown
// label leaves the amount zero.
Currency::Currency(std::string_view amountUnit, std::string_view split) {
  if (split.empty()) return;
  std::string_view number = amountUnit;
  std::string_view label = "1";
  const std::size_t at = amountUnit.find(split);
  if (at != std::string_view::npos) {
    number = amountUnit.substr(0, at);
    const std::string_view rest = amountUnit.substr(at + split.size());
    label = rest.substr(0, rest.find(split));
  }
  float amount = 0;
  if (!engine::ParseFloat(number, amount)) amount = 0;
  Add(amount, label);
}

Currency Currency::FromGroups(std::span<const std::int64_t> groups) {
  Currency out;
  FromGroupsChecked(groups, out);
  return out;
}

// Returns false when the groups come out negative, in which case out is zero. Groups may be out of
// range or more numerous than the table, since StoreWide sorts that out.
bool Currency::FromGroupsChecked(std::span<const std::int64_t> groups, Currency& out) {
  std::int64_t wide[kMaxGroups] = {};
  const std::size_t inline_ = std::min(groups.size(), static_cast<std::size_t>(kMaxGroups));
  for (std::size_t i = 0; i < inline_; ++i) wide[i] = ClampWide(groups[i]);
  if (groups.size() > static_cast<std::size_t>(kMaxGroups)) {
    std::int64_t above = 0;
    // Folds from the highest group down to the last slot itself, so a 5 one place above a 2 in the
    // last slot becomes 5002 there and no value is lost by cutting the list.
    for (std::size_t k = groups.size(); k-- > static_cast<std::size_t>(kMaxGroups - 1);) {
      above = ShiftIn(above, groups[k]);
    }
    wide[kMaxGroups - 1] = above;
  }
  return out.StoreWide(wide);
}

// ---- normalisation ----

bool Currency::StoreWide(const std::int64_t* wide) {
  const int top = groupCount_ - 1;
  std::int64_t w[kMaxGroups];
  std::copy(wide, wide + kMaxGroups, w);
  // Groups beyond the table belong to the top group, which is never carried.
  bool beyond = false;
  for (int k = top + 1; k < kMaxGroups; ++k) beyond = beyond || w[k] != 0;
  if (beyond) {
    std::int64_t above = 0;
    for (int k = kMaxGroups - 1; k > top; --k) above = ShiftIn(above, w[k]);
    w[top] = ShiftIn(above, w[top]);
  }
  for (int i = 0; i < top; ++i) {
    if (w[i] >= 0 && w[i] < 1000) continue;
    const std::int64_t v = ClampWide(w[i]);
    std::int64_t carry = v / 1000;
    std::int64_t rest = v % 1000;
    // Division rounds toward zero, so a negative rest borrows one from the next group: -250
    // thousandths under 3 units become 750 under 2.
    if (rest < 0) {
      rest += 1000;
      carry -= 1;
    }
    w[i] = rest;
    w[i + 1] = ClampWide(w[i + 1]) + carry;
  }
  // Cleared before the sign test, so a refused amount is left at zero and unused slots hold
  // nothing.
  value = {};
  if (w[top] < 0) {
    Log::Error("Currency: an amount came out negative and was set to zero");
    return false;
  }
  for (int i = 0; i < top; ++i) value[i] = static_cast<std::int32_t>(w[i]);
  if (w[top] > kTopGroupMax) {
    SaturateTop();
  } else {
    value[top] = static_cast<std::int32_t>(w[top]);
  }
  return true;
}

// Brings groups that were written directly back into range; a negative total ends as zero.
void Currency::Adjust() {
  std::int64_t wide[kMaxGroups];
  std::copy(value.begin(), value.end(), wide);
  StoreWide(wide);
}

// Fills the lower groups with 999 as well, so a saturated amount is the largest one that can be
// held and compares no lower than another.
void Currency::SaturateTop() {
  const int top = groupCount_ - 1;
  for (int i = 0; i < top; ++i) value[i] = 999;
  value[top] = kTopGroupMax;
  Log::Error("Currency: the top group is full; the amount stays at its largest value");
}

// Adds a number of any size at one group and carries upward: 1500 added to 700 units makes 2200,
// which leaves 200 units and adds 2 to K. It relies on the groups being in range already, since
// they are read as unsigned.
void Currency::AddAt(int index, std::uint64_t amount) {
  if (amount == 0) return;
  const int top = groupCount_ - 1;
  std::uint64_t carry = amount;
  int i = index;
  for (; i < top && carry != 0; ++i) {
    const std::uint64_t sum = static_cast<std::uint64_t>(value[i]) + carry;
    value[i] = static_cast<std::int32_t>(sum % 1000);
    carry = sum / 1000;
  }
  if (carry == 0) return;
  // An index beyond the table counts thousands of the top group.
  constexpr std::uint64_t kTopMax = static_cast<std::uint64_t>(kTopGroupMax);
  // Each step down multiplies by 1000, and the loop stops as soon as the value exceeds the top's
  // limit, so the product cannot overflow and the next test saturates.
  for (; i > top && carry <= kTopMax; --i) carry *= 1000;
  // Compares with the room that is left instead of adding first, so the 32-bit top group cannot
  // overflow.
  if (carry > kTopMax - static_cast<std::uint64_t>(value[top])) {
    SaturateTop();
  } else {
    value[top] += static_cast<std::int32_t>(carry);
  }
}

// `wholeAmount` is a whole, non-negative float; beyond 64 bits it is split into groups first.
void Currency::AddFloatAt(int index, float wholeAmount) {
  // The limit is just below 2^63, so the conversion to 64 bits is defined.
  if (wholeAmount < 9.2e18f) {
    AddAt(index, static_cast<std::uint64_t>(wholeAmount));
    return;
  }
  Uint128 big = static_cast<Uint128>(wholeAmount);
  for (int k = index; big != 0; ++k) {
    AddAt(k, static_cast<std::uint64_t>(big % 1000));
    big /= 1000;
  }
}

// ---- adding and using ----

void Currency::Add(int amount) {
  if (amount < 0) {
    LogNegative();
    return;
  }
  AddAt(1, static_cast<std::uint64_t>(amount));
}

void Currency::Add(float amount) {
  // Less than one thousandth cannot be stored and is dropped, negative or not, without a message.
  // NaN fails both comparisons and is caught by the next test.
  if (amount == 0 || std::fabs(amount) < 0.001f) return;
  if (!std::isfinite(amount)) {
    LogNotFinite();
    return;
  }
  if (amount < 0) {
    LogNegative();
    return;
  }
  const float whole = std::trunc(amount);
  const float fraction = amount - whole;
  // Cut to whole thousandths, not rounded: 1.25 adds 250 at index 0 and 1 at index 1.
  AddAt(0, static_cast<std::uint64_t>(fraction * 1000.0f));
  AddFloatAt(1, whole);
}

// Zero succeeds before the label is looked up, so an unknown unit is reported only for a positive
// amount.
bool Currency::Add(int amount, std::string_view amountUnit) {
  if (amount == 0) return true;
  if (amount < 0) {
    LogNegative();
    return false;
  }
  const int index = IndexOfLabel(amountUnit);
  if (index < 0) {
    Log::Warning("单位错误 amountUnit=" + std::string(amountUnit));
    return false;
  }
  AddAt(index, static_cast<std::uint64_t>(amount));
  return true;
}

bool Currency::Add(float amount, std::string_view amountUnit) {
  if (!std::isfinite(amount)) {
    LogNotFinite();
    return false;
  }
  if (amount < 0) {
    LogNegative();
    return false;
  }
  const int index = IndexOfLabel(amountUnit);
  if (index < 0) {
    Log::Warning("单位错误");
    return false;
  }
  const float whole = std::trunc(amount);
  AddFloatAt(index, whole);
  // The fraction spreads into the lower groups, three digits each, while anything is left.
  float fraction = amount - whole;
  // For 1.5 in K the whole 1 is already in K, and the fraction becomes 500 units here.
  for (int i = index - 1; i >= 0 && fraction >= 0.001f; --i) {
    fraction = fraction * 1000.0f;
    const float digits = std::trunc(fraction);
    AddAt(i, static_cast<std::uint64_t>(digits));
    fraction = fraction - digits;
  }
  return true;
}

// A chunk can hold nine digits, and AddAt spreads them over three groups from this index. Indexes
// below the table's end go through the label, the others straight to AddAt.
bool Currency::AddChunk(int amount, int index) {
  if (index < groupCount_) return Add(amount, unit()[static_cast<std::size_t>(index)]);
  // More digits than the table has groups: they count in the top group.
  if (amount < 0) {
    LogNegative();
    return false;
  }
  AddAt(index, static_cast<std::uint64_t>(amount));
  return true;
}

bool Currency::Use(int amount) {
  if (amount < 0) {
    LogNegative();
    return false;
  }
  return Use(Currency(amount));
}

bool Currency::Use(float amount) {
  if (!std::isfinite(amount)) {
    LogNotFinite();
    return false;
  }
  if (amount < 0) {
    LogNegative();
    return false;
  }
  // The conversion cuts the cost to whole thousandths, so a cost below 0.001 is used as zero.
  return Use(Currency(amount));
}

// ---- values and texts ----

bool Currency::MaxInt() const {
  std::int64_t integer = 0;
  for (int i = groupCount_ - 1; i >= 1; --i) {
    integer = integer * 1000 + value[i];
    if (integer > std::numeric_limits<int>::max()) return true;
  }
  return false;
}

bool Currency::MaxFloat() const {
  double thousandths = 0;
  for (int i = groupCount_ - 1; i >= 0; --i) thousandths = thousandths * 1000.0 + value[i];
  return thousandths / 1000.0 > static_cast<double>(std::numeric_limits<float>::max());
}

// An amount too large for an int gives 0 and an error, so a caller that must tell this from an
// empty amount asks MaxInt first. Thousandths are cut off.
int Currency::GetValueInt() const {
  if (MaxInt()) {
    Log::Error("货币转化成int失败！ value:" + GetValueNumber());
    return 0;
  }
  std::int64_t integer = 0;
  for (int i = groupCount_ - 1; i >= 1; --i) integer = integer * 1000 + value[i];
  return static_cast<int>(integer);
}

float Currency::GetValueFloat() const {
  // A whole amount below 10^15 is exact in 64 bits, and its conversion rounds as reading its
  // digits back would: no text is needed for the amounts of every resource change.
  // Only the groups up to the highest non-zero one are read.
  if (value[0] == 0) {
    const int top = HighestGroup();
    std::int64_t whole = 0;
    // Groups 1 to 5 hold fifteen digits, which is the 10^15 limit. The range test on each group
    // sends a top group above 999 to the text path instead.
    bool small = top <= 5;
    for (int i = top; i >= 1 && small; --i) {
      const std::int32_t g = value[static_cast<std::size_t>(i)];
      small = g >= 0 && g <= 999;
      whole = whole * 1000 + g;
    }
    if (small) return static_cast<float>(whole);
  }
  // Read back from the decimal text, so the float is the one the texts stand for.
  const std::string text = GetValueNumber();
  float number = 0;
  if (engine::ParseFloat(text, number)) return number;
  Log::Error("货币转化成float失败！ value:" + text);
  return 0;
}

std::string Currency::GetValueIntNumber() const {
  std::string text;
  for (int i = groupCount_ - 1; i >= 1; --i) {
    if (text.empty()) {
      if (value[i] != 0) AppendInt(text, value[i]);
    } else {
      AppendThreeDigits(text, value[i]);
    }
  }
  return text.empty() ? "0" : text;
}

// Writes the highest group that is not empty as it is and pads those below: 12 in K, 7 units and
// 340 thousandths give "12007.34". The fraction has at most two decimals, and an amount below one
// keeps its leading 0.
std::string Currency::GetValueNumber() const {
  std::string text;
  for (int i = groupCount_ - 1; i >= 1; --i) {
    if (text.empty()) {
      if (value[i] != 0) AppendInt(text, value[i]);
    } else {
      AppendThreeDigits(text, value[i]);
    }
  }
  if (value[0] > 0) {
    const std::string& fraction = FractionText(value[0]);
    if (text.empty()) text = fraction;
    else text += CutFirst(fraction);
  }
  return text.empty() ? "0" : text;
}

std::string Currency::GetValueText(std::string_view split) const {
  return DisplayText(*this, DisplayMode::Text, split);
}

// Leaves out the fraction of units as well as the split: 5 units and 250 thousandths give "5",
// where GetValueText gives "5.25".
std::string Currency::GetValueOmit() const { return DisplayText(*this, DisplayMode::Omit, {}); }

std::string Currency::GetValueAllOmit() const {
  return DisplayText(*this, DisplayMode::AllOmit, {});
}

std::string Currency::DebugValue() const {
  std::string text;
  const auto& labels = unit();
  for (int i = 0; i < groupCount_; ++i) {
    text += engine::Format("[{0} : {1}]", labels[static_cast<std::size_t>(i)], value[i]);
  }
  return text;
}

// ---- arithmetic between amounts ----

Currency operator*(const Currency& a, int multiplier) {
  if (multiplier < 0) {
    LogNegative();
    return Currency();
  }
  // Every product fits 64 bits (a 32-bit group times a 32-bit multiplier, plus a carry).
  const int top = Currency::groupCount_ - 1;
  const std::int64_t factor = multiplier;
  Currency product;
  std::int64_t carry = 0;
  for (int i = 0; i < top; ++i) {
    const std::int64_t part = a.value[i] * factor + carry;
    carry = part / 1000;
    product.value[i] = static_cast<std::int32_t>(part - carry * 1000);
  }
  const std::int64_t topPart = a.value[top] * factor + carry;
  if (topPart > Currency::kTopGroupMax) {
    product.SaturateTop();
  } else {
    product.value[top] = static_cast<std::int32_t>(topPart);
  }
  return product;
}

Currency operator*(const Currency& a, float multiplier) {
  if (!std::isfinite(multiplier)) {
    LogNotFinite();
    return Currency();
  }
  if (multiplier < 0) {
    LogNegative();
    return Currency();
  }
  // Contributions are summed per group in 64 bits and carried once at the end; only a part
  // too large for that row goes through the exact split.
  constexpr float kWideLimit = 1e17f;
  Currency product;
  std::int64_t wide[Currency::kMaxGroups] = {};
  for (int i = Currency::groupCount_ - 1; i >= 0; --i) {
    if (a.value[i] == 0) continue;
    float part = static_cast<float>(a.value[i]) * multiplier;
    if (!std::isfinite(part)) {
      product.SaturateTop();
      return product;
    }
    const float whole = std::trunc(part);
    if (whole < kWideLimit) {
      wide[i] += static_cast<std::int64_t>(whole);
    } else {
      product.AddFloatAt(i, whole);
    }
    // Each lower group takes the next three digits of the same product, in single precision.
    for (int j = i - 1; j >= 0; --j) {
      // Takes the digits the group above had to cut off: 1 in K times 1.5 leaves 1 in K, and 1.5 *
      // 1000 modulo 1000 puts 500 in units.
      part = std::fmod(part * 1000.0f, 1000.0f);
      if (!std::isfinite(part)) break;  // far beyond a float's digits: nothing left below
      wide[j] += static_cast<std::int64_t>(part);
    }
  }
  // StoreWide overwrites its target, so the rows need an amount of their own; storing them in
  // product would erase the parts added there directly.
  Currency rest;
  rest.StoreWide(wide);
  product.Add(rest);
  return product;
}

// The difference without its sign. Ordering the two first means the smaller is taken from the
// larger, and the arguments can come in either order.
Currency Currency::GetDistanceValue(const Currency& c1, const Currency& c2) {
  const int order = c1.CompareTo(c2);
  if (order == 0) return Currency();
  Currency distance(order > 0 ? c1 : c2);
  distance.SubtractGroups(order > 0 ? c2 : c1);
  return distance;
}

// 12504 and 10250 show as 12.5K and 10.25K, so the result is "2250" and not the exact 2254. The
// "@" lets the constructor part number and label again.
std::string Currency::GetDistanceValueText(const Currency& c1, const Currency& c2) {
  // Between the shown values, not the exact amounts.
  const Currency shown1(c1.GetValueText("@"), "@");
  const Currency shown2(c2.GetValueText("@"), "@");
  return GetDistanceValue(shown1, shown2).GetValueText("");
}

// Compares only the highest `accuracy` groups, counted from the larger amount, because the common
// scale cancels out: 3 in K against 1 in K and 500 units with accuracy 2 is 3000 / 1500 = 2. If
// only the second sum is zero the result is the largest float, and a first sum of zero gives 0, as
// does an accuracy of zero or less.
float Currency::GetRatio(const Currency& c1, const Currency& c2, int accuracy) {
  const int topIndex = groupCount_ - 1;
  auto highest = [topIndex](const Currency& c) {
    for (int i = topIndex; i >= 0; --i) {
      if (c.value[i] > 0) return i;
    }
    return topIndex;
  };
  const int hi = std::max(highest(c1), highest(c2));
  int lo = hi - accuracy;
  if (lo < 0) lo = -1;
  if (hi <= lo) return 0;
  float s1 = 0;
  float s2 = 0;
  for (int i = hi; i > lo; --i) {
    s1 = s1 * 1000.0f + static_cast<float>(c1.value[i]);
    s2 = s2 * 1000.0f + static_cast<float>(c2.value[i]);
  }
  if (s2 == 0 && s1 != 0) return std::numeric_limits<float>::max();
  if (s1 == 0 || s2 == 0) return 0;
  return s1 / s2;
}

// ---- saved form ----

void to_json(nlohmann::json& j, const Currency& currency) {
  nlohmann::json groups = nlohmann::json::array();
  for (int i = 0; i < Currency::GroupCount(); ++i) groups.push_back(currency.Group(i));
  j = nlohmann::json{{"value", std::move(groups)}};
}

// The amount is reset first, so no earlier value survives a failed read. A null, or an object
// without "value", is a sound zero; false means something was there that could not be taken as it
// stood.
bool TryReadCurrency(const nlohmann::json& j, Currency& currency) {
  currency = Currency();
  if (j.is_null()) return true;
  if (!j.is_object()) {
    Log::Error("Currency: a saved amount is not an object; read as zero");
    return false;
  }
  const auto it = j.find("value");
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    Log::Error("Currency: the groups of a saved amount are not a list; read as zero");
    return false;
  }
  std::vector<std::int64_t> groups;
  groups.reserve(it->size());
  bool sound = true;
  for (const auto& element : *it) {
    std::int64_t group = 0;
    // Asked first because is_number_integer is also true for unsigned numbers, and one above the
    // signed range would turn negative when read as signed.
    if (element.is_number_unsigned()) {
      const auto wide = element.get<std::uint64_t>();
      group = wide > static_cast<std::uint64_t>(kWideClamp) ? kWideClamp : static_cast<std::int64_t>(wide);
    } else if (element.is_number_integer()) {
      group = element.get<std::int64_t>();
    } else {
      sound = false;
    }
    // A group that is not a whole number still takes its place as 0, or the groups after it would
    // slide down and shrink a thousandfold.
    groups.push_back(group);
  }
  if (!sound) Log::Error("Currency: a saved amount has groups that are not whole numbers; they read as 0");
  if (!Currency::FromGroupsChecked(groups, currency)) sound = false;
  return sound;
}

// Drops the verdict, so a caller that must know whether the saved amount was sound uses
// TryReadCurrency.
void from_json(const nlohmann::json& j, Currency& currency) { TryReadCurrency(j, currency); }

namespace {
// The suffix table is static and would otherwise carry a changed set of labels past a reset.
[[maybe_unused]] const bool kCurrencyReset = engine::StaticState::Register("Currency", &Currency::ResetUnit);
}  // namespace

}  // namespace driftholm
