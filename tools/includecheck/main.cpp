// includecheck ROOT [TABLE]: checks every #include under ROOT/src and ROOT/app against the layer
// table (default ROOT/src/layers.txt). One line "file:line: why" per wrong include, exit 1 if any.
#include <cstdio>
#include <filesystem>

#include "IncludeCheck.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: includecheck ROOT [TABLE]\n");
    return 2;
  }
  namespace ic = driftholm::includecheck;
  const std::filesystem::path root = argv[1];
  const std::filesystem::path tablePath = argc == 3 ? std::filesystem::path(argv[2]) : root / "src" / "layers.txt";
  ic::Table table;
  auto problems = ic::ReadTable(tablePath, tablePath.string(), table);
  if (problems.empty()) problems = ic::CheckTree(table, root);
  for (const auto& p : problems) std::printf("%s\n", p.Text().c_str());
  if (!problems.empty()) {
    std::printf("includecheck: %zu problem(s)\n", problems.size());
    return 1;
  }
  std::printf("includecheck: every include under %s keeps to the table\n", root.string().c_str());
  return 0;
}
