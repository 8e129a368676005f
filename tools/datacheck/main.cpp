// Checks the game's data folder: datacheck DATA_DIR. Prints one line per problem and exits with 1
// when there is any, so a broken data file stops the build's tests.
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"
#include "game/world/DataFolderCheck.h"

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
  if (!report.ok()) {
    std::printf("datacheck: %zu problem(s) in %s\n", report.lines().size(), dir.string().c_str());
    return 1;
  }
  std::printf("datacheck: %s is sound\n", dir.string().c_str());
  return 0;
}
