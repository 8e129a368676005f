#include <gtest/gtest.h>

#include "engine/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Keep test output readable; tests read the captured lines instead.
  driftholm::engine::Log::SetEchoLevel(driftholm::engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
