/*
 * Plays one whole cast and prints what happens, as a trace for a reader; beyond the checks inside
 * Enter it asserts nothing. After the start button is clicked it steps up to 3600 frames, one
 * minute of game time, and prints a line when the state's name changes. It stops once the result
 * is shown, then prints logged warnings and errors.
 */
#include "game/minigame/fishing/FishingFixture.h"

#include "engine/Log.h"

using namespace driftholm;
using namespace driftholm::testing;

namespace {
class FishingFlowTest : public FishingWorld {};
}  // namespace

TEST_F(FishingFlowTest, Explore) {
  Enter();
  auto* m = M();
  std::printf("fish %zu bands %zu maxDepth %f protect %f count %d tries %d\n", m->fishList.size(), m->fishPosDict.size(),
              m->maxDepth, m->protectDepth, m->maxFishCount, m->iceFishingCount);
  Panel()->StartButtonClick();
  std::vector<std::string> states;
  for (int i = 0; i < 60 * 60; ++i) {
    Frames(1, kStep);
    std::string s(MInigame_Fishing::ToName(m->gameState));
    if (states.empty() || states.back() != s) {
      states.push_back(s);
      std::printf("t=%.2f state %s y=%.2f depth %d speed %.2f fish %d\n", i * kStep, s.c_str(), m->hanger->position().y,
                  m->curDepth, m->curSpeed, m->fishCount);
    }
    if (Panel()->resultShown) break;
  }
  std::printf("pending %d shown %d\n", m->pendingResult().has_value(), Panel()->resultShown);
  for (auto& l : engine::Log::Lines()) if (l.level >= engine::LogLevel::Warning) std::printf("LOG %s\n", l.text.c_str());
}
