/*
 * Checks a cache's lookups and sweeps under hand-picked pass numbers, using a stored value to tell
 * a kept node from a fresh one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ui/NodeCache.h"

namespace driftholm::engine {
namespace {

struct Node {
  const GameObject* key = nullptr;
  std::uint64_t lastUsed = 0;
  int value = 0;
};

// No object stands behind these addresses: they are only distinct, non-null keys, so 1 gives
// 0x1040.
const GameObject* Object(std::uintptr_t i) { return reinterpret_cast<const GameObject*>(0x1000 + i * 64); }

// A screen without any interface sweeps a cache nothing was ever put in.
TEST(NodeCacheTest, ASweepBeforeAnythingWasLookedUpLeavesItUsable) {
  NodeCache<Node> cache;
  cache.Sweep(10);
  EXPECT_EQ(cache.size(), 0u);
  cache.Get(Object(1), 11).value = 7;
  EXPECT_EQ(cache.Get(Object(1), 12).value, 7);
}

TEST(NodeCacheTest, KeepsWhatWasUsedSinceTheSweepsPassAndForgetsTheRest) {
  NodeCache<Node> cache;
  for (std::uintptr_t i = 0; i < 200; ++i) cache.Get(Object(i), i < 100 ? 1 : 5).value = static_cast<int>(i);
  // The bound is inclusive: nodes last used in pass 5 stay, those of pass 1 go.
  cache.Sweep(5);
  EXPECT_EQ(cache.size(), 100u);
  for (std::uintptr_t i = 100; i < 200; ++i) EXPECT_EQ(cache.Get(Object(i), 6).value, static_cast<int>(i));
  EXPECT_EQ(cache.size(), 100u) << "found, not added again";
  EXPECT_EQ(cache.Get(Object(3), 6).value, 0) << "a forgotten object starts afresh";
  // The 100 kept nodes and the re-added one were last used in pass 6, so all go.
  cache.Sweep(7);
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace driftholm::engine
