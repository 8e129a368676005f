#pragma once
// Draws one frame of the running game into an ImGui draw list: the world through the view as
// labelled boxes, then the UI tree in draw order. It only reads the scene and the UI tree.
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/ui/UITree.h"
#include "window/Fonts.h"
#include "window/WorldView.h"

namespace driftholm::engine {
class GameObject;
class Text;
class RichText;
class Image;
}  // namespace driftholm::engine

namespace driftholm::window {

// What was drawn, for a screenshot's record and for tests. Bounds in engine pixels (origin lower left).
struct DrawnThing {
  enum class Kind { WorldObject, Image, Text, Other };
  Kind kind = Kind::Other;
  std::string path;  // slash path from the root object
  std::string tag;
  engine::Rect bounds{};
  bool worldSpace = false;
};

class SceneDrawer {
 public:
  // Reads the texts of the frame first, so glyphs the atlas lacks can be baked before drawing.
  void Prepare(FontSet& fonts, engine::Vec2 screenSize);
  // Draws what Prepare found, clearing with the sea colour first.
  void Draw(ImDrawList& list, ImFont* font);

  const std::vector<DrawnThing>& drawn() const { return drawn_; }
  void SetRecording(bool on) { record_ = on; }

  static ImU32 TagColor(std::string_view tag);
  static constexpr ImU32 kSea = IM_COL32(22, 58, 86, 255);
  // The colour behind the world this frame: the camera's background, or the sea.
  ImU32 clear() const;
  const WorldView& view() const { return view_; }

 private:
  struct WorldBox {
    engine::GameObject* object;
    ViewPoint at;
    engine::Vec2 halfSize;
    std::string label;  // a survivor shows its name, anything else its object's name
  };
  // What stands over the survivors: their meter bars, bubbles and floating values.
  struct Overlay {
    enum class Kind { Bar, Bubble, Value };
    Kind kind = Kind::Bar;
    engine::Vec2 screen{};
    float a = 0, b = 0;  // a bar's hunger and stamina fills; a bubble's scale; a value's alpha
    int type = 0;        // a bubble's emoji, a value's meter
    std::string text;
  };

  void CollectWorld(engine::GameObject* o);
  void DrawWorld(ImDrawList& list, ImFont* font);
  void CollectOverlays(FontSet& fonts);
  void DrawOverlays(ImDrawList& list, ImFont* font);
  void DrawItem(ImDrawList& list, ImFont* font, const engine::UIDrawItem& item);
  void DrawImage(ImDrawList& list, ImFont* font, const engine::Image& image, const engine::Vec2 q[4],
                 float alpha);
  void DrawText(ImDrawList& list, ImFont* font, const engine::UIDrawItem& item, const engine::Vec2 q[4],
                float alpha);
  ImVec2 ToImGui(engine::Vec2 p) const { return {p.x, screen_.y - p.y}; }
  void Record(DrawnThing::Kind kind, const engine::GameObject* o, const engine::Vec2 q[4], bool worldSpace);

  engine::Vec2 screen_{750, 1334};
  WorldView view_;
  std::vector<engine::UIDrawItem> items_;
  std::vector<WorldBox> boxes_;
  std::vector<Overlay> overlays_;
  std::vector<DrawnThing> drawn_;
  bool record_ = false;
};

}  // namespace driftholm::window
