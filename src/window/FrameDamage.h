#pragma once
// Which parts of the screen a frame paints differently from the one before. The screen is cut
// into tiles; each tile keeps a running sum of every triangle that reaches it (its corners,
// texture, colours and clip, in drawing order), so a tile whose sum is the same as last frame's
// shows the same pixels, provided no texture's contents changed (the caller says so by a
// generation number). The changed tiles come back as a few rectangles to paint again.
#include <cstdint>
#include <vector>

#include <imgui.h>

namespace driftholm::window {

class FrameDamage {
 public:
  static constexpr int kTile = 32;  // logical pixels
  // More rectangles than this cost more in calls than their spared pixels: the nearest merge.
  static constexpr std::size_t kMostRects = 8;

  // Starts a frame over a screen of `size` logical pixels. `generation` counts the changes to
  // what textures hold; a new one, or another size, makes the whole screen changed.
  void Begin(ImVec2 size, std::uint64_t generation);
  // Adds a list's triangles in the order they are drawn.
  void Add(const ImDrawList& list);
  // Adds what a texture drawn in this frame shows, as the tile sums of the list it was painted
  // from (Sums at the same size): its tiles change only where its picture did. None: no picture.
  void AddTiles(const std::vector<std::uint64_t>& tiles);
  // The tile sums of one list over a screen of `size` logical pixels.
  static std::vector<std::uint64_t> Sums(ImVec2 size, const ImDrawList& list);
  // The rectangles (x0, y0, x1, y1 in logical pixels, on tile edges and cut to the screen) that
  // cover every tile painted differently from the last frame given to Finish; this frame's
  // sums are kept for the next. Everything changed gives one rectangle over the screen.
  std::vector<ImVec4> Finish();
  // The next frame counts as changed everywhere (the picture it would build on is gone).
  void Forget() { known_ = false; }
  // Of the last Finish: the share of the screen's tiles that changed (0..1).
  double changedShare() const { return changedShare_; }

 private:
  void Mix(int tx0, int ty0, int tx1, int ty1, std::uint64_t sum);

  int cols_ = 0, rows_ = 0;
  ImVec2 size_{0, 0};
  std::uint64_t generation_ = 0;
  bool known_ = false;  // last frame's sums are there to compare with
  bool whole_ = false;  // this frame changed everywhere whatever the sums say
  std::vector<std::uint64_t> sums_, last_;
  double changedShare_ = 1;
};

}  // namespace driftholm::window
