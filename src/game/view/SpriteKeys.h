#pragma once
// Which sprite keys the game's frames ask for: the pieces the view lays out by themselves and
// what a running world of a data folder draws or can draw. Defined in game/view/scene.
#include <filesystem>
#include <string>
#include <vector>

namespace driftholm::view {

// The keys the world and the interface kit are drawn with by themselves (buildings at every
// level, raft, sea, survivors, props, the UI kit).
std::vector<std::string> WindowSpriteKeys();

// What a running world of the data folder draws or can draw: the sprite key of every image of
// every panel (each panel is made for it) and of the widgets' other states, and the world objects
// that would draw as a placeholder, shown now or not.
struct GameSprites {
  std::vector<std::string> keys;        // sorted, once each
  std::vector<std::string> unpictured;  // world objects by path
  bool started = false;                 // the world came up
};
GameSprites CollectGameSprites(const std::filesystem::path& dataDir);

}  // namespace driftholm::view
