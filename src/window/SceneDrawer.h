#pragma once
// Draws one frame of the running game into an ImGui draw list as the view lays it out: the world
// (sea, raft, buildings, survivors), the other cameras' pictures, then the interface's pieces in
// draw order with our sprites.
#include <string>
#include <vector>

#include <imgui.h>

#include "game/view/Interface.h"
#include "window/CameraPainter.h"
#include "window/DrawnThing.h"
#include "window/Fonts.h"
#include "window/SpriteCache.h"
#include "window/SpriteDraw.h"
#include "window/WorldPainter.h"

namespace driftholm::window {

class SceneDrawer {
 public:
  // Reads the texts of the frame first, so glyphs the atlas lacks can be baked before drawing.
  // `seconds` moves the sea and what bobs on it; `pointer` (engine pixels) shows hovered labels.
  void Prepare(FontSet& fonts, engine::Vec2 screenSize, double seconds = 0, engine::Vec2 pointer = {-1, -1});
  // Draws what Prepare found, clearing with the sea colour first. Without a sprite cache every
  // sprite draws as its placeholder. With `still`, what does not move goes into that layer.
  void Draw(ImDrawList& list, ImFont* font, SpriteCache* sprites = nullptr, StaticLayer* still = nullptr);

  const std::vector<DrawnThing>& drawn() const { return drawn_; }
  void SetRecording(bool on) { record_ = on; }
  bool recording() const { return record_; }

  static ImU32 TagColor(std::string_view tag);
  static constexpr ImU32 kSea = IM_COL32(22, 58, 86, 255);
  // The colour behind the world this frame: the camera's background, or the sea.
  ImU32 clear() const;
  const WorldView& view() const { return view_; }
  const WorldPainter& world() const { return world_; }
  const CameraPainter& cameras() const { return cameras_; }

 private:
  void DrawItem(const SpritePen& pen, const view::UiPiece& piece);
  // False when its sprite had no art and drew as the placeholder.
  bool DrawImage(const SpritePen& pen, const view::UiPiece& image);
  // Where a text's glyphs went (engine pixels) and whether they overflow their box or clip.
  struct TextInk {
    engine::Rect ink{};
    bool cut = false;
  };
  TextInk DrawText(const SpritePen& pen, const view::UiPiece& text);
  ImVec2 ToImGui(engine::Vec2 p) const { return {p.x, screen_.y - p.y}; }

  void DrawScrollBar(const SpritePen& pen, const view::ScrollBarMark& bar) const;

  engine::Vec2 screen_{750, 1334};
  std::vector<view::ScrollBarMark> scrollBars_;
  WorldView view_;
  std::vector<view::UiPiece> pieces_;
  WorldPainter world_;
  // The fishing game's camera, and any other camera beside the raft's.
  CameraPainter cameras_;
  std::vector<DrawnThing> drawn_;
  bool record_ = false;
};

}  // namespace driftholm::window
