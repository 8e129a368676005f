#pragma once
// Checks of the data files against what the game relies on when it reads them: tables that are
// indexed at random or divided by, ascending rows, ids that refer to existing rows, names that
// must parse. Each data file has one check function; the data checker's list of them is
// DataFileChecks() (game/world/DataFolderCheck.h).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/GameData.h"
#include "game/core/GameSceneData.h"
#include "game/core/SceneData.h"

namespace driftholm {

class DataCheckReport {
 public:
  // One problem of `file` ("GameData/global_data"), as one line "file: message".
  void Problem(std::string_view file, std::string_view message);
  const std::vector<std::string>& lines() const { return lines_; }
  bool ok() const { return lines_.empty(); }
  // Whether some line contains `text` (for tests and tools).
  bool Mentions(std::string_view text) const;

 private:
  std::vector<std::string> lines_;
};

namespace datacheck_detail {
// Marks the log so the lines written while one file is read can be told apart.
std::string BeginRead(std::string_view path);
void EndRead(const std::string& marker, std::string_view path, DataCheckReport& report);
// Members of `raw` that no field of the record reads (spelling mistakes), found by comparing
// with the record written back.
void UnknownMembers(const engine::Json& raw, const engine::Json& written, const std::string& where,
                    std::string_view path, DataCheckReport& report);
}  // namespace datacheck_detail

// Reads the text resource `path` into `out` for checking: a missing file, broken JSON, members of
// the wrong type and members that no field reads are problems. False when the file cannot be used.
template <class T>
bool ReadForCheck(std::string_view path, T& out, DataCheckReport& report) {
  out = T{};
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    report.Problem(path, "file is missing");
    return false;
  }
  const std::string marker = datacheck_detail::BeginRead(path);
  const bool parsed = engine::ParseRecord(*text, out, path);
  if (parsed) {
    auto raw = engine::ParseJson(*text, path);
    if (raw) datacheck_detail::UnknownMembers(*raw, engine::Json(out), "", path, report);
  }
  datacheck_detail::EndRead(marker, path, report);
  return parsed;
}

// One check per data file. `units` is the amount suffix table of the global configuration being
// checked (amount labels in a world's rows must name its groups).
void CheckGlobalData(const GameData& data, DataCheckReport& report);
void CheckGameSceneData(const GameSceneData& data, int worldId, const std::vector<std::string>& units,
                        DataCheckReport& report);
void CheckSceneData(const SceneData& data, int worldId, DataCheckReport& report);
void CheckSettingsFile(DataCheckReport& report);

struct DataFileCheck {
  std::string name;  // the file, as a resource path
  std::function<void(DataCheckReport&)> run;
};

}  // namespace driftholm
