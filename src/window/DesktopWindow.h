#pragma once
// The desktop stand-in for a phone: a portrait window of the engine screen's shape that runs the
// game frame by frame, draws it, and feeds the pointer and keys back as input. Nothing of SDL or
// ImGui shows through this header.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace driftholm::window {

struct WindowOptions {
  std::string title = "Driftholm";
  int logicalWidth = 750;
  int logicalHeight = 1334;
  bool vsync = true;
};

// A tap a script asks for: at `seconds` of game time, a finger goes down on the named object (a
// world object where the camera sees it, or a UI element's middle) and lifts a frame later.
struct ScriptedTap {
  double seconds = 0;
  std::string target;  // an object's name or slash path
};

struct RunOptions {
  // Game seconds to run; negative runs until the window closes or the game quits.
  double seconds = -1;
  // Frames keep to real time at the display's rate; unpaced runs step 1/60 s per frame, as fast
  // as they draw (the same frames as a headless run).
  bool paced = true;
  // Where to write a PNG of the last frame (and beside it FILE.json, what was drawn where).
  std::filesystem::path screenshot;
  std::vector<ScriptedTap> taps;
  // Extra fields for the screenshot's record, read at the last frame (the game's summary).
  std::function<nlohmann::json()> record;
};

// Draw times leave out the first frame, which uploads the font atlas (firstDrawMs).
struct FrameProfile {
  long long frames = 0;
  double firstDrawMs = 0;
  double averageDrawMs = 0;
  double worstDrawMs = 0;
  double averagePresentMs = 0;
  double averageDrawCalls = 0;  // renderer calls per frame
  double averagePixels = 0;     // output pixels those calls covered per frame
  double keptShare = 0;         // of the frames, those painted only where they changed
  std::string renderer;  // the SDL renderer's name
  std::string Line() const;
};

class DesktopWindow {
 public:
  // Null (and the reason) when there is no display to open a window on.
  static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, std::string* why);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Runs until the window is closed, `quitRequested()` turns true or the seconds are up. `step`
  // advances the game by its argument in seconds. True unless the screenshot could not be written.
  bool Run(const RunOptions& options, const std::function<void(double)>& step,
           const std::function<bool()>& quitRequested);

  bool closed() const;
  // The step of a paced frame: one over the display's refresh rate.
  double frameSeconds() const;
  const FrameProfile& profile() const;

 private:
  struct Impl;
  explicit DesktopWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace driftholm::window
