// driftholm: the game. A window where there is a display, else the headless simulation.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "engine/Log.h"
#include "game/core/GameHost.h"

namespace {

struct Args {
  bool headless = false;
  double seconds = 60;
  std::string saveDir;
  std::string dataDir;
  std::string server;
  bool help = false;
  bool ok = true;
};

void Usage() {
  std::puts(
      "usage: driftholm [--headless] [--seconds N] [--save-dir DIR] [--data-dir DIR] [--server URL]\n"
      "  --headless       run the simulation without a window\n"
      "  --seconds N      game seconds to run headless (default 60)\n"
      "  --save-dir DIR   folder of the save database (default: the user's data folder)\n"
      "  --data-dir DIR   folder of the game data (default: the built-in data folder)\n"
      "  --server URL     tcp://HOST:PORT or ws://HOST:PORT: connect to a game server\n"
      "                   (a headless run then keeps to real time)\n"
      "The last line of a headless run is a JSON summary of the game state.");
}

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "driftholm: %s needs a value\n", argv[i]);
        a.ok = false;
        return;
      }
      out = argv[++i];
    };
    if (arg == "--headless") {
      a.headless = true;
    } else if (arg == "--seconds") {
      std::string v;
      value(v);
      char* end = nullptr;
      a.seconds = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !(a.seconds >= 0)) {
        std::fprintf(stderr, "driftholm: --seconds takes a number of seconds\n");
        a.ok = false;
      }
    } else if (arg == "--save-dir") {
      value(a.saveDir);
    } else if (arg == "--data-dir") {
      value(a.dataDir);
    } else if (arg == "--server") {
      value(a.server);
    } else if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else {
      std::fprintf(stderr, "driftholm: unknown option %s\n", argv[i]);
      a.ok = false;
    }
  }
  return a;
}

int RunHeadless(const Args& args) {
  driftholm::GameOptions options;
  options.saveDir = args.saveDir.empty() ? driftholm::GameHost::DefaultSaveDir() : std::filesystem::path(args.saveDir);
  options.dataDir = args.dataDir;
  options.server = args.server;
  auto wallStart = std::chrono::steady_clock::now();
  driftholm::GameHost host(options);
  const double dt = 1.0 / 60.0;
  // Steps of game time; a paused game (time scale 0) still ends after as many frames.
  const auto frames = static_cast<long long>(args.seconds / dt + 0.5);
  // With a server the frames keep to real time, so the link's real-time waits mean something.
  const bool paced = !args.server.empty();
  for (long long i = 0; i < frames && !host.runtime().quitRequested(); ++i) {
    host.Step(dt);
    if (paced) std::this_thread::sleep_until(wallStart + std::chrono::duration<double>((i + 1) * dt));
  }
  host.Quit();
  auto summary = host.Summary();
  summary["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::cout << summary.dump() << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args = Parse(argc, argv);
  if (args.help) {
    Usage();
    return 0;
  }
  if (!args.ok) {
    Usage();
    return 2;
  }
  if (!args.headless) {
    std::fprintf(stderr, "driftholm: no window in this build yet; running headless\n");
  }
  return RunHeadless(args);
}
