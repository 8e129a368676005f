// Checks the game's data folder: datacheck DATA_DIR. Prints one line per problem and exits with 1
// when there is any, so a broken data file stops the build's tests. It also lists the sprite keys
// that have no art yet (they draw as labelled placeholders; not a failure).
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"
#include "game/world/DataFolderCheck.h"
#include "window/SpriteBook.h"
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
  // What the game itself draws, run for a moment: every panel's images and every world object.
  // A picture it draws without art is a placeholder in play, so a problem.
  std::size_t drawnProblems = 0;
  if (report.ok() && std::filesystem::exists(dir / "GameData")) {
    driftholm::window::SpriteBook book;
    book.Load(dir);
    const auto game = driftholm::window::CollectGameSprites(dir);
    if (!game.started) {
      std::printf("datacheck: the world did not start, so what it draws is not checked\n");
      ++drawnProblems;
    }
    for (const auto& key : game.keys) {
      if (!book.Find(key)) {
        std::printf("datacheck: the game draws sprite %s, which has no art\n", key.c_str());
        ++drawnProblems;
      }
    }
    for (const auto& path : game.unpictured) {
      std::printf("datacheck: world object %s has no picture (drawn as a placeholder)\n", path.c_str());
      ++drawnProblems;
    }
    std::printf("datacheck: %zu sprite keys drawn by the game, %zu without art or picture\n", game.keys.size(), drawnProblems);
  }
  const std::size_t problems = report.lines().size() + sprites.broken.size() + drawnProblems;
  if (!report.ok() || !sprites.broken.empty() || drawnProblems > 0) {
    std::printf("datacheck: %zu problem(s) in %s\n", problems, dir.string().c_str());
    return 1;
  }
  std::printf("datacheck: %s is sound\n", dir.string().c_str());
  return 0;
}
