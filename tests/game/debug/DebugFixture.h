#pragma once
// A world whose local developer settings switch the debug panel on (or leave it off), with a
// password table of the developer's choosing.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Runtime.h"
#include "game/core/LoadingManager.h"
#include "game/core/Settings.h"
#include "game/debug/GM.h"
#include "support/GameFixture.h"

namespace driftholm::testing {

class DebugWorld : public WorldFixture {
 protected:
  void TearDown() override {
    WorldFixture::TearDown();
    Settings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Loads the settings with `developer` as the local developer section.
  void UseDeveloperSection(const std::string& developer) {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / std::string(Settings::kDeveloperFile)) << R"({"developer": )" << developer << "}";
    Settings::Load(dir_);
  }
  void PanelOn() { UseDeveloperSection(R"({"debugPanel": true, "gmPasswords": [{"type": "gmTickets", "password": "Tide-42"}]})"); }

  // The world with the panel on, and its panel once bound.
  GM* StartWithPanel() {
    PanelOn();
    StartWorld();
    return BoundPanel();
  }
  GM* Panel() const { return rt->FindObjectOfType<GM>(true); }
  // The panel once its controls are bound (0.1 s after it starts).
  GM* BoundPanel() {
    for (int i = 0; i < 30; ++i) {
      if (GM* gm = Panel(); gm && gm->bound()) return gm;
      Frames(1);
    }
    return Panel();
  }
  // Steps until a reload has finished.
  void FinishReload() {
    for (int i = 0; i < 600 && !LoadingManager::isLoadSceneFinish; ++i) Frames(1);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  }
  std::string LabelOf(const std::string& button) const {
    GM* gm = Panel();
    engine::Text* t = gm ? gm->Label(button) : nullptr;
    return t ? t->text : std::string("<none>");
  }

 private:
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("driftholm-debug-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

}  // namespace driftholm::testing
