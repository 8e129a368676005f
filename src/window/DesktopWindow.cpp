/*
 * Opens the desktop window and runs the game's main loop in it. Open builds the SDL window,
 * renderer, painter, input and sound into one Impl, and gives up with a reason when there is no
 * display to show them on. Run then repeats one cycle: pass events to the input, step the game as
 * often as real time demands, paint, present and measure. Scripted taps and the final screenshot
 * are tied to the count of steps, not to the wall clock.
 */
#include "window/DesktopWindow.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <fstream>
#include <optional>
#include <thread>

#include <SDL.h>
#include <imgui_impl_sdl.h>

#include "engine/Log.h"
#include "engine/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/audio/AudioMixer.h"
#include "window/AudioDevice.h"
#include "engine/ui/UITree.h"
#include "window/FramePainter.h"
#include "window/ShotRecord.h"
#include "window/TapPoint.h"
#include "window/InputBridge.h"
#include "window/PictureTaps.h"

namespace driftholm::window {

// The window draws and feeds the engine's own objects.
using namespace engine;

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kScriptFinger = 7;  // apart from the mouse's and the pinch's fingers

}  // namespace

std::string FrameProfile::Line() const {
  char buf[360];
  std::snprintf(buf, sizeof buf,
                "profile: %lld frames, draw avg %.3f ms, worst %.3f ms (first frame %.3f ms); present avg %.3f ms; "
                "%.1f draw calls, %.0f pixels filled per frame; %.0f%% of frames painted only where they changed; renderer %s",
                frames, averageDrawMs, worstDrawMs, firstDrawMs, averagePresentMs, averageDrawCalls, averagePixels,
                keptShare * 100, renderer.c_str());
  return buf;
}

// Holds everything the window owns. Members may still be null when Open fails halfway, so the
// destructor tests each one before releasing it.
struct DesktopWindow::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FramePainter> painter;
  InputBridge input;
  double frameSeconds = 1.0 / 60.0;
  FrameProfile profile;
  double drawTotal = 0, presentTotal = 0, callsTotal = 0, pixelsTotal = 0, keptTotal = 0;
  bool measuredFirst = false;
  bool platformInit = false;
  bool vsync = false;  // the renderer waits for the display on present
  std::unique_ptr<AudioDevice> audio;

  ~Impl() {
    // The mixer keeps a plain pointer to this output, so it is withdrawn before the device goes,
    // and only if it is still ours.
    if (audio && AudioMixer::Output() == audio.get()) AudioMixer::SetOutput(nullptr);
    audio.reset();
    // Teardown runs against the order of Open: the ImGui backend, then the painter that draws with
    // the renderer, then the renderer and its window.
    if (platformInit) ImGui_ImplSDL2_Shutdown();
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Measure(double drawMs, double presentMs) {
    // The first frame is reported apart and enters neither the averages nor the worst time. A run
    // of one frame therefore leaves `frames` at 0.
    if (!measuredFirst) {
      measuredFirst = true;
      profile.firstDrawMs = drawMs;
      return;
    }
    ++profile.frames;
    drawTotal += drawMs;
    presentTotal += presentMs;
    callsTotal += static_cast<double>(painter->lastDrawCalls());
    pixelsTotal += painter->lastPixels();
    keptTotal += painter->lastReused() ? 1 : 0;
    // A share from 0 to 1: 3 reused frames of 4 give 0.75, which Line prints as 75%.
    profile.keptShare = keptTotal / static_cast<double>(profile.frames);
    profile.averageDrawCalls = callsTotal / static_cast<double>(profile.frames);
    profile.averagePixels = pixelsTotal / static_cast<double>(profile.frames);
    profile.worstDrawMs = std::max(profile.worstDrawMs, drawMs);
    profile.averageDrawMs = drawTotal / static_cast<double>(profile.frames);
    profile.averagePresentMs = presentTotal / static_cast<double>(profile.frames);
  }

  bool WriteScreenshot(const RunOptions& run) {
    if (!painter->WritePng(run.screenshot)) return false;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    nlohmann::json j = ShotRecord(*painter, ow, oh);
    if (run.record) j["game"] = run.record();
    std::filesystem::path side = run.screenshot;
    // Appends to the full name, so shot.png gets shot.png.json beside it.
    side += ".json";
    std::ofstream out(side);
    out << j.dump(1) << "\n";
    if (!out) {
      Log::Error("could not write " + side.string());
      return false;
    }
    return true;
  }
};

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
DesktopWindow::~DesktopWindow() = default;

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, std::string* why) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<DesktopWindow> {
    // SDL's own error text is added only when there is one.
    if (why) *why = what + (SDL_GetError()[0] ? std::string(": ") + SDL_GetError() : std::string());
    return nullptr;
  };
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const bool asked = chosen && *chosen;  // an explicit driver choice is taken as it is
  auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
  // SDL could otherwise settle for a driver that shows nothing, so a missing display is reported
  // before SDL is started.
  if (!asked && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    if (why) *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!asked && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    // Nobody would see this window.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (why) *why = std::string("only the ") + driver + " video driver is available";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  // Portrait at the screen's shape, as large as fits in the usable desktop (never above 1:1).
  const float lw = static_cast<float>(options.logicalWidth), lh = static_cast<float>(options.logicalHeight);
  float scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // The 0.92 leaves room around the window. A 750 by 1334 screen on a usable 1920 by 1040
    // desktop is bound by its height: 0.92 * 1040 / 1334 is about 0.717, which gives a window of
    // 538 by 957.
    scale = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / lh, 0.92f * static_cast<float>(usable.w) / lw});
  }
  int w = std::max(1, static_cast<int>(std::lround(lw * scale)));
  int h = std::max(1, static_cast<int>(std::lround(lh * scale)));
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  // From here on a failure also destroys `impl`, which releases whatever was already made and
  // quits the video subsystem.
  if (!impl->window) return fail("no window");
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
  // Without an accelerated renderer the software one is tried, with no vsync asked for.
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) return fail("no renderer");
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(impl->renderer, &info) == 0) {
    // Asked of the renderer itself, since vsync may have been requested and not granted; Run
    // sleeps between frames when it is missing.
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    impl->profile.renderer = info.name ? info.name : "";
  }
  SDL_DisplayMode mode{};
  // A display that reports no refresh rate leaves the default of 60 frames a second.
  if (SDL_GetWindowDisplayMode(impl->window, &mode) == 0 && mode.refresh_rate > 0) {
    impl->frameSeconds = 1.0 / mode.refresh_rate;
  }
  impl->painter = std::make_unique<FramePainter>(impl->renderer, Vec2{lw, lh});
  impl->platformInit = ImGui_ImplSDL2_InitForSDLRenderer(impl->window);
  Input::SetScreenSize(options.logicalWidth, options.logicalHeight);
  impl->input.SetSizes({static_cast<float>(w), static_cast<float>(h)}, {lw, lh});
  // Sound, when the computer has a device for it; the game runs the same without.
  impl->audio = AudioDevice::Open();
  if (impl->audio) AudioMixer::SetOutput(impl->audio.get());
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

bool DesktopWindow::closed() const { return impl_->input.closeRequested(); }
double DesktopWindow::frameSeconds() const { return impl_->frameSeconds; }
const FrameProfile& DesktopWindow::profile() const { return impl_->profile; }

bool DesktopWindow::Run(const RunOptions& run, const std::function<void(double)>& step,
                        const std::function<bool()>& quitRequested) {
  Impl& m = *impl_;
  // The window stands in for a phone: its Escape key is the phone's back key.
  if (auto* rt = engine::Runtime::TryCurrent()) rt->SetPlatform(engine::Platform::Android);
  // An unpaced run steps once per loop at a fixed 1/60 s, whatever the display or the time really
  // passed, so its step count depends only on `seconds`.
  const double dt = run.paced ? m.frameSeconds : 1.0 / 60.0;
  // 10 s at 1/60 s are 600 steps; -1 means no limit, and the run lasts until it is closed or asked
  // to quit.
  const long long target = run.seconds >= 0 ? std::llround(run.seconds / dt) : -1;
  long long stepped = 0;
  double owed = dt;  // real time not yet stepped; the first frame steps at once
  auto last = Clock::now();
  bool ok = true, shot = false;
  std::vector<ScriptedTap> taps = run.taps;
  // Taps must be in time order because only the next one is ever looked at; the stable sort keeps
  // the given order for equal times.
  std::stable_sort(taps.begin(), taps.end(), [](const ScriptedTap& a, const ScriptedTap& b) { return a.seconds < b.seconds; });
  std::size_t nextTap = 0;
  std::optional<Vec2> fingerDown;
  for (;;) {
    SDL_Event e;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m.window, &ww, &wh);
    while (SDL_PollEvent(&e)) {
      // The log console over the game takes the pointer it is under.
      if (m.painter->FeedOverlay(e, {static_cast<float>(ww), static_cast<float>(wh)})) continue;
      m.input.Handle(e);
    }
    // The window is measured anew each loop, so pointer positions keep mapping to the logical
    // screen after a change of size.
    m.input.SetSizes({static_cast<float>(ww), static_cast<float>(wh)}, m.painter->logical());
    if (m.input.closeRequested() || quitRequested()) break;

    int steps = 1;
    if (run.paced) {
      auto now = Clock::now();
      owed += std::chrono::duration<double>(now - last).count();
      last = now;
      // Within a tenth of a frame counts as due, so vsync jitter does not skip frames.
      steps = static_cast<int>(std::floor(owed / dt + 0.1));
      if (steps > 4) {  // fell far behind (a stall, a breakpoint): drop the debt
        steps = 4;
        owed = 4 * dt;
      }
      owed -= steps * dt;
    }
    bool quit = false;
    // The target is checked before each step, so catching up cannot run past the last frame.
    for (int i = 0; i < steps && (target < 0 || stepped < target); ++i) {
      // A scripted finger lifts the frame after it went down, as a quick tap does.
      if (fingerDown) {
        Input::EndTouch(kScriptFinger, *fingerDown);
        fingerDown.reset();
      } else if (nextTap < taps.size() && static_cast<double>(stepped) * dt >= taps[nextTap].seconds) {
        const ScriptedTap& tap = taps[nextTap++];
        // The target is looked up only now, as it may have moved or appeared since the start; if
        // it is not found, the tap is skipped with a warning.
        fingerDown = TapPoint(tap.target, m.painter->logical());
        if (fingerDown) {
          Input::BeginTouch(kScriptFinger, *fingerDown);
          Log::Info("scripted tap on " + tap.target);
        } else {
          Log::Warning("scripted tap: " + tap.target + " is not on screen");
        }
      }
      step(dt);
      m.input.AfterFrame();
      if (const auto tap = m.input.TakeTap()) TapThroughPicture(*m.painter, *tap);
      ++stepped;
      // Asked after each step, so a game that quits is not stepped again in this loop.
      if (quitRequested()) {
        quit = true;
        break;
      }
    }
    // A quit asked for during a step still gets its frame painted, and its screenshot.
    const bool finalFrame = quit || (target >= 0 && stepped >= target);
    const bool shoot = finalFrame && !run.screenshot.empty();
    // Recording must be on before Paint, which is when drawn things are noted; only the
    // screenshot's frame pays for it.
    m.painter->drawer().SetRecording(shoot);
    double drawMs = m.painter->Paint(dt);
    if (shoot) {
      // Written before the present, after which SDL no longer vouches for the back buffer's
      // content.
      ok = m.WriteScreenshot(run) && ok;
      shot = true;
    }
    auto presentStart = Clock::now();
    SDL_RenderPresent(m.renderer);
    m.Measure(drawMs, Ms(Clock::now() - presentStart));
    if (finalFrame) break;
    // With vsync the present already waits for the display. Without it this sleep holds the loop
    // back, for the part of a frame not yet owed.
    if (run.paced && !m.vsync) std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, dt - owed)));
  }
  // Closing the window, or a quit seen right after the events, leaves the loop before a final
  // frame is painted. The requested screenshot is then missing and the run counts as failed.
  if (!run.screenshot.empty() && !shot) {
    Log::Error("the window closed before the screenshot's frame; " + run.screenshot.string() + " is not written");
    ok = false;
  }
  return ok;
}

}  // namespace driftholm::window
