#include "game/core/GameHost.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/WorldScenes.h"

namespace driftholm {

GameHost::GameHost(const GameOptions& options) : options_(options), runtime_(std::make_unique<engine::Runtime>()) {
  if (!options_.dataDir.empty()) engine::Resources::SetDataDir(options_.dataDir);
  RegisterWorldScenes();
  runtime_->LoadSceneAsync(FirstSceneName());
}

GameHost::~GameHost() {
  Quit();
  runtime_.reset();
}

void GameHost::Step(double dt) { runtime_->StepFrame(dt); }

void GameHost::Quit() {
  if (quit_) return;
  quit_ = true;
  runtime_->Quit();
}

int GameHost::world() const { return CurrentWorldId(); }

nlohmann::json GameHost::Summary() const {
  nlohmann::json j;
  j["world"] = world();
  j["gameSeconds"] = runtime_->time();
  j["frames"] = runtime_->frameCount();
  return j;
}

std::filesystem::path GameHost::DefaultSaveDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "driftholm";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "driftholm";
  }
  return std::filesystem::temp_directory_path() / "driftholm";
}

}  // namespace driftholm
