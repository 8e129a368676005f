#pragma once
// The one reader of the game's JSON configuration files. Every read goes to the resource again and
// returns a fresh record: members the file lacks keep the record's constructor defaults.
#include <memory>
#include <optional>
#include <string>

#include "engine/Json.h"

namespace driftholm {

class DataManager {
 public:
  static DataManager& GetInstance();

  // The record read from the text resource at `filename` (a path without extension, such as
  // "GameData/global_data"). A missing or malformed file is an error line and a default record.
  template <class T>
  T ReadObject(const std::string& filename) {
    return TryReadObject<T>(filename).value_or(T{});
  }
  // The same, but no record at all when the file is missing or malformed.
  template <class T>
  std::optional<T> TryReadObject(const std::string& filename) {
    std::optional<std::string> text = ReadText(filename);
    if (!text) return std::nullopt;
    T record{};
    if (!engine::ParseRecord(*text, record, filename)) return std::nullopt;
    return record;
  }

 private:
  DataManager() = default;
  // The resource's text, or nullopt with an error line.
  static std::optional<std::string> ReadText(const std::string& filename);

  static std::unique_ptr<DataManager> instance;
};

}  // namespace driftholm
