/*
 * Checks driftholm::Currency, an amount kept as base-1000 groups that start with thousandths,
 * where the last group also holds what exceeds the table. Most tests build amounts from explicit
 * groups, run one operation and compare the groups or the display text, with trailing zero groups
 * trimmed. Two pieces of global state run through the tests: the unit table, which sets the number
 * of groups and their labels, and the log, which shows whether an input was reported. The fixture
 * resets both before a test, and log checks inside a test depend on clearing at the right point. A
 * randomized test compares the group arithmetic with plain 128-bit integers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/Log.h"
#include "game/core/Currency.h"

using driftholm::Currency;
using driftholm::engine::Log;
using driftholm::engine::LogLevel;

namespace driftholm {
// GoogleTest finds this overload by argument-dependent lookup, so it has to live in Currency's own
// namespace. With it, a failed comparison prints labelled groups.
void PrintTo(const Currency& c, std::ostream* os) { *os << c.DebugValue(); }
}  // namespace driftholm

namespace {

// An amount from its groups, thousandths first.
Currency Amount(std::initializer_list<std::int64_t> groups) {
  return Currency::FromGroups(std::vector<std::int64_t>(groups));
}

// Trims zero groups from the top end, so zero becomes an empty vector and expectations stay short
// whatever the table size. Zeros below a used group stay: 3000 gives {0, 0, 3}.
std::vector<std::int32_t> GroupsOf(const Currency& c) {
  std::vector<std::int32_t> groups;
  for (int i = 0; i < Currency::GroupCount(); ++i) groups.push_back(c.Group(i));
  while (!groups.empty() && groups.back() == 0) groups.pop_back();
  return groups;
}

// The unit table and the log outlive a single test, so each test starts from the default table and
// an empty log. The table is reset again afterwards because ReplacedUnitTable leaves a four-label
// table behind, which would change the group count for code that runs later.
class CurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Currency::ResetUnit();
    Log::Clear();
  }
  void TearDown() override { Currency::ResetUnit(); }
};

struct DisplayCase {
  Currency amount;
  const char* text;  // GetValueText("")
};

// Pins the short display form. Below 10,000 the digits are written out; from 10,000 on, the
// highest used group is written with its label, and the group below supplies at most two decimals
// without trailing zeros. So 1,234,567 is group 3 = 1 and group 2 = 234, which shows as 1.23M.
TEST_F(CurrencyTest, DisplayTexts) {
  const DisplayCase cases[] = {
      {Amount({}), "0"},
      {Amount({500}), "0.5"},
      {Amount({250, 7}), "7.25"},
      {Amount({1, 7}), "7"},
      {Amount({125}), "0.13"},  // halves away from zero
      {Amount({0, 999}), "999"},
      {Amount({0, 0, 1}), "1000"},
      {Amount({0, 999, 9}), "9999"},
      {Amount({0, 0, 10}), "10K"},
      {Amount({0, 50, 10}), "10.05K"},
      {Amount({0, 340, 12}), "12.34K"},
      {Amount({0, 999, 12}), "12K"},  // 0.999 shows as 1, and the cut removes it
      {Amount({0, 567, 234, 1}), "1.23M"},
      {Amount({0, 0, 5, 5}), "5M"},
      {Amount({0, 0, 0, 0, 0, 1}), "1T"},
      {Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 1500}), "1500DD"},  // the top group is written whole
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.amount.GetValueText(""), c.text) << c.amount.DebugValue();
  }
  // The argument goes between the number and the label, which is what lets the text be split again
  // when it is read back.
  EXPECT_EQ(Amount({0, 340, 12}).GetValueText(" "), "12.34 K");
  EXPECT_EQ(Amount({0, 0, 10}).GetValueText("@"), "10@K");
  // GetValueOmit drops the decimals of an amount without a label but keeps those of a labelled
  // one. GetValueAllOmit drops them in both cases.
  EXPECT_EQ(Amount({250, 7}).GetValueOmit(), "7");
  EXPECT_EQ(Amount({0, 340, 12}).GetValueOmit(), "12.34K");
  EXPECT_EQ(Amount({0, 340, 12}).GetValueAllOmit(), "12K");
  EXPECT_EQ(Amount({0, 999, 9}).GetValueAllOmit(), "9999");
  EXPECT_EQ(Amount({0, 567, 234, 1}).GetValueAllOmit(), "1M");
}

TEST_F(CurrencyTest, NumberTexts) {
  struct Case {
    Currency amount;
    const char* number;
    const char* intNumber;
  };
  // The full digit form pads the groups below the top one to three digits: {0, 5, 0, 7} is 7, 000,
  // 005 and reads 7000005. The integer form leaves out the thousandths without rounding, so 0.999
  // is "1" in one column and "0" in the other.
  const Case cases[] = {
      {Amount({500, 12}), "12.5", "12"},
      {Amount({250, 0, 0, 1}), "1000000.25", "1000000"},
      {Amount({250}), "0.25", "0"},
      {Amount({}), "0", "0"},
      {Amount({0, 5, 0, 7}), "7000005", "7000005"},
      {Amount({999, 5}), "5", "5"},  // 0.999 shows as 1 and is cut behind integer digits
      {Amount({999}), "1", "0"},
      {Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 1500}), "1500000000000000000000000000", "1500000000000000000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.amount.GetValueNumber(), c.number) << c.amount.DebugValue();
    EXPECT_EQ(c.amount.ToString(), c.number);
    EXPECT_EQ(c.amount.GetValueIntNumber(), c.intNumber) << c.amount.DebugValue();
  }
  // Both values are exact in single precision, so plain equality is a fair check here.
  EXPECT_EQ(Amount({500, 12}).GetValueFloat(), 12.5f);
  EXPECT_EQ(Amount({250, 0, 0, 1}).GetValueFloat(), 1000000.25f);
  EXPECT_EQ(Currency(5).DebugValue().substr(0, 24), "[.1 : 0][1 : 5][K : 0][M");
}

// Against an int the thousandths are ignored, so 5.5 == 5 holds and 5.5 > 5 does not. Against
// another Currency or a float they count. Changing one kind of comparison to the other can
// therefore change the result.
TEST_F(CurrencyTest, ComparisonsWithIntsUseTheIntegerPart) {
  EXPECT_TRUE(Currency(10) > 9);
  EXPECT_FALSE(Amount({500, 5}) > 5);
  EXPECT_TRUE(Amount({500, 5}) == 5);
  EXPECT_TRUE(Amount({500, 5}) >= 5);
  EXPECT_TRUE(Amount({500, 5}) < 6);
  EXPECT_TRUE(5 <= Amount({500, 5}));
  EXPECT_TRUE(Amount({0, 647, 483, 147, 2}) == std::numeric_limits<int>::max());

  const Currency trillion = Amount({0, 0, 0, 0, 0, 1});  // 10^12
  // MaxInt tells that the integer part is beyond the int range. The limit is exact: 2,147,483,647
  // still compares equal to the int maximum above, while 2,147,483,648 below sets MaxInt.
  EXPECT_TRUE(trillion.MaxInt());
  EXPECT_TRUE(trillion > std::numeric_limits<int>::max());
  EXPECT_TRUE(trillion != 0);
  EXPECT_FALSE(trillion <= std::numeric_limits<int>::max());
  EXPECT_TRUE(Log::Lines().empty());  // comparing never converts an amount that does not fit
  // Unlike the comparisons, this conversion reports the failure and yields 0, so it has to come
  // after the check for an empty log.
  EXPECT_EQ(trillion.GetValueInt(), 0);
  EXPECT_TRUE(Log::Contains("货币转化成int失败！ value:1000000000000", LogLevel::Error));
  EXPECT_TRUE(Amount({0, 648, 483, 147, 2}).MaxInt());
}

TEST_F(CurrencyTest, ComparisonsBetweenAmountsAndFloats) {
  const Currency small = Amount({500, 5});
  const Currency large = Amount({0, 0, 1});
  EXPECT_TRUE(small < large);
  EXPECT_TRUE(large >= small);
  EXPECT_TRUE(small != large);
  EXPECT_TRUE(small == Amount({500, 5}));
  // CompareTo gives exactly -1, 0 or 1, and the randomized test below relies on those values, not
  // just on the sign.
  EXPECT_EQ(small.CompareTo(large), -1);
  EXPECT_EQ(large.CompareTo(small), 1);
  EXPECT_EQ(small.CompareTo(Amount({500, 5})), 0);
  EXPECT_TRUE(large.Enough(small));
  EXPECT_FALSE(small.Enough(large));
  // A top group beyond 999 still orders correctly.
  EXPECT_TRUE(Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 1500}) > Amount({0, 0, 0, 0, 0, 0, 0, 0, 999, 999}));

  EXPECT_TRUE(small == 5.5f);
  EXPECT_TRUE(small > 5.0f);
  EXPECT_TRUE(small < 5.75f);
  // NaN follows the usual float rule: it equals nothing, so == is false and != is true.
  EXPECT_FALSE(small == std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(small != std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(small.MaxFloat());
}

TEST_F(CurrencyTest, AddingAndUsing) {
  Currency amount(5);
  // A refused Use returns false and leaves the amount as it was; spending exactly the whole amount
  // is allowed and leaves zero.
  EXPECT_FALSE(amount.Use(6));
  EXPECT_EQ(GroupsOf(amount), (std::vector<std::int32_t>{0, 5}));
  EXPECT_TRUE(amount.Use(Currency(5)));
  EXPECT_EQ(GroupsOf(amount), std::vector<std::int32_t>{});

  Currency fractions;
  fractions.Add(0.999f);
  fractions.Add(0.001f);
  EXPECT_EQ(GroupsOf(fractions), (std::vector<std::int32_t>{0, 1}));

  // 2.3f is really about 2.29999995, and the digits past the thousandths are cut, not rounded, so
  // group 0 gets 299.
  EXPECT_EQ(GroupsOf(Currency(2.3f)), (std::vector<std::int32_t>{299, 2}));  // single precision
  // With a label, the fraction lands in the group below it: 1.5 K is 1 in the K group and 500 in
  // the units.
  EXPECT_EQ(GroupsOf(Currency(1.5f, "K")), (std::vector<std::int32_t>{0, 500, 1}));
  EXPECT_EQ(GroupsOf(Currency(3, "M")), (std::vector<std::int32_t>{0, 0, 0, 3}));

  Currency carry = Amount({999, 999});
  // 999.999 + 0.001 carries through two groups to 1000. Taking 0.5 then borrows back from the K
  // group and leaves 999.5.
  EXPECT_TRUE(carry.Add(Amount({1})));
  EXPECT_EQ(GroupsOf(carry), (std::vector<std::int32_t>{0, 0, 1}));
  EXPECT_TRUE(carry.Use(0.5f));
  EXPECT_EQ(GroupsOf(carry), (std::vector<std::int32_t>{500, 999}));
  EXPECT_FALSE(carry.Use(1000.0f));
  EXPECT_TRUE(carry.Use(Amount({500, 999})));
  EXPECT_EQ(GroupsOf(carry), std::vector<std::int32_t>{});

  Currency cleaned = Amount({1, 2, 3});
  cleaned.Clean();
  EXPECT_EQ(GroupsOf(cleaned), std::vector<std::int32_t>{});

  Currency tiny;
  tiny.Add(-0.0005f);  // below a thousandth: nothing, not even a log line
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(CurrencyTest, NegativeAndBrokenInputsChangeNothing) {
  Currency amount(5);
  amount.Add(-1);
  amount.Add(-1.5f);
  EXPECT_FALSE(amount.Add(-1, "K"));
  EXPECT_FALSE(amount.Add(-1.5f, "K"));
  EXPECT_FALSE(amount.Use(-1));
  EXPECT_FALSE(amount.Use(-1.5f));
  // One debug line for each of the six calls above. A negative amount is refused and does not act
  // as the opposite operation, so Add(-1) does not spend and Use(-1) does not add.
  EXPECT_EQ(Log::Count(LogLevel::Debug), 6u);
  EXPECT_TRUE(Log::Contains("金额参数为负"));

  Log::Clear();
  EXPECT_FALSE(amount.Add(2, "X"));
  EXPECT_TRUE(Log::Contains("单位错误 amountUnit=X"));
  Log::Clear();
  EXPECT_FALSE(amount.Add(2.5f, "X"));
  EXPECT_TRUE(Log::Contains("单位错误"));
  EXPECT_TRUE(amount.Add(0, "X"));  // nothing to add: no label needed

  Log::Clear();
  amount.Add(std::numeric_limits<float>::quiet_NaN());
  amount.Add(std::numeric_limits<float>::infinity());
  EXPECT_FALSE(amount.Use(std::numeric_limits<float>::infinity()));
  // NaN and infinity are logged as errors, one per call, while negative amounts are logged at
  // debug level. The amount is still the 5 it started with.
  EXPECT_EQ(Log::Count(LogLevel::Error), 3u);
  EXPECT_EQ(GroupsOf(amount), (std::vector<std::int32_t>{0, 5}));
}

TEST_F(CurrencyTest, DigitTexts) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> groups;
    bool logs;
  };
  // Digits are read from the end in chunks of three, the first chunk going to group 1, since such
  // a text has no thousandths. Reading stops at a chunk that is not all digits. In "12345678a90"
  // the first chunk is "a90", so nothing is kept; in "a1234567890" the chunks 890, 567 and 234 are
  // stored before "a1" fails.
  const Case cases[] = {
      {"", {}, false},
      {"7", {0, 7}, false},
      {"1234567890123", {0, 123, 890, 567, 234, 1}, false},
      {"000000000000000001", {0, 1}, false},
      {"999999999999999999999999999", {0, 999, 999, 999, 999, 999, 999, 999, 999, 999}, false},
      // A bad last chunk is reported as well, so a broken cost in a data file shows up.
      {"12a", {}, true},
      {"12345678a90", {}, true},
      {"a1234567890", {0, 890, 567, 234}, true},  // the chunks read before stay
  };
  for (const auto& c : cases) {
    Log::Clear();
    EXPECT_EQ(GroupsOf(Currency(c.text)), c.groups) << c.text;
    EXPECT_EQ(Log::Contains("存在非帧数字符", LogLevel::Error), c.logs) << c.text;
  }
  // The typed variable selects the constructor for C strings, where null reads as zero.
  const char* none = nullptr;
  EXPECT_EQ(GroupsOf(Currency(none)), std::vector<std::int32_t>{});
  Log::Clear();
  Currency("12345678a90");
  EXPECT_TRUE(Log::Contains("存在非帧数字符 12345678a90", LogLevel::Error));
}

TEST_F(CurrencyTest, UnitTexts) {
  struct Case {
    const char* text;
    const char* split;
    std::vector<std::int32_t> groups;
    // Null means that no line at all may be logged, at any level.
    const char* log;
  };
  // The text before the split is the number and the text after it the label; without the split in
  // the text, the whole is a plain number. An unknown label is reported, whereas a number that
  // does not parse becomes zero silently. The top label accepts numbers past 999, as 1500@DD
  // shows.
  const Case cases[] = {
      {"1.5@K", "@", {0, 500, 1}, nullptr},
      {"7", "@", {0, 7}, nullptr},
      {"12.34@K", "@", {0, 340, 12}, nullptr},
      {"2@X", "@", {}, "单位错误"},
      {"1500@DD", "@", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1500}, nullptr},
      {"x@K", "@", {}, nullptr},  // an amount that does not parse counts as 0
      {"3@M", "", {}, nullptr},   // no split text: zero
      {"3 / K", " / ", {0, 0, 3}, nullptr},
  };
  for (const auto& c : cases) {
    Log::Clear();
    EXPECT_EQ(GroupsOf(Currency(std::string_view(c.text), std::string_view(c.split))), c.groups) << c.text;
    if (c.log != nullptr) {
      EXPECT_TRUE(Log::Contains(c.log)) << c.text;
    } else {
      EXPECT_TRUE(Log::Lines().empty()) << c.text;
    }
  }
}

// Currency accepts a pointer to this local type, so its record constructor is generic and depends
// on the members value and unit. Renaming either one breaks the build.
struct TestRecord {
  int value = 0;
  std::string unit = "1";
};

TEST_F(CurrencyTest, FromConfigurationRecords) {
  const TestRecord thousands{3, "K"};
  EXPECT_EQ(GroupsOf(Currency(&thousands)), (std::vector<std::int32_t>{0, 0, 3}));
  // An empty label is not the units label: it is looked up, not found and reported, and the amount
  // becomes zero.
  const TestRecord noUnit{5, ""};
  EXPECT_EQ(GroupsOf(Currency(&noUnit)), std::vector<std::int32_t>{});
  EXPECT_TRUE(Log::Contains("单位错误 amountUnit="));
  Log::Clear();
  // A zero value gives zero without a complaint about its label, as Add(0, "X") does. A null
  // record is silent as well.
  const TestRecord zero{0, ""};
  EXPECT_EQ(GroupsOf(Currency(&zero)), std::vector<std::int32_t>{});
  const TestRecord* missing = nullptr;
  EXPECT_EQ(GroupsOf(Currency(missing)), std::vector<std::int32_t>{});
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(CurrencyTest, CopiesAreIndependentAndReferencesShare) {
  Currency stored(100);
  Currency& handedOut = stored;  // what the wallet hands out
  const Currency copy(stored);
  handedOut.Add(50);
  EXPECT_EQ(stored.GetValueInt(), 150);
  EXPECT_EQ(copy.GetValueInt(), 100);
  Currency assigned = stored;
  assigned.Add(1);
  EXPECT_EQ(stored.GetValueInt(), 150);
}

TEST_F(CurrencyTest, Arithmetic) {
  // 999.5 + 1.6 carries twice, from thousandths to units and from units to K, and gives 1001.1.
  EXPECT_EQ(GroupsOf(Amount({500, 999}) + Amount({600, 1})), (std::vector<std::int32_t>{100, 1, 1}));
  EXPECT_EQ(GroupsOf(Currency(1234) * 1000), (std::vector<std::int32_t>{0, 0, 234, 1}));
  EXPECT_EQ(GroupsOf(Amount({500, 2}) * 3), (std::vector<std::int32_t>{500, 7}));
  EXPECT_EQ(GroupsOf(Currency(5) * 1.5f), (std::vector<std::int32_t>{500, 7}));
  EXPECT_EQ(GroupsOf(Currency(1000) * 0.5f), (std::vector<std::int32_t>{0, 500}));
  EXPECT_EQ(GroupsOf(Amount({0, 0, 12}) * 0.25f), (std::vector<std::int32_t>{0, 0, 3}));
  EXPECT_EQ(GroupsOf(Currency(7) * 0), std::vector<std::int32_t>{});

  // Carries and borrows that run through many groups, into and out of the top one.
  struct Ripple {
    Currency a;
    Currency b;
    std::vector<std::int32_t> sum;
    std::vector<std::int32_t> difference;  // a - b
  };
  // In the third pair a is 1,000,001.5 and b is 999,999.6. The sum 2,000,001.1 carries up to M,
  // and the difference 1.9 empties the K and M groups.
  const Ripple ripples[] = {
      {Amount({999, 999, 999, 999, 999, 999, 999, 999, 999, 7}), Amount({1}),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, {998, 999, 999, 999, 999, 999, 999, 999, 999, 7}},
      {Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 8}), Amount({1}),
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 8}, {999, 999, 999, 999, 999, 999, 999, 999, 999, 7}},
      {Amount({500, 1, 0, 1}), Amount({600, 999, 999}), {100, 1, 0, 2}, {900, 1}},
      {Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 9}), Amount({1, 0, 0, 0, 0, 0, 0, 0, 0, 4}),
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 13}, {999, 999, 999, 999, 999, 999, 999, 999, 999, 4}},
  };
  // Add and + must agree, and so must Use and GetDistanceValue. In each pair a is at least b, so
  // Use succeeds and the distance equals a - b.
  for (const auto& r : ripples) {
    Currency sum(r.a);
    EXPECT_TRUE(sum.Add(r.b));
    EXPECT_EQ(GroupsOf(sum), r.sum) << r.a.DebugValue();
    EXPECT_EQ(GroupsOf(r.a + r.b), r.sum) << r.a.DebugValue();
    Currency rest(r.a);
    EXPECT_TRUE(rest.Use(r.b));
    EXPECT_EQ(GroupsOf(rest), r.difference) << r.a.DebugValue();
    EXPECT_EQ(GroupsOf(Currency::GetDistanceValue(r.b, r.a)), r.difference) << r.a.DebugValue();
  }

  // The distance is absolute, so swapping the arguments gives the same result.
  EXPECT_EQ(GroupsOf(Currency::GetDistanceValue(Currency(3), Amount({500, 10}))),
            (std::vector<std::int32_t>{500, 7}));
  EXPECT_EQ(GroupsOf(Currency::GetDistanceValue(Amount({500, 10}), Currency(3))),
            (std::vector<std::int32_t>{500, 7}));
  EXPECT_EQ(GroupsOf(Currency::GetDistanceValue(Currency(3), Currency(3))), std::vector<std::int32_t>{});
  // Between the shown values: 12,999 shows as 12K.
  EXPECT_EQ(Currency::GetDistanceValueText(Amount({0, 340, 12}), Currency(1000)), "11.34K");
  // The exact difference would be 12,499, but the text works from 12K as displayed: 12,000 - 500 =
  // 11,500.
  EXPECT_EQ(Currency::GetDistanceValueText(Amount({0, 999, 12}), Currency(500)), "11.5K");

  Log::Clear();
  EXPECT_EQ(GroupsOf(Currency(5) * -2), std::vector<std::int32_t>{});
  EXPECT_EQ(GroupsOf(Currency(5) * -2.0f), std::vector<std::int32_t>{});
  EXPECT_EQ(GroupsOf(Currency(5) * std::numeric_limits<float>::quiet_NaN()), std::vector<std::int32_t>{});
  // A negative or NaN factor gives zero and one debug line, for int and float factors alike.
  EXPECT_EQ(Log::Count(LogLevel::Debug), 3u);
}

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type. Its range
// is ample: ten groups stay below 10^30 thousandths, and a factor below 2^20 brings that to about
// 10^36, against a limit near 3.4 x 10^38.
__extension__ typedef unsigned __int128 Wide;

// Thousandths as one whole number, and back (the top group takes what is left).
Wide ToWide(const Currency& c) {
  Wide total = 0;
  // Runs from the top group down, so each step shifts what was gathered by one group: {500, 5}
  // becomes 5 * 1000 + 500 = 5500.
  for (int i = Currency::GroupCount() - 1; i >= 0; --i) total = total * 1000 + static_cast<Wide>(c.Group(i));
  return total;
}

std::vector<std::int32_t> WideGroups(Wide total) {
  std::vector<std::int64_t> groups;
  for (int i = 0; i < Currency::GroupCount() - 1; ++i) {
    groups.push_back(static_cast<std::int64_t>(total % 1000));
    total /= 1000;
  }
  // The rest is stored without % 1000, because the top group may exceed 999. Going through
  // FromGroups and GroupsOf trims this side in the same way as the result it is compared with.
  groups.push_back(static_cast<std::int64_t>(total));
  return GroupsOf(Currency::FromGroups(groups));
}

TEST_F(CurrencyTest, AgreesWithWholeNumberArithmetic) {
  // The fixed seed makes a failure repeatable, provided the order of the draws below stays the
  // same.
  std::mt19937_64 random(20240611);
  auto amount = [&random] {
    // Mostly small amounts, sometimes huge ones, with runs of 999 and 0 to test the carries.
    std::vector<std::int64_t> groups(10, 0);
    const int used = static_cast<int>(random() % 11);
    for (int i = 0; i < used; ++i) {
      // A quarter of the groups become 999, a quarter 0 and the rest random. Uniform draws alone
      // would rarely give the long runs in which a carry or borrow passes through many groups.
      const auto roll = random() % 4;
      groups[static_cast<std::size_t>(i)] =
          roll == 0 ? 999 : roll == 1 ? 0 : static_cast<std::int64_t>(random() % 1000);
    }
    if (used == 10) groups[9] = static_cast<std::int64_t>(random() % 1000);
    return Currency::FromGroups(groups);
  };
  // ASSERT instead of EXPECT ends the test at the first mismatch, so one broken carry does not
  // print thousands of failures.
  for (int round = 0; round < 3000; ++round) {
    const Currency a = amount();
    const Currency b = amount();
    const Wide wa = ToWide(a);
    const Wide wb = ToWide(b);
    ASSERT_EQ(GroupsOf(a + b), WideGroups(wa + wb)) << a.DebugValue() << " + " << b.DebugValue();
    ASSERT_EQ(a.CompareTo(b), wa < wb ? -1 : wa > wb ? 1 : 0) << a.DebugValue() << " ? " << b.DebugValue();
    ASSERT_EQ(GroupsOf(Currency::GetDistanceValue(a, b)), WideGroups(wa > wb ? wa - wb : wb - wa));
    Currency rest(a);
    ASSERT_EQ(rest.Use(b), wa >= wb);
    // When b is larger, Use has to fail and leave every group of a intact, with no half-finished
    // borrow.
    ASSERT_EQ(GroupsOf(rest), WideGroups(wa >= wb ? wa - wb : wa));
    // A factor below 2^20 keeps the top group under about 1.05 x 10^9, inside the 32-bit range
    // that Group returns.
    const int factor = static_cast<int>(random() % (1 << 20));
    ASSERT_EQ(GroupsOf(a * factor), WideGroups(wa * static_cast<Wide>(factor))) << a.DebugValue() << " x " << factor;
  }
}

TEST_F(CurrencyTest, WideIntermediatesStopTheOverflow) {
  // 999 x 3,000,000 leaves the 32-bit range inside one group.
  EXPECT_EQ((Currency(999) * 3000000).GetValueIntNumber(), "2997000000");
  EXPECT_EQ((Currency("999999999999") * 2000000000).GetValueIntNumber(), "1999999999998000000000");
  EXPECT_EQ((Currency(std::numeric_limits<int>::max()) * std::numeric_limits<int>::max()).GetValueIntNumber(),
            "4611686014132420609");
  // The float product keeps the float's own rounding, but no longer wraps around.
  EXPECT_EQ((Currency(999) * 3e6f).GetValueIntNumber(), "2996999936");
  EXPECT_EQ(Currency(3e9f).GetValueIntNumber(), "3000000000");
  EXPECT_EQ(Currency(1e20f).GetValueIntNumber(), "100000002004087734272");
  EXPECT_EQ(Currency(1e20f, "K").GetValueIntNumber(), "100000002004087734272000");
  Currency big(std::numeric_limits<int>::max());
  big.Add(std::numeric_limits<int>::max());
  EXPECT_EQ(big.GetValueIntNumber(), "4294967294");
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(CurrencyTest, TheTopGroupStopsAtItsLimit) {
  Currency full = Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, Currency::kTopGroupMax});
  // Add still returns true when the sum is cut to the limit; the error line is the sign that
  // something was lost. The group below is filled with 999, although both inputs had 0 there, so
  // the result stays at the upper end of the range.
  EXPECT_TRUE(full.Add(Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 1})));
  EXPECT_EQ(full.Group(9), Currency::kTopGroupMax);
  EXPECT_EQ(full.Group(8), 999);
  EXPECT_TRUE(Log::Contains("top group", LogLevel::Error));
  Log::Clear();
  // Multiplication stops at the same limit for int and float factors, without wrapping around.
  const Currency product = Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 5}) * std::numeric_limits<int>::max();
  EXPECT_EQ(product.Group(9), Currency::kTopGroupMax);
  const Currency floatProduct = Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 5}) * 3e38f;
  EXPECT_EQ(floatProduct.Group(9), Currency::kTopGroupMax);
  EXPECT_TRUE(Log::Contains("top group", LogLevel::Error));
  // Groups beyond the table fold into the top group instead of being dropped.
  EXPECT_EQ(Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}).Group(9), 2000000);
}

TEST_F(CurrencyTest, Ratios) {
  // The third argument says how many groups count, from the top one down. With two groups 1500 /
  // 3000 is 0.5, with one group 2.5M / 1M becomes 2 / 1, and with none the ratio is 0. For a zero
  // divisor two groups cover 9 and 8 and miss the 5 in group 1, while ten groups reach 1500 and
  // give the largest float.
  EXPECT_EQ(Currency::GetRatio(Currency(1500), Currency(3000), 2), 0.5f);
  EXPECT_EQ(Currency::GetRatio(Currency(5), Currency(), 2), 0.0f);  // zero's top is the table's top
  EXPECT_EQ(Currency::GetRatio(Currency(1500), Currency(3000), 0), 0.0f);
  EXPECT_EQ(Currency::GetRatio(Currency(1500), Currency(), 10), std::numeric_limits<float>::max());
  EXPECT_EQ(Currency::GetRatio(Amount({0, 0, 500, 2}), Amount({0, 0, 0, 1}), 1), 2.0f);  // top group only
}

TEST_F(CurrencyTest, TextsReadBack) {
  const Currency amounts[] = {Currency(0), Currency(7), Currency(999), Currency(1234),
                              Amount({0, 340, 12}), Amount({0, 567, 234, 1}),
                              Amount({0, 1, 2, 3, 4, 5, 6, 7, 8, 900})};
  for (const auto& amount : amounts) {
    // The integer digits lose nothing here, since none of these amounts has thousandths.
    EXPECT_EQ(Currency(amount.GetValueIntNumber()), amount) << amount.DebugValue();
    const Currency shown(amount.GetValueText("@"), "@");
    // The short text drops digits, so the amount read back may differ; what has to hold is that it
    // displays the same.
    EXPECT_EQ(shown.GetValueText(""), amount.GetValueText("")) << amount.DebugValue();
  }
  // These values have an exact binary form and at most three decimals, so neither the float nor
  // the cut to thousandths changes them.
  for (float value : {0.25f, 7.25f, 12.5f, 999.75f, 123456.5f}) {
    EXPECT_EQ(Currency(value).GetValueFloat(), value);
  }
}

TEST_F(CurrencyTest, FloatOfAWholeAmountIsTheFloatOfItsDigits) {
  // Whole amounts take a short way to their float; it must round as reading the digits does,
  // past 2^24 and up to where the short way ends (10^15) and beyond.
  const Currency amounts[] = {Currency(0), Currency(1), Currency(16777216), Amount({0, 217, 777, 16}),
                              Amount({0, 999, 999, 999, 999, 999}), Amount({0, 1, 0, 0, 0, 0, 1}),
                              Amount({0, 5, 4, 3, 2, 1, 0, 0, 0, 7}), Amount({0, 333, 333, 333, 333, 33})};
  // The list brackets the switch: {0, 999, 999, 999, 999, 999} is 10^15 - 1, and {0, 1, 0, 0, 0,
  // 0, 1} is 10^15 + 1.
  for (const auto& amount : amounts) {
    float read = -1;
    ASSERT_TRUE(driftholm::engine::ParseFloat(amount.GetValueNumber(), read));
    EXPECT_EQ(amount.GetValueFloat(), read) << amount.GetValueNumber();
  }
  EXPECT_EQ(Amount({0, 217, 777, 16}).GetValueFloat(), 16777216.0f);  // 16777217 rounds to even
}

TEST_F(CurrencyTest, SavedForm) {
  const nlohmann::json saved = Currency(5);
  // The saved array has one entry for each group of the current table, thousandths first and zeros
  // included.
  EXPECT_EQ(saved.dump(), R"({"value":[0,5,0,0,0,0,0,0,0,0]})");

  struct Case {
    const char* text;
    std::vector<std::int32_t> groups;
    bool sound;
  };
  // Entries outside 0 to 999 are normalized, not rejected: 1500 leaves 500 and carries 1, and {-1,
  // 5} borrows to give 4.999. A missing or null value is a sound zero. An entry that is not an
  // integer counts as 0 and marks the input unsound while the other entries stay, and a negative
  // total becomes zero.
  const Case cases[] = {
      {R"({"value":[0,5]})", {0, 5}, true},
      {R"({})", {}, true},
      {R"({"value":null})", {}, true},
      {R"({"value":[0,1500,2]})", {0, 500, 3}, true},
      {R"({"value":[-1,5]})", {999, 4}, true},
      {R"({"value":[0,0,0,0,0,0,0,0,0,0,0,1]})", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1000000}, true},
      {R"({"value":[0,0,0,0,0,0,0,0,0,-1]})", {}, false},
      {R"({"value":[0,"x",7]})", {0, 0, 7}, false},
      {R"({"value":[0.5,2]})", {0, 2}, false},
      {R"({"value":"12"})", {}, false},
      {R"([1,2])", {}, false},
  };
  for (const auto& c : cases) {
    Log::Clear();
    // Starting from 42 shows that reading replaces the old amount even when the input is unsound.
    Currency read(42);
    EXPECT_EQ(driftholm::TryReadCurrency(nlohmann::json::parse(c.text), read), c.sound) << c.text;
    EXPECT_EQ(GroupsOf(read), c.groups) << c.text;
    EXPECT_EQ(Log::Count(LogLevel::Error) > 0, !c.sound) << c.text;
    // The library's own conversion gives the same groups but has no result to tell whether the
    // input was sound. It comes after the log check because it may log again.
    EXPECT_EQ(GroupsOf(nlohmann::json::parse(c.text).get<Currency>()), c.groups) << c.text;
  }

  const Currency amount = Amount({250, 1, 2, 3, 4, 5, 6, 7, 8, 12345});
  EXPECT_EQ(nlohmann::json(amount).get<Currency>(), amount);
}

TEST_F(CurrencyTest, ReplacedUnitTable) {
  EXPECT_FALSE(Currency::SetUnit({}));
  // Three labels are refused and four are accepted below. A refused table leaves the current one
  // in place, hence still ten groups.
  EXPECT_FALSE(Currency::SetUnit({".1", "K", "M"}));
  EXPECT_TRUE(Log::Contains("unit table", LogLevel::Error));
  EXPECT_EQ(Currency::GroupCount(), 10);

  ASSERT_TRUE(Currency::SetUnit({".1", "1", "K", "M", "B", "T", "aa", "bb", "cc", "dd", "ee", "ff",
                                 "gg", "hh"}));
  EXPECT_EQ(Currency::GroupCount(), 14);
  EXPECT_EQ(Currency::unit()[13], "hh");
  EXPECT_EQ(Currency(2, "ee").GetValueText(""), "2ee");
  EXPECT_EQ(nlohmann::json(Currency(5))["value"].size(), 14u);
  // Group 13 counts 10^36 units: a thousand of them no longer fit a float.
  const Currency huge = Currency(1000, "hh");
  // 1000 x 10^36 is 10^39, past the float maximum of about 3.4 x 10^38, while 300 x 10^36 still
  // fits.
  EXPECT_TRUE(huge.MaxFloat());
  EXPECT_TRUE(huge > std::numeric_limits<float>::max());
  EXPECT_FALSE(Currency(300, "hh").MaxFloat());

  // With four labels M is the top group, so the display has no higher label to move to and the
  // number before M grows past 999.
  ASSERT_TRUE(Currency::SetUnit({".1", "1", "K", "M"}));
  Currency folded = Amount({0, 0, 0, 5});
  EXPECT_EQ(folded.GetValueText(""), "5M");
  EXPECT_EQ(Currency("5000000000").GetValueText(""), "5000M");  // the top group takes the rest
}

}  // namespace
