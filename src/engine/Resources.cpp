/*
 * Finds resource files under one process-wide data folder and reads them whole. LoadText and
 * Exists go through Resolve, which tries several extensions, while File takes the path exactly as
 * given. Both routes check the path with SafePath first: a refused path logs an error, a missing
 * file quietly gives nullopt or false.
 */
#include "engine/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace driftholm::engine {
namespace {
std::filesystem::path& Dir() {
  static std::filesystem::path dir = DRIFTHOLM_DATA_DIR;
  return dir;
}

// Resource paths come from code and data tables; anything that could leave the data folder is
// refused rather than joined.
bool SafePath(std::string_view p) {
  // Two dots in a row are refused anywhere, so "a..b" fails as well as "../a".
  if (p.empty() || p.front() == '/' || p.find("..") != std::string_view::npos) return false;
  for (char c : p) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '/' || c == '.' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::filesystem::path> Resolve(std::string_view path) {
  if (!SafePath(path)) {
    Log::Error("refused resource path '" + std::string(path) + "'");
    return std::nullopt;
  }
  // The first match wins: with a.json and a.txt both present, "a" gives a.json. The empty
  // extension comes last, for paths that already carry their own.
  for (const char* ext : {".json", ".txt", ".bytes", ""}) {
    std::filesystem::path p = Dir() / (std::string(path) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}
}  // namespace

void Resources::SetDataDir(const std::filesystem::path& dir) { Dir() = dir; }
const std::filesystem::path& Resources::DataDir() { return Dir(); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Resolve(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Resources::Exists(std::string_view path) { return Resolve(path).has_value(); }

std::optional<std::filesystem::path> Resources::File(std::string_view path) {
  if (!SafePath(path)) {
    Log::Error("refused resource path '" + std::string(path) + "'");
    return std::nullopt;
  }
  std::filesystem::path p = Dir() / std::string(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

}  // namespace driftholm::engine
