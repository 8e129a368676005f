#pragma once
// A whole game on its own save folder with one clock that moves with the frames, for scenarios
// that play it the way a player does: frames of 1/30 s, the wall clock advanced with each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"

namespace driftholm::scenarios {

class HostScenario : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 30.0;

  // Starts the game at `now` on a fresh save folder named after `name`.
  void Start(const std::string& name, engine::LocalDateTime now) {
    save_ = std::filesystem::temp_directory_path() / ("driftholm-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(save_);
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
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) {
      engine::Clock::Advance(kDt);
      host_->Step(kDt);
    }
  }
  template <class F>
  bool PlayUntil(F done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt) && !done(); ++i) Play(kDt);
    return done();
  }

  std::filesystem::path save_;
  std::unique_ptr<GameHost> host_;
};

}  // namespace driftholm::scenarios
