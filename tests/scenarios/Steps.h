#pragma once
// Small steps the whole-game runs share: a fresh save folder, frames with the wall clock moving
// along, a tap on an object, and the events files written one JSON value a line.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/ui/UIDriver.h"
#include "game/world/GameHost.h"

namespace driftholm::scenarios {

// A save folder of the temp directory named after `name` and this process, emptied.
inline std::filesystem::path FreshSaveDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("driftholm-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// Frames of `dt` for `seconds` of play; the wall clock moves with them.
inline void PlayClocked(GameHost& host, double seconds, double dt) {
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) {
    engine::Clock::Advance(dt);
    host.Step(dt);
  }
}
// The same, frame by frame until `done` or `maxSeconds`; whether `done` holds at the end.
template <class F>
bool PlayClockedUntil(GameHost& host, F done, double maxSeconds, double dt) {
  for (int i = 0; i < static_cast<int>(maxSeconds / dt) && !done(); ++i) PlayClocked(host, dt, dt);
  return done();
}

// Taps the middle of `o` on screen; false when there is no `o` or it is not on screen.
inline bool TapObject(GameHost& host, const engine::GameObject* o) {
  const auto at = o ? engine::UIDriver::ScreenCenterOf(o) : std::nullopt;
  if (!at) return false;
  engine::UIDriver(host.runtime()).TapAt(*at);
  return true;
}

// The values of a file written one JSON value a line.
inline std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace driftholm::scenarios
