#pragma once
// The amount of any resource: wood, food, diamonds, costs, rewards, income. Amounts outgrow any
// machine integer, so an amount is a row of base-1000 digit groups: group 0 holds thousandths,
// group 1 units, group 2 thousands, group k counts 1000^(k-1). The suffix table `unit()` names the
// groups (".1", "1", "K", "M", ... by default) and fixes how many an amount has.
//
// After every change an amount is normalised: groups below the top lie in 0..999 and the top group
// holds whatever is carried into it, up to kTopGroupMax. Amounts are never negative: negative inputs
// are refused with a log line and a subtraction only happens when the amount is large enough.
//
// Currency is a value: copying copies the groups and nothing here allocates. Where several holders
// must see one amount change in place (the wallet handing out its stored amounts, a configuration
// record handing out the amount it built), the holder hands out a `Currency&` to its own amount.
//
// Arithmetic runs in 64 bits (products, carries, the integer part of a float), so results that fit
// in a 32-bit group stay exactly as before and larger ones carry into higher groups instead of
// wrapping around. The top group stops at kTopGroupMax with an error line.
#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace driftholm {

class Currency {
 public:
  // Groups an amount can hold; a suffix table longer than this is refused.
  static constexpr int kMaxGroups = 16;
  // The top group is not carried; this is as far as it goes (the largest value of a 32-bit group,
  // so saved amounts keep fitting the int groups they always had).
  static constexpr std::int32_t kTopGroupMax = 2147483647;

  // The suffix table, one label per group.
  static const std::vector<std::string>& unit();
  // Installs the table of the global configuration. A table needs 2 to kMaxGroups labels with "1"
  // (the units) second; anything else is refused with an error line and the current table stays.
  // Install it before amounts are made (the wallet is read after the global configuration): an
  // amount made under another table is brought to this one by Adjust, which reading the saved
  // form does, extending it with zero groups or folding its upper groups into the new top group.
  static bool SetUnit(const std::vector<std::string>& labels);
  // Back to ".1", "1", "K", "M", "B", "T", "AA", "BB", "CC", "DD".
  static void ResetUnit();
  // The table's length: the number of groups of every amount.
  static int GroupCount() { return groupCount_; }

  Currency() = default;
  explicit Currency(int amount);
  explicit Currency(float amount);
  Currency(int amount, std::string_view amountUnit);
  Currency(float amount, std::string_view amountUnit);
  // A decimal digit text of any length; null or empty gives zero.
  explicit Currency(std::string_view intStr);
  explicit Currency(const char* intStr);
  // A text of the form amount, split, unit label ("12.34@K" with the split "@").
  Currency(std::string_view amountUnit, std::string_view split);
  // A configuration record with an int `value` and a text `unit`; zero for a null record.
  template <typename Record>
    requires requires(const Record& record) {
      static_cast<int>(record.value);
      std::string_view(record.unit);
    }
  explicit Currency(const Record* resData) {
    if (resData != nullptr) Add(static_cast<int>(resData->value), std::string_view(resData->unit));
  }
  // Groups as saved (group 0 first), normalised; a longer row folds into the top group.
  static Currency FromGroups(std::span<const std::int64_t> groups);

  void Add(int amount);
  void Add(float amount);
  bool Add(int amount, std::string_view amountUnit);
  bool Add(float amount, std::string_view amountUnit);
  bool Add(const Currency& currency);
  bool Use(int amount);
  bool Use(float amount);
  bool Use(const Currency& currency);
  bool Enough(const Currency& currency) const { return CompareTo(currency) >= 0; }
  void Clean() { value = {}; }
  void Adjust();

  int GetValueInt() const;
  float GetValueFloat() const;
  std::string GetValueIntNumber() const;
  std::string GetValueNumber() const;
  std::string ToString() const { return GetValueNumber(); }
  std::string GetValueText(std::string_view split) const;
  std::string GetValueOmit() const;
  std::string GetValueAllOmit() const;
  bool MaxInt() const;
  bool MaxFloat() const;
  int CompareTo(const Currency& currency) const;
  std::string DebugValue() const;

  // Group `index` (0 outside the table).
  std::int32_t Group(int index) const {
    return index >= 0 && index < groupCount_ ? value[static_cast<std::size_t>(index)] : 0;
  }

  static Currency GetDistanceValue(const Currency& c1, const Currency& c2);
  static std::string GetDistanceValueText(const Currency& c1, const Currency& c2);
  static float GetRatio(const Currency& c1, const Currency& c2, int accuracy);

  friend bool operator==(const Currency& a, const Currency& b) { return a.CompareTo(b) == 0; }
  friend std::strong_ordering operator<=>(const Currency& a, const Currency& b) {
    return a.CompareTo(b) <=> 0;
  }
  // Against an int: the integer part decides, thousandths ignored.
  friend bool operator==(const Currency& a, int v) { return !a.MaxInt() && a.GetValueInt() == v; }
  friend std::strong_ordering operator<=>(const Currency& a, int v) {
    return a.MaxInt() ? std::strong_ordering::greater : a.GetValueInt() <=> v;
  }
  // Against a float: through the float value.
  friend bool operator==(const Currency& a, float v) {
    return !a.MaxFloat() && a.GetValueFloat() == v;
  }
  friend std::partial_ordering operator<=>(const Currency& a, float v) {
    return a.MaxFloat() ? std::partial_ordering::greater : a.GetValueFloat() <=> v;
  }
  friend Currency operator+(const Currency& a, const Currency& b) {
    Currency sum(a);
    sum.Add(b);
    return sum;
  }
  friend Currency operator*(const Currency& a, int multiplier);
  friend Currency operator*(const Currency& a, float multiplier);

 private:
  using Groups = std::array<std::int32_t, kMaxGroups>;


  static std::uint64_t Pair(const Groups& groups, int low) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t pair;
      std::memcpy(&pair, &groups[low], sizeof pair);
      return pair;
    } else {
      return (std::uint64_t{static_cast<std::uint32_t>(groups[low + 1])} << 32) |
             static_cast<std::uint32_t>(groups[low]);
    }
  }

  // Adds a non-negative amount at group `index`, carrying upwards (into the top group when the
  // index lies beyond the table).
  void AddAt(int index, std::uint64_t amount);
  void AddFloatAt(int index, float wholeAmount);
  void SubtractGroups(const Currency& smaller);
  // Index of the highest non-zero group, -1 for zero.
  int HighestGroup() const;
  void SaturateTop();
  // Normalises `wide` (kMaxGroups groups, the last one holding everything above it) into this
  // amount; false when it came out negative and was set to zero.
  bool StoreWide(const std::int64_t* wide);
  static bool FromGroupsChecked(std::span<const std::int64_t> groups, Currency& out);
  friend bool TryReadCurrency(const nlohmann::json& j, Currency& currency);
  bool AddChunk(int amount, int index);

  static constinit inline int groupCount_ = 10;

  // The digit groups; groups at and above GroupCount() are zero (for amounts made under the
  // current table).
  Groups value{};
};

// Both amounts are normalised: groups below the top lie in 0..999, so one carry or borrow per group
// is enough. Kept inline: the wallet adds and compares on every tick.
inline int Currency::CompareTo(const Currency& currency) const {
  // Groups are never negative, so two neighbouring groups compare as one 64-bit number
  // (upper group in the high half): half the steps of a group-by-group walk.
  int i = groupCount_ - 1;
  if ((groupCount_ & 1) != 0) {
    if (value[i] != currency.value[i]) return value[i] < currency.value[i] ? -1 : 1;
    --i;
  }
  for (; i > 0; i -= 2) {
    const std::uint64_t a = Pair(value, i - 1);
    const std::uint64_t b = Pair(currency.value, i - 1);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// Both amounts are normalised, so a group sum lies in 0..1999 and a group difference in
// -1000..999: each step carries or borrows at most one. The carry is (sum + 24) >> 10 (1 from 1000
// on) and the borrow the sign bit, which keeps the chain from group to group short. Above the
// other amount's highest group only a carry or borrow can move on, which it seldom does.
inline int Currency::HighestGroup() const {
  int i = groupCount_ - 1;
  if ((groupCount_ & 1) != 0) {
    if (value[i] != 0) return i;
    --i;
  }
  for (; i > 0; i -= 2) {
    const std::uint64_t pair = Pair(value, i - 1);
    if (pair != 0) return (pair >> 32) != 0 ? i : i - 1;
  }
  return -1;
}

inline bool Currency::Add(const Currency& currency) {
  const int top = groupCount_ - 1;
  const int last = std::min(currency.HighestGroup(), top - 1);
  std::int32_t carry = 0;
  int i = 0;
  for (; i <= last; ++i) {
    const std::int32_t sum = value[i] + currency.value[i] + carry;
    carry = (sum + 24) >> 10;
    value[i] = sum - carry * 1000;
  }
  for (; carry != 0 && i < top; ++i) {
    const std::int32_t sum = value[i] + 1;
    carry = (sum + 24) >> 10;
    value[i] = sum - carry * 1000;
  }
  // The other's top group is zero unless it is its highest; a carry is left only at the top.
  const std::int64_t topSum = std::int64_t{value[top]} + currency.value[top] + carry;
  if (topSum > kTopGroupMax) {
    SaturateTop();
  } else {
    value[top] = static_cast<std::int32_t>(topSum);
  }
  return true;
}

inline void Currency::SubtractGroups(const Currency& smaller) {
  const int top = groupCount_ - 1;
  const int last = std::min(smaller.HighestGroup(), top - 1);
  std::int32_t borrow = 0;
  int i = 0;
  for (; i <= last; ++i) {
    const std::int32_t rest = value[i] - smaller.value[i] - borrow;
    borrow = static_cast<std::int32_t>(static_cast<std::uint32_t>(rest) >> 31);
    value[i] = rest + borrow * 1000;
  }
  for (; borrow != 0 && i < top; ++i) {
    const std::int32_t rest = value[i] - 1;
    borrow = static_cast<std::int32_t>(static_cast<std::uint32_t>(rest) >> 31);
    value[i] = rest + borrow * 1000;
  }
  value[top] = value[top] - smaller.value[top] - borrow;
}

inline bool Currency::Use(const Currency& currency) {
  if (!Enough(currency)) return false;
  SubtractGroups(currency);
  return true;
}

// The saved form: {"value": [group 0, group 1, ...]} over the table's length.
void to_json(nlohmann::json& j, const Currency& currency);
// Reads the saved form and normalises it: a missing row gives zero, a shorter one is extended
// with zero groups, a longer one folds into the top group. Broken groups log an error and read
// as 0; an amount that comes out negative reads as zero.
void from_json(const nlohmann::json& j, Currency& currency);
// The same, telling whether the text was sound, so a caller can keep a broken save aside.
bool TryReadCurrency(const nlohmann::json& j, Currency& currency);

}  // namespace driftholm
