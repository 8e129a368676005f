#pragma once
// Which sprite keys the game asks for and which of them have art: the window's own pieces, the
// icons the data files name, and the resource icons the HUD and the toasts show. The data checker
// lists the keys without art (they draw as placeholders) and fails on manifest entries whose file
// is missing or is not SVG.
#include <filesystem>
#include <string>
#include <vector>

namespace driftholm::window {

struct SpriteCoverage {
  std::vector<std::string> wanted;     // every key asked for, sorted, once each
  std::vector<std::string> missing;    // asked for, no entry in the manifest
  std::vector<std::string> broken;     // "key: why" for entries whose file does not load
  bool manifestOk = false;
};

// The keys the window draws by itself (buildings at every level, raft, sea, survivors, props, the UI kit).
std::vector<std::string> WindowSpriteKeys();
// Sprite keys named by the data files: every text field whose name has "icon" in it.
std::vector<std::string> DataSpriteKeys(const std::filesystem::path& dataDir);
SpriteCoverage CheckSprites(const std::filesystem::path& dataDir);

// What a running world of the data folder draws or can draw: the sprite key of every image of
// every panel (each panel is made for it) and of the widgets' other states, and the world objects
// that would draw as a placeholder, shown now or not.
struct GameSprites {
  std::vector<std::string> keys;        // sorted, once each
  std::vector<std::string> unpictured;  // world objects by path
  bool started = false;                 // the world came up
};
GameSprites CollectGameSprites(const std::filesystem::path& dataDir);

}  // namespace driftholm::window
