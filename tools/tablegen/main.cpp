// tablegen: builds data/Bin/*.bytes from tools/tablegen/tables/*.json, or checks them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TableSource.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so the caller tests for existence first; otherwise
// a missing target would match a table that builds to zero bytes.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Usage() {
  std::fprintf(stderr, "usage: tablegen [--check] <sources dir> <output dir>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args.front() == "--check";
  if (check) args.erase(args.begin());
  if (args.size() != 2) return Usage();
  const fs::path sources = args[0];
  const fs::path output = args[1];

  std::vector<fs::path> files;
  std::error_code ec;
  // With ec passed in, a directory that cannot be opened gives an empty loop instead of an
  // exception, and the test below turns it into an error message.
  for (const auto& entry : fs::directory_iterator(sources, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec || files.empty()) {
    std::fprintf(stderr, "tablegen: no table sources in %s\n", sources.string().c_str());
    return 1;
  }
  // Directory iteration has no specified order; sorting gives the same order of work and messages
  // on every run.
  std::sort(files.begin(), files.end());

  int failures = 0;
  for (const auto& file : files) {
    // The try sits inside the loop so that one bad table is reported and counted while the rest
    // are still built or checked.
    try {
      std::ifstream in(file);
      const auto built = driftholm::tablegen::BuildTable(nlohmann::json::parse(in));
      const fs::path target = output / built.assetFile;
      if (check) {
        if (!fs::exists(target) || ReadFile(target) != built.bytes) {
          std::fprintf(stderr, "tablegen: %s is not what %s gives; run tablegen and commit the result\n",
                       target.string().c_str(), file.filename().string().c_str());
          ++failures;
        }
      } else {
        fs::create_directories(output);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(built.bytes.data()), static_cast<std::streamsize>(built.bytes.size()));
        // A failed open leaves the stream in a failed state too, so it is reported here as well.
        if (!out) throw std::runtime_error("cannot write " + target.string());
        std::printf("tablegen: wrote %s (%zu bytes)\n", target.string().c_str(), built.bytes.size());
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tablegen: %s: %s\n", file.filename().string().c_str(), e.what());
      ++failures;
    }
  }
  // 1 means at least one table failed or differed; 2 is kept for wrong arguments.
  return failures == 0 ? 0 : 1;
}
