#pragma once
// Our art is SVG under data/; this turns one file into straight-alpha RGBA pixels at any size.
// The document is parsed once and rasterised as often as sizes are asked for.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace driftholm::window {

class SvgDocument {
 public:
  // Null (and the reason) when the file is missing or is not SVG.
  static std::unique_ptr<SvgDocument> Load(const std::filesystem::path& file, std::string* why);
  static std::unique_ptr<SvgDocument> Parse(const std::string& text, std::string* why);
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  // The document's own size in pixels (its width and height, else its view box).
  float width() const { return width_; }
  float height() const { return height_; }
  // `w` x `h` pixels, rows top first, the whole document stretched to fill them.
  bool Render(int w, int h, std::vector<std::uint8_t>& rgba) const;

 private:
  SvgDocument() = default;
  void* handle_ = nullptr;  // RsvgHandle
  float width_ = 0, height_ = 0;
};

}  // namespace driftholm::window
