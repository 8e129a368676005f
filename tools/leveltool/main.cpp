// The level designers' aids over level files; see game/debug/LevelTool.h.
#include <iostream>
#include <string>
#include <vector>

#include "game/debug/LevelTool.h"
#include "game/world/WorldScenes.h"

int main(int argc, char** argv) {
  // The world's readers: a level file may hold any of the game's components.
  driftholm::RegisterWorldScenes();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return driftholm::RunLevelTool(args, std::cout, std::cerr);
}
