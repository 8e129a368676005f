/*
 * Checks the registry of named resets that puts static state back to its starting point. Two tests
 * register resets that append to a list, run them all and compare the order; the last one changes
 * the engine's own statics and expects them restored. The registry is static itself, so a test
 * that adds names empties them before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Random.h"
#include "engine/StaticState.h"
#include "engine/ui/Sprite.h"

using namespace driftholm::engine;

TEST(StaticStateTest, ResetsRunInTheOrderFirstRegisteredAndANameRegisteredAgainIsReplaced) {
  std::vector<std::string> ran;
  StaticState::Register("test.first", [&ran] { ran.push_back("first"); });
  StaticState::Register("test.second", [&ran] { ran.push_back("second"); });
  // Takes over the slot of the earlier entry, so it still runs before second, and the replaced
  // callback does not run.
  StaticState::Register("test.first", [&ran] { ran.push_back("first again"); });
  StaticState::ResetAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"first again", "second"}));
  const auto names = StaticState::Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "test.first"), 1);
  // The captured list dies with the test; empty resets are skipped.
  StaticState::Register("test.first", nullptr);
  StaticState::Register("test.second", nullptr);
  StaticState::ResetAll();
}

TEST(StaticStateTest, StateOthersWriteIntoIsPutBackAfterThemWhicheverRegisteredFirst) {
  std::vector<std::string> ran;
  // Registered first, so only AfterOthers can put it behind wallet.
  StaticState::Register("test.records", [&ran] { ran.push_back("records"); }, ResetOrder::AfterOthers);
  StaticState::Register("test.wallet", [&ran] { ran.push_back("wallet"); });
  StaticState::ResetAll();
  const auto records = std::find(ran.begin(), ran.end(), "records");
  ASSERT_NE(records, ran.end());
  EXPECT_LT(std::find(ran.begin(), ran.end(), "wallet"), records);
  StaticState::Register("test.records", nullptr);
  StaticState::Register("test.wallet", nullptr);
}

TEST(StaticStateTest, TheEngineRegistersItsOwnStatics) {
  Clock::SetNow(LocalDateTime::FromStamp(86400));
  Random::Seed(7);
  const int afterSeven = Random::Range(0, 1 << 30);
  Sprites::Register("test_sprite", {});
  StaticState::ResetAll();
  EXPECT_FALSE(Clock::IsSet());
  EXPECT_EQ(Sprites::Find("test_sprite"), nullptr);
  const int afterReset = Random::Range(0, 1 << 30);
  // Seeding with kResetSeed must reproduce the draw made after the reset, which shows that the
  // reset reseeded the generator.
  Random::Seed(Random::kResetSeed);
  EXPECT_EQ(Random::Range(0, 1 << 30), afterReset);
  EXPECT_NE(afterReset, afterSeven);
}
