/*
 * Owns one run of the game: it opens the saved preferences, builds the runtime and loads the first
 * scene, then advances by Step until Quit. The store becomes current before the runtime exists and
 * is released after it, so scene code has a store throughout.
 */
#include "game/core/GameHost.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/WorldScenes.h"

namespace driftholm {

GameHost::GameHost(const GameOptions& options) : options_(options) {
  prefs_ = options_.saveDir.empty() ? engine::PrefStore::InMemory()
                                    : engine::PrefStore::OpenFile(options_.saveDir / "driftholm.db");
  engine::PrefStore::SetCurrent(prefs_.get());
  runtime_ = std::make_unique<engine::Runtime>();
  if (!options_.dataDir.empty()) engine::Resources::SetDataDir(options_.dataDir);
  RegisterWorldScenes();
  runtime_->LoadSceneAsync(FirstSceneName());
}

GameHost::~GameHost() {
  Quit();
  runtime_.reset();
  // Quit has flushed already, but tearing down the runtime may write preferences again, hence the
  // second flush.
  if (prefs_) prefs_->Flush();
  if (engine::PrefStore::Current() == prefs_.get()) engine::PrefStore::SetCurrent(nullptr);
  prefs_.reset();
}

void GameHost::Step(double dt) { runtime_->StepFrame(dt); }

void GameHost::Quit() {
  if (quit_) return;
  quit_ = true;
  runtime_->Quit();
  if (prefs_) prefs_->Flush();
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
  // An empty variable counts as unset; XDG_DATA_HOME=/data gives /data/driftholm.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "driftholm";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "driftholm";
  }
  return std::filesystem::temp_directory_path() / "driftholm";
}

}  // namespace driftholm
