#pragma once
// Owns one running game: the runtime, the save, the data folder and the first scene. The window
// and the headless runner both drive it frame by frame.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"

namespace driftholm {

struct GameOptions {
  std::filesystem::path saveDir;  // empty: keep the save in memory
  std::filesystem::path dataDir;  // empty: the built-in data folder
  std::string server;             // tcp://HOST:PORT or ws://HOST:PORT, empty for the settings' choice
  // The local time the game starts at, moving on with the frames: runs that start alike end
  // alike. Empty: the device's clock.
  std::optional<engine::LocalDateTime> startTime;
  // Purchases ask the player on the store's own sheet first (the window); else the store answers.
  bool storeSheet = false;
};

class GameHost {
 public:
  explicit GameHost(const GameOptions& options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  void Step(double dt);
  engine::Runtime& runtime() { return *runtime_; }
  // Quit as the quit panel does: quit callbacks run and the save is flushed. False, after an
  // error line, when the save could not be written (the first call decides; later ones repeat it).
  bool Quit();
  // Why the world's start-up gave up, or empty.
  const std::string& startupFailure() const;
  double gameSeconds() const { return runtime_->time(); }
  std::int64_t frames() const { return runtime_->frameCount(); }
  int world() const;
  // What the headless run prints as its last line.
  nlohmann::json Summary() const;

  static std::filesystem::path DefaultSaveDir();

 private:
  // The desktop store, answering as the settings say.
  static void InstallStore(bool sheet);
  void StartServerLink();

  GameOptions options_;
  int netHook_ = 0;
  double pumpBase_ = 0;  // real seconds of the main-thread queue when this host started
  std::unique_ptr<engine::PrefStore> prefs_;
  std::unique_ptr<engine::Runtime> runtime_;
  bool quit_ = false;
  bool saved_ = true;
};

}  // namespace driftholm
