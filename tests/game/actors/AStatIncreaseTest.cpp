// Stats assembled from named entries: the combination rule, consumed meters and their clamping.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/actors/AStatIncrease.h"

using namespace driftholm;

namespace {

struct Entry {
  const char* name;
  float value;
  BonusType type;
};
struct Case {
  const char* what;
  std::vector<Entry> entries;
  float max;
};

// The maximum is the sum of the adds, times one plus the doubling, plus the last add: 10 * 1.5 + 2
// = 17 in the first row. An entry is keyed by its name, so adding the same name again replaces it.
TEST(AStatIncrease, CombinesAddDoublingAndAddAfterDoubling) {
  const std::vector<Case> cases = {
      {"add, doubling and a last add", {{"Base", 10, BonusType::Add}, {"x", 0.5f, BonusType::Doubling}, {"y", 2, BonusType::DoublingAndAdd}}, 17},
      {"a doubling of 0.5 raises the adds by half", {{"a", 4, BonusType::Add}, {"b", 2, BonusType::Add}, {"x", 0.5f, BonusType::Doubling}}, 9},
      {"a replaced entry counts once", {{"BaseSpeed", 2, BonusType::Add}, {"BaseSpeed", 3, BonusType::Add}}, 3},
      {"no entries", {}, 0},
      {"doubling without adds is nothing", {{"x", 1, BonusType::Doubling}, {"y", 1.5f, BonusType::DoublingAndAdd}}, 1.5f},
  };
  for (const auto& c : cases) {
    AStatIncrease s("Speed", false);
    for (const auto& e : c.entries) s.AddValue(e.name, e.value, e.type);
    EXPECT_FLOAT_EQ(s.maxValue, c.max) << c.what;
    EXPECT_FLOAT_EQ(s.value, c.max) << c.what << ": a stat that is not consumed follows its maximum";
  }
}

TEST(AStatIncrease, AConsumedMeterStartsFullAtItsFirstBaseAndClampsOnWrite) {
  AStatIncrease s("Stamina", true);
  s.AddValue("Stamina", 10, BonusType::Add);
  EXPECT_FLOAT_EQ(s.value, 10);
  EXPECT_FLOAT_EQ(s.maxValue, 10);
  s.AddValue("MultStaminaValue", 4, BonusType::Add);
  EXPECT_FLOAT_EQ(s.maxValue, 14);
  // A later add raises only the maximum; the meter is not refilled.
  EXPECT_FLOAT_EQ(s.value, 10);
  s.SetValue(14);
  EXPECT_FLOAT_EQ(s.value, 14);
  s.SetValue(20);
  EXPECT_FLOAT_EQ(s.value, 14);
  s.RemoveValue("Stamina");
  EXPECT_FLOAT_EQ(s.maxValue, 4);
  // Removing an entry lowers the maximum to 14 - 10 = 4 but leaves the value above it, so value <=
  // maxValue holds only after a write.
  EXPECT_FLOAT_EQ(s.value, 14) << "kept until the next write";
  // Writing the value back to itself is enough to clamp it.
  s.SetValue(s.value);
  EXPECT_FLOAT_EQ(s.value, 4);
  s.SetValue(-3);
  EXPECT_FLOAT_EQ(s.value, 0);
}

TEST(AStatIncrease, EveryChangeCallsTheListenersWithTheMaximum) {
  AStatIncrease s("Speed", false);
  std::vector<float> heard;
  s.action.Add([&heard](float v) { heard.push_back(v); });
  s.AddValue("BaseSpeed", 2, BonusType::Add);
  s.AddValue("BaseSpeed", 2, BonusType::Add);
  s.RemoveValue("nothing");
  s.RemoveValue("BaseSpeed");
  // Listeners run on each call, even when nothing differs: an identical add and the removal of an
  // unknown name both report 2 again.
  EXPECT_EQ(heard, (std::vector<float>{2, 2, 2, 0}));
}

TEST(AStatIncrease, WritingAStatThatIsNotConsumedIsRefused) {
  // The log is shared between tests, so an earlier message could satisfy the check below.
  engine::Log::Clear();
  AStatIncrease s("Speed", false);
  s.AddValue("BaseSpeed", 2, BonusType::Add);
  s.SetValue(7);
  EXPECT_FLOAT_EQ(s.value, 2);
  EXPECT_TRUE(engine::Log::Contains("此属性设置为不会被消耗"));
}

TEST(AStatIncrease, ANonPositiveDoublingIsLoggedAndKept) {
  engine::Log::Clear();
  AStatIncrease s("Speed", false);
  s.AddValue("a", 10, BonusType::Add);
  s.AddValue("GuidanceSpeedUp", -0.9f, BonusType::Doubling);
  EXPECT_TRUE(engine::Log::Contains("增倍的数值不能小于等于0"));
  // The entry still takes part after the error: 10 * (1 - 0.9) = 1.
  EXPECT_NEAR(s.maxValue, 1, 1e-5f);
}

TEST(AStatIncrease, TheDebugTextListsTheComposition) {
  AStatIncrease s("Hunger", true);
  s.AddValue("Hunger", 10, BonusType::Add);
  s.AddValue("x", 0.5f, BonusType::Doubling);
  // The maximum is 10 * 1.5 = 15, while the value stays at the 10 it took from its first base. The
  // whole string is compared, line breaks included.
  EXPECT_EQ(s.DebugText(), "属性：Hunger= max：15 值：10\n基础加成：\nHunger:10\n基础加成后加倍：\nx:0.5\n");
}

}  // namespace
