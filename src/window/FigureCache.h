#pragma once
// A survivor's picture is four layers: the body, the shirt in the job's colour, the face and
// what it carries. Drawn apart, a crowd costs a software renderer four blended quads and a
// rounded fan each; composed once into one picture, it is a single quad. Pictures are made at
// the sprite cache's sizes into a grid of equal cells, one texture a size, and a cell goes to a
// new picture only when it was not drawn in this frame or the last (the window keeps its last
// frame, and a cell changed under a picture it still shows would leave that picture stale).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "window/SpriteCache.h"

namespace driftholm::window {

struct FigureParts {
  std::string_view body, head, prop;  // head and prop may be empty
  ImU32 shirt = 0;                    // the shirt's colour, its alpha included
};

// Where the layers lie, as parts of the body's width `w` and height `h` (origin top left, the
// body facing right). The same numbers place the layers when they are drawn one by one.
struct FigureLayout {
  static constexpr float kShirtX0 = 0.28f, kShirtX1 = 0.72f, kShirtY0 = 0.39f, kShirtY1 = 0.71f;
  static constexpr float kShirtRounding = 0.14f;  // of the width
  // The portrait's face circle (r 17 of 64) lies on the body's head (r 15 at 32,22 of 64x96);
  // its shirt below the chin is left out: the face's top 50 of 64 rows.
  static constexpr float kFace = 15.0f / 17.0f;
  static constexpr float kFaceX0 = (32 - 32 * kFace) / 64, kFaceY0 = (22 - 32 * kFace) / 96;
  static constexpr float kFaceW = kFace, kFaceH = 50 * kFace / 96;  // of w, of h
  static constexpr float kFaceRows = 50.0f / 64;                    // of the face's picture
  // What it carries: 0.85 of the width wide, 48:32, held at the front.
  static constexpr float kPropW = 0.85f, kPropAspect = 32.0f / 48.0f, kPropX0 = 0.45f, kPropY0 = 0.42f;
  // The composed picture's width over the body's: what is carried reaches past its front.
  static float Across(bool prop) { return prop ? kPropX0 + kPropW : 1.0f; }
};

struct Figure {
  SpriteTexture texture;
  float across = 1;  // the picture's width over the body's
  explicit operator bool() const { return static_cast<bool>(texture); }
};

class FigureCache {
 public:
  // Sizes (output pixels) up to this are composed; larger figures (a close zoom, few on the
  // screen) draw in layers.
  static constexpr int kLargest = 128;
  static constexpr int kGrid = 12;  // cells a side of a size's texture
  static constexpr double kFrameBudgetMs = 2;

  FigureCache(SDL_Renderer* renderer, SpriteCache& sprites);
  ~FigureCache();
  FigureCache(const FigureCache&) = delete;
  FigureCache& operator=(const FigureCache&) = delete;

  // A frame starts; `layered` asks every figure to draw in layers this frame (a screenshot draws
  // every sprite at its own size).
  void BeginFrame(bool layered);
  // The composed picture for a body drawn `pixels` tall (engine pixels; made for the output
  // pixels they cover); empty when it must draw in layers this frame: a body or prop without art
  // (a face without art leaves the body's own head), a size not composed, no free cell, or the
  // frame's budget spent.
  Figure Get(const FigureParts& parts, float pixels);

  // Off, every figure draws in layers.
  void SetEnabled(bool on) { enabled_ = on; }
  // Pictures composed so far, and the cells holding one now.
  long long composed() const { return composed_; }
  // Figures drawn in layers so far because their frame's budget was spent.
  long long deferred() const { return deferred_; }
  std::size_t cellsInUse() const;

 private:
  struct Cell {
    std::uint64_t hash = 0;
    std::string body, head, prop;
    ImU32 shirt = 0;
    long long used = -1;  // the frame it was last drawn in
    int w = 0, h = 0;
    float across = 1;
    ImVec4 ink{0, 0, 1, 1};
    bool filled = false;
  };
  struct Size {
    SDL_Texture* texture = nullptr;
    std::vector<Cell> cells;
    std::unordered_map<std::uint64_t, int> byHash;  // a filled cell's index by its parts' hash
    std::unordered_set<std::uint64_t> failed;       // parts that could not be composed: not tried again
  };
  // The picture's pixels at the size `side` tall; false when a part cannot be drawn.
  bool Compose(const FigureParts& parts, int side, std::vector<std::uint8_t>& rgba, int& w, int& h, float& across);
  int FreeCell(const Size& size) const;

  SDL_Renderer* renderer_;
  SpriteCache& sprites_;
  std::vector<Size> sizes_;  // by the sprite cache's size steps
  long long frame_ = 0;
  bool layered_ = false;
  bool enabled_ = true;
  double spentMs_ = 0;
  long long composed_ = 0;
  long long deferred_ = 0;
};

}  // namespace driftholm::window
