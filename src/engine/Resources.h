#pragma once
// Built-in resources by path without extension ("GameData/global_data"), read from the data folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace driftholm::engine {

class Resources {
 public:
  static void SetDataDir(const std::filesystem::path& dir);
  static const std::filesystem::path& DataDir();
  // The text of a resource, or nullopt when there is none (no error line: callers decide).
  static std::optional<std::string> LoadText(std::string_view path);
  static bool Exists(std::string_view path);
  // The file of a data-folder path taken as it is (no extension added), when it exists.
  static std::optional<std::filesystem::path> File(std::string_view path);
};

}  // namespace driftholm::engine
