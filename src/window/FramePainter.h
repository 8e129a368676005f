#pragma once
// Paints frames of the running game onto an SDL renderer through Dear ImGui: the window's
// renderer, or a software renderer on a surface for checks without a display.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "window/Fonts.h"
#include "window/FrameDamage.h"
#include "window/SceneDrawer.h"
#include "window/SpriteBook.h"
#include "window/SpriteCache.h"
#include "window/StaticLayer.h"

namespace driftholm::window {

// The area of a triangle's part inside a clip (x0, y0, x1, y1): the pixels it fills there.
double TriangleAreaInside(ImVec2 a, ImVec2 b, ImVec2 c, const ImVec4& clip);

class FramePainter {
 public:
  // `logical` is the engine screen (750x1334); the renderer's output is scaled to it.
  FramePainter(SDL_Renderer* renderer, engine::Vec2 logical);
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Draws the current runtime's scene and UI into the renderer's back buffer (no present).
  // Returns the milliseconds it took.
  double Paint(double deltaSeconds = 1.0 / 60.0);
  // Hands a desktop event to the window's own overlays (the log console); true when one of them
  // takes it, so the game does not see it. `windowSize` is what mouse events are measured in.
  bool FeedOverlay(const SDL_Event& e, engine::Vec2 windowSize);
  // The back buffer as RGBA rows, top row first.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  bool WritePng(const std::filesystem::path& file) const;

  // Of the last Paint: the part spent walking the scene and building the lists (the rest is the renderer's).
  double lastBuildMs() const { return lastBuildMs_; }
  // Of the last Paint: the renderer calls that drew (clear, fills, copies, triangle batches) and
  // the pixels they covered, in output pixels, each call's area cut to its clip.
  long long lastDrawCalls() const { return drawCalls_; }
  double lastPixels() const { return pixels_; }
  SceneDrawer& drawer() { return drawer_; }
  const SceneDrawer& drawer() const { return drawer_; }
  const FontSet& fonts() const { return fonts_; }
  SpriteCache& sprites() { return *sprites_; }
  const SpriteBook& spriteBook() const { return book_; }
  engine::Vec2 logical() const { return logical_; }
  // What does not move is painted once into a texture and copied each frame (on by default);
  // off, every frame draws all of it.
  void SetStillLayer(bool on) { stillOn_ = on; }
  // The last frame is kept in a texture and only what changed since is painted again (on by
  // default where the renderer rasterises on the processor); off, each frame is drawn whole.
  void SetFrameReuse(bool on) {
    reuseOn_ = on;
    frameKept_ = false;
  }
  // What an opaque fill or picture drawn later covers is left out (on by default); off, all of it
  // is drawn.
  void SetHiddenDropping(bool on) { dropHidden_ = on; }
  // Of the last frame: the triangles left out as covered.
  std::size_t lastHidden() const { return lastHidden_; }
  // A survivor is one picture composed of its layers (on by default); off, each draws in layers.
  void SetComposedFigures(bool on);
  // Of the last frame: it was painted only where it changed, into the kept frame.
  bool lastReused() const { return lastReused_; }
  // How often the still picture was painted.
  long long stillPaints() const { return still_ ? still_->paints() : 0; }

 private:
  // With a region (output pixels, at the scale given) only what reaches it is drawn, cut to it.
  // `upright`: the same lists the right way up, where `data` is drawn upside down into a texture
  // `outputHeight` pixels tall (its clips are cut as the screen would cut the upright ones).
  void RenderLists(const ImDrawData& data, const SDL_Rect* region = nullptr, float scaleX = 1, float scaleY = 1,
                   const ImDrawData* upright = nullptr, int outputHeight = 0);
  // Paints only what changed since the last frame into the kept frame and copies that to the
  // screen; false when this frame is better drawn straight to the screen.
  bool PaintChanges(int outputWidth, int outputHeight, float scaleX, float scaleY, ImU32 clear);
  // Paints the still picture's list into its texture, at the frame's scale.
  void PaintStill(float scaleX, float scaleY);
  bool StillCoversScreen() const { return stillOn_ && still_->coversScreen(); }
  void FillFarEdges(const ImVec4& within);
  // Counts one renderer call covering `area` logical pixels.
  void CountDraw(double area) {
    ++drawCalls_;
    pixels_ += area * outputScale_;
  }
  // The in-game log console while the game has it open.
  void DrawLogConsole();

  SDL_Renderer* renderer_;
  engine::Vec2 logical_;
  ImGuiContext* context_ = nullptr;
  FontSet fonts_;
  SpriteBook book_;
  std::unique_ptr<SpriteCache> sprites_;
  SceneDrawer drawer_;
  std::unique_ptr<StaticLayer> still_;
  bool stillOn_ = true;
  bool dropHidden_ = true;
  std::size_t lastHidden_ = 0;
  double seconds_ = 0;
  double lastBuildMs_ = 0;
  long long drawCalls_ = 0;
  double pixels_ = 0;
  double outputScale_ = 1;  // output pixels per logical pixel (the product of both axes' scales)
  bool softwareFill_ = false;  // SDL's own renderer, on the CPU
  bool cpuFill_ = false;  // the renderer rasterises on the CPU (SDL's own, or OpenGL without a graphics card)
  static constexpr float kLargeFill = 64 * 64;  // logical pixels
  bool overlayPressed_ = false;  // the left button went down on an overlay
  // The kept frame: what the screen showed last, at the output's size.
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  bool frameKept_ = false;  // frame_ holds the last frame
  bool reuseOn_ = false;
  bool lastReused_ = false;
  long long textureChanges_ = 0;  // the fonts or the sprites made anew
  FrameDamage damage_;
  std::vector<std::uint64_t> stillSums_;  // the tile sums of what the still picture was painted from
  bool targetRowsUp_ = false;  // a texture drawn into keeps its rows bottom up (OpenGL)
  std::vector<std::unique_ptr<ImDrawList>> upsideLists_;  // this frame's lists upside down
  std::vector<ImDrawList*> upsidePointers_;
  std::vector<ImDrawIdx> batch_;
  // To be painted again over more of the screen than this, a frame is drawn straight to the screen.
  static constexpr double kMostChanged = 0.5;
};

}  // namespace driftholm::window
