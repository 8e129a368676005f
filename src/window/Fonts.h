#pragma once
// The window's font: a CJK face found through fontconfig (or DRIFTHOLM_FONT=path[#index]), baked
// with the common Chinese glyphs plus every other glyph the texts on screen have asked for.
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <imgui.h>

namespace driftholm::window {

struct FontFile {
  std::string path;
  int index = 0;  // face inside a collection
};

// DRIFTHOLM_FONT first, then the best fontconfig match for Simplified Chinese that has Chinese
// glyphs. Empty when neither gives a readable file.
std::optional<FontFile> FindCjkFont();

class FontSet {
 public:
  static constexpr float kBakeSize = 32;

  // Bakes the atlas of the current ImGui context. Without a CJK font the built-in Latin face is used.
  void Load();
  ImFont* font() const { return font_; }
  bool hasCjk() const { return file_.has_value(); }
  const std::optional<FontFile>& file() const { return file_; }

  // Notes the glyphs of `text` the atlas lacks.
  void Want(std::string_view text);
  bool needsRebuild() const { return !pending_.empty(); }
  // Bakes again with the wanted glyphs; the caller re-uploads the texture.
  void Rebuild();
  std::size_t extraGlyphs() const { return extra_.size(); }

 private:
  void Bake();

  std::optional<FontFile> file_;
  ImFont* font_ = nullptr;
  std::set<ImWchar> extra_;    // baked beyond the common ranges
  std::set<ImWchar> pending_;  // wanted, not yet baked
  std::set<ImWchar> tried_;    // asked for once; a face without them is not baked again for them
  ImVector<ImWchar> ranges_;
};

}  // namespace driftholm::window
