#pragma once
// A whole game on its own save folder with one clock that moves with the frames, for scenarios
// that play it the way a player does: frames of 1/30 s, the wall clock advanced with each.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

namespace driftholm::scenarios {

class HostScenario : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 30.0;

  // Starts the game at `now` on a fresh save folder named after `name`.
  void Start(const std::string& name, engine::LocalDateTime now) {
    save_ = FreshSaveDir(name);
    std::filesystem::create_directories(save_);
    driftholm::testing::ResetGameStatics();
    engine::Clock::SetNow(now);
    GameOptions o;
    o.saveDir = save_;
    host_ = std::make_unique<GameHost>(o);
  }
  void TearDown() override {
    host_.reset();
    driftholm::testing::ResetGameStatics();
    if (!save_.empty()) std::filesystem::remove_all(save_);
  }
  void Play(double seconds) { PlayClocked(*host_, seconds, kDt); }
  template <class F>
  bool PlayUntil(F done, double maxSeconds) {
    return PlayClockedUntil(*host_, done, maxSeconds, kDt);
  }

  std::filesystem::path save_;
  std::unique_ptr<GameHost> host_;
};

}  // namespace driftholm::scenarios
