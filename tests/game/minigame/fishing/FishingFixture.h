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
    // The game clock's first checks (a fresh save's first day) are behind us.
    Frames(150, kStep);
  }
  FishingGameManager* M() { return FishingGameManager::Instance(); }
  // The panel once it has been made (asking for it never starts its creation here).
  FishingPanel* Panel() {
    auto& made = UIManager::Instance()->panelNameDict;
    auto it = made.find(FishingPanel::kName);
    return it == made.end() ? nullptr : dynamic_cast<FishingPanel*>(it->second.get());
  }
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
  // Empties the water: every fish hidden, so nothing is hooked unless placed.
  void ClearWater() {
    for (auto& h : M()->fishList) h->gameObject()->SetActive(false);
  }
  // A fish of the band at `key` metres, shown, held still at (x, y).
  Fish* PlaceFish(int key, std::size_t index, float x, float y) {
    Fish* f = M()->fishPosDict.at(key).at(index).get();
    f->gameObject()->SetActive(true);
    f->SetStart({x, y, 0}, {});
    f->speed = 0;
    return f;
  }
  // Starts a cast from the panel and steps until its shielded dive begins.
  void StartCast() {
    Panel()->StartButtonClick();
    ASSERT_TRUE(RunUntil([this] { return M()->gameState == GameState::ProtectQuick; }, 3));
  }
};

}  // namespace driftholm::testing
