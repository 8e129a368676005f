#pragma once
// World 1 started, with the ice-fishing game at hand: entering it, running frames of a fixed step,
// and scripted rolls for the configuration's draws.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "engine/ui/UIDriver.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/minigame/fishing/Fish.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {

using MInigame_Fishing::Fish;
using MInigame_Fishing::FishingGameManager;
using MInigame_Fishing::FishingPanel;
using MInigame_Fishing::FishingUpgradeType;
using MInigame_Fishing::GameState;

// Rolls handed out in order; once they run out, the lowest number each time.
struct ScriptedRolls {
  std::deque<int> rolls;
  int operator()(int min, int max) {
    if (rolls.empty()) return min;
    const int r = rolls.front();
    rolls.pop_front();
    return std::clamp(r, min, max);
  }
  MInigame_Fishing::RollInt Fn() {
    return [this](int a, int b) { return (*this)(a, b); };
  }
};

class FishingWorld : public WorldFixture {
 protected:
  static constexpr double kStep = 1.0 / 60.0;
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
  }
  FishingGameManager* M() { return FishingGameManager::Instance(); }
  FishingPanel* Panel() { return UIManager::Instance()->GetPanel<FishingPanel>(FishingPanel::kName); }
  // Enters the game and waits until its panel is up and the water is filled.
  void Enter() {
    M()->InFishingGame();
    for (int i = 0; i < 30 && (!Panel() || M()->fishList.empty()); ++i) Frames(1, kStep);
    ASSERT_NE(Panel(), nullptr);
    ASSERT_FALSE(M()->fishList.empty()) << "the water was not filled";
  }
  // Steps until `done` holds or `seconds` of game time pass; false on the time-out.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (done()) return true;
      Frames(1, kStep);
    }
    return done();
  }
  int Wallet(const char* key) { return G::dc().GetItemInt(key); }
};

}  // namespace driftholm::testing
