#pragma once
// The sprite manifest (data/sprites.json): sprite key -> SVG file, its size in sprite pixels and,
// for frames drawn nine-sliced, its border. Keys are looked up here, never joined into paths.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace driftholm::window {

struct SpriteEntry {
  std::string file;          // relative to the data folder
  engine::Vec2 size{64, 64}; // sprite pixels
  engine::Vec4 border{};     // left, bottom, right, top, in sprite pixels
  bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

class SpriteBook {
 public:
  static constexpr const char* kManifest = "sprites.json";

  // Reads DATA_DIR/sprites.json. A missing or broken manifest is an error line and an empty book
  // (every sprite then draws as its placeholder); a bad entry is skipped with a line of its own.
  bool Load(const std::filesystem::path& dataDir);
  // Parses manifest text; `problems` gets one line per entry that was skipped.
  bool Parse(std::string_view text, std::vector<std::string>* problems = nullptr);

  const SpriteEntry* Find(std::string_view key) const;
  const std::map<std::string, SpriteEntry, std::less<>>& entries() const { return entries_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  std::map<std::string, SpriteEntry, std::less<>> entries_;
  std::filesystem::path dataDir_;
};

}  // namespace driftholm::window
