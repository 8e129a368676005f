// Checks the game's data folder: datacheck DATA_DIR. Prints one line per problem and exits with 1
// when there is any, so a broken data file stops the build's tests. It also lists the sprite keys
// that have no art yet (they draw as labelled placeholders; not a failure).
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"
#include "game/world/DataFolderCheck.h"
#include "window/SpriteCoverage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: datacheck DATA_DIR\n");
    return 2;
  }
  // The checker prints its own lines; the log's echo would repeat them.
  driftholm::engine::Log::SetEchoEnabled(false);
  const std::filesystem::path dir = argv[1];
  const auto report = driftholm::CheckDataFolder(dir);
  for (const auto& line : report.lines()) std::printf("%s\n", line.c_str());
  const auto sprites = driftholm::window::CheckSprites(dir);
  for (const auto& line : sprites.broken) std::printf("sprites.json: %s\n", line.c_str());
  for (const auto& key : sprites.missing) std::printf("datacheck: sprite %s has no art (drawn as a placeholder)\n", key.c_str());
  std::printf("datacheck: %zu of %zu sprite keys have art\n", sprites.wanted.size() - sprites.missing.size(),
              sprites.wanted.size());
  const std::size_t problems = report.lines().size() + sprites.broken.size();
  if (!report.ok() || !sprites.broken.empty()) {
    std::printf("datacheck: %zu problem(s) in %s\n", problems, dir.string().c_str());
    return 1;
  }
  std::printf("datacheck: %s is sound\n", dir.string().c_str());
  return 0;
}
