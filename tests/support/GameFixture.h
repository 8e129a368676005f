#pragma once
// A running world for game tests: an in-memory save, a runtime, world 1 loaded and started.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"

namespace driftholm::testing {

// Puts every piece of static game state back to its start.
void ResetGameStatics();
// Sets the star level as a level-up would leave it (saved, announced to whoever listens), without
// its experience or rewards.
void SetStarLevel(int level);

// While one lives, a fresh save plays the first world's guide; game tests otherwise start from a
// finished guide.
class PlayTheGuide {
 public:
  PlayTheGuide();
  ~PlayTheGuide();
  PlayTheGuide(const PlayTheGuide&) = delete;
  PlayTheGuide& operator=(const PlayTheGuide&) = delete;
};

class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads world 1 and steps until its loading has finished (or `maxFrames` pass).
  void StartWorld(int maxFrames = 600);
  void Frames(int n, double dt = 1.0 / 60.0);
  // The stand-in calls logged since the last Log::Clear, in order.
  static std::vector<std::string> StandInCalls();
  // The same with the managers' start-up steps ("startup: ..."), in order.
  static std::vector<std::string> StartupCalls();

  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::InMemory();
  std::unique_ptr<engine::Runtime> rt;

 private:
  // A test may rebind what the core's services ask of the features; the next test gets the
  // game's own again.
  CoreLinks links_;
};

}  // namespace driftholm::testing
