#pragma once
// Which sprite keys the game asks for and which of them have art: the window's own pieces, the
// icons the data files name, and the resource icons the HUD and the toasts show. The data checker
// lists the keys without art (they draw as placeholders) and fails on manifest entries whose file
// is missing or is not SVG.
#include <filesystem>
#include <string>
#include <vector>

#include "game/view/SpriteKeys.h"

namespace driftholm::window {

struct SpriteCoverage {
  std::vector<std::string> wanted;     // every key asked for, sorted, once each
  std::vector<std::string> missing;    // asked for, no entry in the manifest
  std::vector<std::string> broken;     // "key: why" for entries whose file does not load
  bool manifestOk = false;
};

// Sprite keys named by the data files: every text field whose name has "icon" in it.
std::vector<std::string> DataSpriteKeys(const std::filesystem::path& dataDir);
SpriteCoverage CheckSprites(const std::filesystem::path& dataDir);

using view::CollectGameSprites;
using view::GameSprites;
using view::WindowSpriteKeys;

}  // namespace driftholm::window
