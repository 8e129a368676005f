#pragma once
// Drawing one sprite into an ImGui list: whole, nine-sliced, or cut to a fill; a key without art
// draws as a neat placeholder that names it. Points are ImGui's (origin top left).
#include <string_view>

#include <imgui.h>

#include "window/SpriteCache.h"

namespace driftholm::window {

struct SpritePen {
  ImDrawList* list = nullptr;
  SpriteCache* cache = nullptr;  // may be null: everything draws as placeholders
  ImFont* font = nullptr;

  // The sprite stretched over lo..hi; false when it drew as the placeholder.
  bool Draw(std::string_view key, ImVec2 lo, ImVec2 hi, ImU32 tint) const;
  // The same over a quad: bottom-left, top-left, top-right, bottom-right, with the texture's
  // part u0..u1 (left to right) and v0..v1 (bottom to top).
  bool DrawQuad(std::string_view key, const ImVec2 q[4], ImU32 tint, float u0 = 0, float v0 = 0, float u1 = 1,
                float v1 = 1) const;
  // A texture already made, over a quad as DrawQuad lays it.
  void DrawTexture(const SpriteTexture& t, const ImVec2 q[4], ImU32 tint, float u0 = 0, float v0 = 0, float u1 = 1,
                   float v1 = 1) const;
  // Nine slices: the corners keep their size (the border times `borderScale` pixels), the edges
  // stretch one way and the middle both ways.
  bool DrawSliced(std::string_view key, ImVec2 lo, ImVec2 hi, ImU32 tint, float borderScale, bool fillCenter = true) const;
  void Placeholder(std::string_view key, ImVec2 lo, ImVec2 hi, ImU32 tint) const;
  // A plain rectangle, rounded by `rounding`, from an atlas page's white patch, so it joins the
  // sprites' batch around it (from the font's white pixel without a cache).
  void Fill(ImVec2 lo, ImVec2 hi, ImU32 colour, float rounding = 0) const;
};

// The colour times another (a tint over a tint).
ImU32 Multiply(ImU32 a, ImU32 b);
ImU32 WithAlpha(ImU32 c, float alpha);
ImU32 Mix(ImU32 a, ImU32 b, float t);

}  // namespace driftholm::window
