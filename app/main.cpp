// driftholm: the game. A window where there is a display, else the headless simulation.
#include <chrono>
#include <fstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Input.h"
#include "game/tutorial/TutorialAutoPlay.h"
#include "game/view/FrameRecord.h"
#include "game/view/WorldScene.h"
#include "game/world/GameHost.h"
#include "window/DesktopWindow.h"

namespace {

// The longest run --seconds takes: about 115 days of game time, 600 million frames.
constexpr double kMaxSeconds = 1e7;

// What the command line asked for, filled by Parse and only read afterwards. An empty string
// counts as an option not given, and the code that reads it then falls back to its own default.
struct Args {
  bool headless = false;
  // The default length of a headless run. A window run reads it only when secondsGiven is set,
  // because 60 typed by the user and 60 left from here look the same.
  double seconds = 60;
  bool secondsGiven = false;
  std::string screenshot;
  std::string drawlist;
  bool profile = false;
  std::string saveDir;
  std::string dataDir;
  std::string server;
  // Kept in command-line order and handed to the window run; RunHeadless does not read them.
  std::vector<driftholm::window::ScriptedTap> taps;
  driftholm::engine::LogLevel logLevel = driftholm::engine::LogLevel::Warning;
  std::string startTime;
  driftholm::TutorialAutoPlay::Mode tutorial = driftholm::TutorialAutoPlay::Mode::Play;
  bool help = false;
  // Cleared by any bad option and never set back, so one mistake is enough for main to print the
  // usage and exit with 2, unless --help was given too.
  bool ok = true;
};

void Usage() {
  std::puts(
      "usage: driftholm [--headless] [--seconds N] [--screenshot FILE] [--drawlist FILE] [--profile]\n"
      "                 [--save-dir DIR] [--data-dir DIR] [--server URL] [--start-time T]\n"
      "                 [--log-level LEVEL] [--tutorial play|idle]\n"
      "  --headless       run the simulation without a window\n"
      "  --seconds N      game seconds to run headless (default 60); in the window, stop after N\n"
      "  --screenshot F   run --seconds N (default 5) in the window, write a PNG of the last frame to F\n"
      "  --drawlist F     run --seconds N headless, then write what that frame shows (JSON, the\n"
      "                   screenshot record's form, without what only painting measures) to F\n"
      "  --profile        print the window's average and worst frame draw time at exit\n"
      "  --save-dir DIR   folder of the save database (default: the user's data folder)\n"
      "  --data-dir DIR   folder of the game data (default: the built-in data folder)\n"
      "  --server URL     tcp://HOST:PORT or ws://HOST:PORT: connect to a game server\n"
      "                   (a headless run then keeps to real time)\n"
      "  --start-time T   start the game's clock at the local time T (\"YYYY-MM-DD HH:MM:SS\"), moving\n"
      "                   with the frames, so that runs starting alike end alike\n"
      "  --tap NAME@S     in the window, tap the object NAME (a name or slash path) at S game seconds\n"
      "  --log-level L    debug, info, warn or error: the lowest level the console shows (default warn)\n"
      "  --tutorial M     headless: play (default) taps the guide's fingers and closes its dialogues;\n"
      "                   idle leaves the guide untouched\n"
      "Without a display the window falls back to a headless run.\n"
      "The last line of a run is a JSON summary of the game state.");
}

// Walks the arguments once and carries on after an error, so several mistakes can be reported in
// one run. Problems go to stderr and clear ok; the caller has to check ok before using the rest of
// the result.
Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the argument after the current option as its value, whatever it looks like, and moves
    // i onto it so that the loop does not read it again as an option. When the arguments run out,
    // the output string keeps what it held and ok is cleared.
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
      // The empty check is needed because strtod stops at the terminator of an empty string, which
      // would pass the test on end. That test turns away trailing text such as "5s", and isfinite
      // turns away "inf" and "nan", which strtod accepts.
      if (v.empty() || *end != '\0' || !std::isfinite(a.seconds) || a.seconds < 0 || a.seconds > kMaxSeconds) {
        std::fprintf(stderr, "driftholm: --seconds takes a number of seconds from 0 to %.0f\n", kMaxSeconds);
        a.ok = false;
      }
      a.secondsGiven = true;
    } else if (arg == "--screenshot") {
      value(a.screenshot);
    } else if (arg == "--drawlist") {
      value(a.drawlist);
    } else if (arg == "--profile") {
      a.profile = true;
    } else if (arg == "--save-dir") {
      value(a.saveDir);
    } else if (arg == "--data-dir") {
      value(a.dataDir);
    } else if (arg == "--server") {
      value(a.server);
    } else if (arg == "--tap") {
      std::string v;
      value(v);
      const auto at = v.rfind('@');
      char* end = nullptr;
      const double s = at == std::string::npos ? -1 : std::strtod(v.c_str() + at + 1, &end);
      // The test for a missing @ has to come first: strtod was not called then, end is still null,
      // and the later *end would read through it. Writing !(s >= 0) also catches NaN, which s < 0
      // would let pass.
      if (at == std::string::npos || at == 0 || !(s >= 0) || !std::isfinite(s) || *end != '\0') {
        std::fprintf(stderr, "driftholm: --tap takes NAME@SECONDS\n");
        a.ok = false;
      } else {
        a.taps.push_back({s, v.substr(0, at)});
      }
    } else if (arg == "--tutorial") {
      std::string v;
      value(v);
      if (auto mode = driftholm::TutorialAutoPlay::Parse(v)) {
        a.tutorial = *mode;
      } else if (a.ok) {
        // Held back once an error stands, so that a missing value, already reported by the lambda,
        // does not draw a second message. The log level below does the same.
        std::fprintf(stderr, "driftholm: --tutorial takes play or idle\n");
        a.ok = false;
      }
    } else if (arg == "--start-time") {
      value(a.startTime);
    } else if (arg == "--log-level") {
      std::string v;
      value(v);
      if (auto level = driftholm::engine::ParseLogLevel(v)) {
        a.logLevel = *level;
      } else if (a.ok) {
        std::fprintf(stderr, "driftholm: --log-level takes debug, info, warn or error\n");
        a.ok = false;
      }
    } else if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else {
      std::fprintf(stderr, "driftholm: unknown option %s\n", argv[i]);
      a.ok = false;
    }
  }
  // Checked after the loop so that the order of the options does not matter. A draw list makes the
  // run headless by itself, which is why it cannot be combined with a screenshot.
  if (!a.drawlist.empty()) {
    if (!a.screenshot.empty()) {
      std::fprintf(stderr, "driftholm: --drawlist runs headless and --screenshot in the window: give one of them\n");
      a.ok = false;
    }
    a.headless = true;
  }
  return a;
}

// The data folder must exist and hold the game's data; says which folder when it does not.
bool DataDirUsable(const std::string& dir) {
  if (dir.empty()) return true;  // the built-in folder
  std::error_code ec;
  const std::filesystem::path path(dir);
  // The error_code overloads report a failed lookup as false instead of throwing, so a path that
  // cannot be examined ends in the same message as one that does not exist.
  if (!std::filesystem::is_directory(path, ec)) {
    std::fprintf(stderr, "driftholm: --data-dir %s: no such folder\n", dir.c_str());
    return false;
  }
  if (!std::filesystem::is_regular_file(path / "GameData" / "global_data.json", ec)) {
    std::fprintf(stderr, "driftholm: --data-dir %s holds no game data (no GameData/global_data.json)\n", dir.c_str());
    return false;
  }
  return true;
}

// Turns the arguments into the host's options for both kinds of run. The data folder is passed on
// even when empty, which stands for the built-in one.
driftholm::GameOptions HostOptions(const Args& args) {
  driftholm::GameOptions options;
  options.saveDir = args.saveDir.empty() ? driftholm::GameHost::DefaultSaveDir() : std::filesystem::path(args.saveDir);
  options.dataDir = args.dataDir;
  options.server = args.server;
  if (!args.startTime.empty()) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char tail = 0;
    // The count must be exactly 6: fewer means a field is missing, and 7 means the extra %c found
    // something after the seconds, as in "2026-03-02 08:00:00Z". A mismatch is not fatal;
    // startTime is left unset.
    if (std::sscanf(args.startTime.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &sec, &tail) == 6) {
      options.startTime = driftholm::engine::LocalDateTime(y, mo, d, h, mi, sec);
    } else {
      std::fprintf(stderr, "driftholm: --start-time takes \"YYYY-MM-DD HH:MM:SS\"; the device's clock is used\n");
    }
  }
  return options;
}

// Steps the host frame by frame without a window, then writes the draw list if asked, quits, and
// prints the summary. Returns 1 if the start-up, the save or the draw list failed, else 0.
int RunHeadless(const Args& args) {
  if (args.profile) std::fprintf(stderr, "driftholm: --profile measures the window's drawing; a headless run draws nothing\n");
  auto wallStart = std::chrono::steady_clock::now();
  driftholm::GameHost host(HostOptions(args));
  // At this step 60 seconds make 3600 frames. The 0.5 added below rounds to the nearest frame, as
  // a quotient a hair under a whole number would lose its last frame in the cast.
  const double dt = 1.0 / 60.0;
  // Steps of game time; a paused game (time scale 0) still ends after as many frames.
  const auto frames = static_cast<long long>(args.seconds / dt + 0.5);
  // With a server the frames keep to real time, so the link's real-time waits mean something.
  const bool paced = !args.server.empty();
  driftholm::TutorialAutoPlay player(args.tutorial);
  for (long long i = 0; i < frames && !host.runtime().quitRequested(); ++i) {
    // The player acts before the step, so the frame that follows already runs with what it did.
    player.BeforeFrame();
    host.Step(dt);
    // Each deadline counts from wallStart, not from the previous frame, so delays do not add up:
    // frame 60 ends no earlier than one second after the start, and late frames run without
    // sleeping until they have caught up.
    if (paced) std::this_thread::sleep_until(wallStart + std::chrono::duration<double>((i + 1) * dt));
    // A start-up that gave up never finishes: playing on would only wait.
    if (!host.startupFailure().empty()) break;
  }
  // Stays true when no draw list was asked for, so it does not affect the exit code then.
  bool listed = true;
  if (!args.drawlist.empty()) {
    // Recorded before Quit, while the scene is still as the last step left it.
    const driftholm::engine::Vec2 screen{static_cast<float>(driftholm::engine::Screen::width()),
                                         static_cast<float>(driftholm::engine::Screen::height())};
    nlohmann::json list = driftholm::view::ToJson(driftholm::view::RecordFrame(screen, args.seconds));
    list["second"] = args.seconds;
    std::ofstream out(args.drawlist, std::ios::binary | std::ios::trunc);
    out << list.dump(1) << '\n';
    // Flushing first brings out write errors that would otherwise stay in the buffer. A file that
    // could not be opened shows here as well, since the stream stays failed.
    listed = static_cast<bool>(out.flush());
    if (!listed) std::fprintf(stderr, "driftholm: cannot write the draw list to %s\n", args.drawlist.c_str());
  }
  const bool saved = host.Quit();
  auto summary = host.Summary();
  summary["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // The summary is printed on failed runs too, and messages go to stderr, so a script can take the
  // last line of stdout as JSON.
  std::cout << summary.dump() << std::endl;
  // Tested before the save, so a game that never started reports that cause alone.
  if (!host.startupFailure().empty()) {
    std::fprintf(stderr, "driftholm: the game could not start: %s\n", host.startupFailure().c_str());
    return 1;
  }
  if (!saved) {
    std::fprintf(stderr, "driftholm: the game was not saved\n");
    return 1;
  }
  return listed ? 0 : 1;
}

// The window: frames at the display's rate until it is closed (or --seconds pass); with
// --screenshot, unpaced 1/60 s frames, the same as a headless run of as many seconds.
int RunWindow(const Args& args, std::unique_ptr<driftholm::window::DesktopWindow> window) {
  auto wallStart = std::chrono::steady_clock::now();
  driftholm::GameOptions options = HostOptions(args);
  options.storeSheet = true;
  driftholm::GameHost host(options);
  driftholm::window::RunOptions run;
  const bool shooting = !args.screenshot.empty();
  // Without --seconds a screenshot run lasts 5 seconds, not the 60 that Args holds for headless
  // runs.
  if (shooting) {
    run.paced = false;
    run.seconds = args.secondsGiven ? args.seconds : 5;
    run.screenshot = args.screenshot;
    // The callback holds a reference to the host, which is valid because Run is called and returns
    // while host is in scope.
    run.record = [&host] { return host.Summary(); };
  } else if (args.secondsGiven) {
    run.seconds = args.seconds;
  }
  run.taps = args.taps;
  // With a server the frames keep to real time, as they do headless.
  if (!args.server.empty()) run.paced = true;
  bool ok = window->Run(run, [&host](double dt) { host.Step(dt); },
                        [&host] { return host.runtime().quitRequested(); });
  // Closing the window quits as the quit panel does: quit callbacks, then the save is flushed.
  const bool saved = host.Quit();
  // Has to come before the reset below, which leaves the window pointer null.
  if (args.profile) std::fprintf(stderr, "%s\n", window->profile().Line().c_str());
  window.reset();
  auto summary = host.Summary();
  summary["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::cout << summary.dump() << std::endl;
  if (!saved) std::fprintf(stderr, "driftholm: the game was not saved\n");
  return ok && saved ? 0 : 1;
}

}  // namespace

// Exit codes: 0 for success or help, 2 for bad options or an unusable data folder, 1 for a run
// that failed. Help wins over bad options.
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
  // Lines below the level are not even made: the console is all that reads them here.
  driftholm::engine::Log::SetLevel(args.logLevel);
  driftholm::engine::Log::SetEchoLevel(args.logLevel);
  if (!DataDirUsable(args.dataDir)) return 2;
  if (!args.headless) {
    std::string why;
    driftholm::window::WindowOptions windowOptions;
    windowOptions.vsync = args.screenshot.empty();  // a screenshot run draws as fast as it can
    // A null window means that none could be opened; the reason is in why, and control falls
    // through to the headless run.
    if (auto window = driftholm::window::DesktopWindow::Open(windowOptions, &why)) return RunWindow(args, std::move(window));
    std::fprintf(stderr, "driftholm: no display to open a window on (%s); running headless\n", why.c_str());
    if (!args.screenshot.empty()) {
      // The simulation still runs and prints its summary, but its result is dropped: the picture
      // asked for was not made, so the exit code is 1.
      RunHeadless(args);
      std::fprintf(stderr, "driftholm: --screenshot needs a display (try xvfb-run); %s is not written\n",
                   args.screenshot.c_str());
      return 1;
    }
  }
  return RunHeadless(args);
}
